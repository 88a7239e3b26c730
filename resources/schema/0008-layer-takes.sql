-- What a cost layer still holds is its quantity less the takes from it: the takes are read by
-- layer, quantity included, without visiting the table.
CREATE INDEX IX_XJXCSJB_RKID_CKSL ON XJXCSJB (RKID, CKSL);
CREATE INDEX IX_XJXCSJB_CSHID_CKSL ON XJXCSJB (CSHID, CKSL);
DROP INDEX IF EXISTS IX_XJXCSJB_RKID;
DROP INDEX IF EXISTS IX_XJXCSJB_CSHID;
