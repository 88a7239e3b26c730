-- The lines each close holds, by date: a report that starts from a close's snapshot finds the
-- lines dated on or before it that the snapshot does not hold without reading the others.
CREATE INDEX IF NOT EXISTS IX_RKD_HELD ON RKD (YJID, CZRQ);
CREATE INDEX IF NOT EXISTS IX_LLD_HELD ON LLD (YJID, CZRQ);
CREATE INDEX IF NOT EXISTS IX_THD_HELD ON THD (YJID, CZRQ);
CREATE INDEX IF NOT EXISTS IX_TKD_HELD ON TKD (YJID, CZRQ);
CREATE INDEX IF NOT EXISTS IX_PYK_HELD ON PYK (YJID, RQ);
-- First-in first-out: a material's newest take is found by reading its takes from the newest
-- back, and what its layers still hold is summed from the layer rows and the returns against
-- them alone, every column the walk reads in the index, so no line row is fetched.
CREATE INDEX IF NOT EXISTS IX_XJXCSJB_NEWEST ON XJXCSJB (CLBH, ID);
CREATE INDEX IF NOT EXISTS IX_RKD_FIFO_LAYERS ON RKD (CLBH, ID, JZBZ, CZBZ, CKID, SJSL, SJJE);
DROP INDEX IF EXISTS IX_RKD_LAYERS;
CREATE INDEX IF NOT EXISTS IX_THD_LAYER_RETURNS ON THD (CLBH, RKID, THSL, THJE);
-- The receipt-issue-balance detail's price column averages every receipt's price per material:
-- read from this index alone.
CREATE INDEX IF NOT EXISTS IX_RKD_PRICES ON RKD (CLBH, JZBZ, SJDJ);
