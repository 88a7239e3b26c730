-- The rows of the last query-result export, in the order the result window showed them.
CREATE TABLE CX_TEMP (XH INTEGER, JZBZ TEXT, CLMC TEXT, CLGG TEXT, JLDW TEXT, DJH TEXT, ZLXX TEXT,
  JHDJ REAL, SJDJ REAL, SJSL REAL, JHJE REAL, SJJE TEXT, YFJE REAL, GYS TEXT, SGBW TEXT, DH TEXT, RQ TEXT);
-- A result row of either side of a direct in-out voucher finds its receipt side through these.
CREATE INDEX IX_RKD_PAIR_LINE ON RKD (CKID);
CREATE INDEX IX_RKD_PAIR_VOUCHER ON RKD (CKBH);
