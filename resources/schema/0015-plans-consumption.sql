-- The monthly consumption statistics: one row per second-level category, its top-level totals
-- and the grand total, refilled on every run.
CREATE TABLE XHTJ_TEMP (CLBH TEXT, CLMC TEXT, BYSL REAL, BYJE REAL, LJSL REAL, LJJE REAL);
-- The plan entry lists one date's plans; the plan query and the comparison read a date range.
CREATE INDEX IX_CLJH_CZRQ ON CLJH (CZRQ);
