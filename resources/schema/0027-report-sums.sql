-- The stock-count rows and value adjustments of all years, summed per material as a report that
-- starts from a close reads them: the count rows the close and those before it hold (YJPYKH, the
-- negated sums), and the count rows and value adjustments dated on or before a close's date
-- (PYKQD, CLSJCLQD), each summed in the order of the index the report reads them by, so that the
-- sums of the lines after them continue what the whole reading would have added. The close makes
-- them, marked by a row without a material, going on from the sums kept for the close before; the
-- kept tables' catalogue (ledger/KeptTables) declares them and the triggers that take them out.
CREATE TABLE IF NOT EXISTS YJPYKH (YJID INTEGER, CLBH TEXT, Q REAL, A REAL);
CREATE INDEX IF NOT EXISTS IX_YJPYKH ON YJPYKH (YJID, CLBH);
CREATE TABLE IF NOT EXISTS PYKQD (D TEXT, CLBH TEXT, Q REAL, A REAL, N INTEGER);
CREATE INDEX IF NOT EXISTS IX_PYKQD ON PYKQD (D, CLBH);
CREATE TABLE IF NOT EXISTS CLSJCLQD (D TEXT, CLBH TEXT, A REAL, N INTEGER);
CREATE INDEX IF NOT EXISTS IX_CLSJCLQD ON CLSJCLQD (D, CLBH);

-- The posted receipt prices of each material, one row per posted flag and price with the number of
-- lines that carry it, in the order of IX_RKD_PRICES: a material's mean price adds each price as
-- often as lines carry it, in that order, as the sum over the lines does, without reading them all.
-- The catalogue's triggers keep it in step with every write to the lines.
CREATE TABLE IF NOT EXISTS RKDDJ (CLBH TEXT NOT NULL, JZBZ INTEGER NOT NULL, SJDJ REAL NOT NULL, N INTEGER NOT NULL, PRIMARY KEY (CLBH, JZBZ, SJDJ));
