-- The value of each take from a cost layer, so that a layer emptied by its takes carries no
-- rounding remainder into stock or into the month-end snapshots.
ALTER TABLE XJXCSJB ADD COLUMN CKJE REAL;
-- Cost layers of a material in the order the allocation walks them.
CREATE INDEX IX_RKD_LAYER ON RKD (CLBH);
CREATE INDEX IX_LLD_ZL ON LLD (CLBH, ZL);
