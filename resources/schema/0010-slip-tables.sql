-- The slip work tables: the lines of the last slip printed, page by page (YS). A row that
-- holds YS alone fills a page up to its five rows. DY_TEMP serves receipts and returns,
-- DY1_TEMP issues and the receipt side of direct in-out vouchers.
CREATE TABLE DY_TEMP (CLBH TEXT, CLMC TEXT, CLGG TEXT, XTBH INTEGER, JZDW TEXT, YSDJH TEXT, JZRQ TEXT,
  CLZM TEXT, SJDJ REAL, SJSL REAL, SJJE REAL, YFJE REAL, ZL TEXT, GYSMC TEXT, YS INTEGER, SJCLMC TEXT);
CREATE TABLE DY1_TEMP (CLBH TEXT, CLMC TEXT, CLGG TEXT, XTBH INTEGER, JZDW TEXT, YSDJH TEXT, JZRQ TEXT,
  CLZM TEXT, SJDJ REAL, SJSL REAL, SJJE REAL, YFJE REAL, ZL TEXT, GYSMC TEXT, YS INTEGER, SJCLMC TEXT);
