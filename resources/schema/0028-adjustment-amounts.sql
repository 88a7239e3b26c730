-- Value adjustments by material and date, with their amounts: a report sums each material's
-- adjustments from this index alone, in date order, without sorting them or fetching a row.
CREATE INDEX IF NOT EXISTS IX_CLSJCL_AMOUNTS ON CLSJCL (CLBH, CZRQ, ID, JE);
