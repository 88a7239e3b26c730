-- A receipt kind's vouchers of a month (of any year), as its window's query lists them: every
-- column the list shows is in the index, in the list's order, so no line row is fetched.
CREATE INDEX IF NOT EXISTS IX_RKD_MONTH_LIST ON RKD (ZL, CAST(substr(CZRQ, 6, 2) AS INTEGER), XTBH, YSDJH, GYSBH,
  CZRQ, FPBH, ZPH, JZBZ, CKID);
DROP INDEX IF EXISTS IX_RKD_KIND_MONTH;

-- The numbers the voucher boxes and the search conditions offer: one row per kind and
-- combination of voucher, invoice and cheque numbers of the receipt lines (per combination of
-- invoice and voucher numbers of the return lines), with the lines that carry it. The kept
-- tables' catalogue (ledger/KeptTables) fills them and makes the triggers that keep them in step.
-- K spells the combination out, NULLs told from empty texts, so that a line's row is found by
-- its unique key whatever the statistics of the table say (a scan per line would cost the
-- square of the numbers).
CREATE TABLE IF NOT EXISTS RKDHM (K TEXT PRIMARY KEY, ZL TEXT, YSDJH TEXT, FPBH TEXT, ZPH TEXT, N INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS IX_RKDHM ON RKDHM (ZL, YSDJH, FPBH, ZPH);
CREATE TABLE IF NOT EXISTS THDHM (K TEXT PRIMARY KEY, FPBH TEXT, THDJH TEXT, N INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS IX_THDHM ON THDHM (FPBH, THDJH);
