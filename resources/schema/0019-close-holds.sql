-- The close that holds a movement (YJID): a close marks every posted line and stock-count row
-- that its stock snapshot holds, so a rollback to it undoes exactly what was posted or counted
-- after it, whatever the dates say. A row no close holds yet has none.
ALTER TABLE RKD ADD COLUMN YJID INTEGER;
ALTER TABLE LLD ADD COLUMN YJID INTEGER;
ALTER TABLE THD ADD COLUMN YJID INTEGER;
ALTER TABLE TKD ADD COLUMN YJID INTEGER;
ALTER TABLE PYK ADD COLUMN YJID INTEGER;
-- The value adjustments a close holds, summed by material as they stood at the close: a
-- rollback gives the close's stock only what changed in them since.
CREATE TABLE YJCLSJCL (YJID INTEGER, CLBH TEXT, JE REAL);
CREATE INDEX IX_YJCLSJCL ON YJCLSJCL (YJID, CLBH);
-- The rows no close holds yet, found by the close and the rollback without reading the others.
CREATE INDEX IX_RKD_UNHELD ON RKD (ID) WHERE YJID IS NULL;
CREATE INDEX IX_LLD_UNHELD ON LLD (ID) WHERE YJID IS NULL;
CREATE INDEX IX_THD_UNHELD ON THD (ID) WHERE YJID IS NULL;
CREATE INDEX IX_TKD_UNHELD ON TKD (ID) WHERE YJID IS NULL;
CREATE INDEX IX_PYK_UNHELD ON PYK (CLBH) WHERE YJID IS NULL;
-- Sets closed before: a posted line or count row dated on or before a close is held by the
-- first close dated on or after it; a posted line without a date (a layer a reversal made) by
-- the last close. What is dated after every close stays unheld, as the rollback treated it.
UPDATE RKD SET YJID = COALESCE(
  (SELECT Y.YJID FROM YJSJB Y WHERE Y.YJSJ >= RKD.CZRQ ORDER BY Y.YJSJ, Y.YJID LIMIT 1),
  CASE WHEN RKD.CZRQ IS NULL THEN (SELECT MAX(YJID) FROM YJSJB) END)
  WHERE RKD.JZBZ <> 0;
UPDATE LLD SET YJID = COALESCE(
  (SELECT Y.YJID FROM YJSJB Y WHERE Y.YJSJ >= LLD.CZRQ ORDER BY Y.YJSJ, Y.YJID LIMIT 1),
  CASE WHEN LLD.CZRQ IS NULL THEN (SELECT MAX(YJID) FROM YJSJB) END)
  WHERE LLD.JZBZ <> 0;
UPDATE THD SET YJID = COALESCE(
  (SELECT Y.YJID FROM YJSJB Y WHERE Y.YJSJ >= THD.CZRQ ORDER BY Y.YJSJ, Y.YJID LIMIT 1),
  CASE WHEN THD.CZRQ IS NULL THEN (SELECT MAX(YJID) FROM YJSJB) END)
  WHERE THD.JZBZ <> 0;
UPDATE TKD SET YJID = COALESCE(
  (SELECT Y.YJID FROM YJSJB Y WHERE Y.YJSJ >= TKD.CZRQ ORDER BY Y.YJSJ, Y.YJID LIMIT 1),
  CASE WHEN TKD.CZRQ IS NULL THEN (SELECT MAX(YJID) FROM YJSJB) END)
  WHERE TKD.JZBZ <> 0;
UPDATE PYK SET YJID = COALESCE(
  (SELECT Y.YJID FROM YJSJB Y WHERE Y.YJSJ >= PYK.RQ ORDER BY Y.YJSJ, Y.YJID LIMIT 1),
  CASE WHEN PYK.RQ IS NULL THEN (SELECT MAX(YJID) FROM YJSJB) END);
-- Likewise the value adjustments dated on or before each close.
INSERT INTO YJCLSJCL (YJID, CLBH, JE)
  SELECT Y.YJID, A.CLBH, SUM(A.JE) FROM YJSJB Y JOIN CLSJCL A ON A.CZRQ <= Y.YJSJ GROUP BY Y.YJID, A.CLBH;
