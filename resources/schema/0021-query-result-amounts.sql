-- The actual amount of a query-result row is kept as a number (NULL where the grid shows none),
-- so the workbook receives a number that a spreadsheet adds up. The table only carries the rows
-- from one export to the workbook that follows it, so nothing is lost in making it anew.
DROP TABLE IF EXISTS CX_TEMP;
CREATE TABLE CX_TEMP (XH INTEGER, JZBZ TEXT, CLMC TEXT, CLGG TEXT, JLDW TEXT, DJH TEXT, ZLXX TEXT,
  JHDJ REAL, SJDJ REAL, SJSL REAL, JHJE REAL, SJJE REAL, YFJE REAL, GYS TEXT, SGBW TEXT, DH TEXT, RQ TEXT);
