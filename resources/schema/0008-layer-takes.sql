-- What a cost layer still holds is its quantity less the takes from it. A material's takes are
-- read layer by layer, and summed below a layer, through one index that also serves every
-- look-up by material; its receipt layers likewise, without visiting the table.
CREATE INDEX IX_XJXCSJB_TAKES ON XJXCSJB (CLBH, RKID, CSHID, CKSL);
DROP INDEX IF EXISTS IX_XJXCSJB_CLBH;
CREATE INDEX IX_RKD_LAYERS ON RKD (CLBH, ID, JZBZ, CZBZ, SJSL, SJJE);
DROP INDEX IF EXISTS IX_RKD_LAYER;
