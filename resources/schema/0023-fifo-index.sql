-- The lines each close holds, by date: a report that starts from a close's snapshot finds the
-- lines dated on or before it that the snapshot does not hold without reading the others.
CREATE INDEX IX_RKD_HELD ON RKD (YJID, CZRQ);
CREATE INDEX IX_LLD_HELD ON LLD (YJID, CZRQ);
CREATE INDEX IX_THD_HELD ON THD (YJID, CZRQ);
CREATE INDEX IX_TKD_HELD ON TKD (YJID, CZRQ);
CREATE INDEX IX_PYK_HELD ON PYK (YJID, RQ);
