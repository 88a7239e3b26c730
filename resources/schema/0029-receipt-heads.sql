-- The heads of the receipt vouchers, as the month's lists show them: one row per distinct
-- combination of a line's kind, system number, voucher, supplier, date, invoice and cheque numbers,
-- posted flag (JZBZ <> 0) and direct in-out flag (CKID neither NULL nor 0), with the lines that
-- carry it. A month's list reads its vouchers from here, not every line of them; the catalogue's
-- triggers keep it in step with every write to the lines (ledger/KeptTables). K spells the
-- combination out, NULLs told from empty texts, so a line's row is found by its unique key.
CREATE TABLE IF NOT EXISTS RKDBT (K TEXT PRIMARY KEY, ZL TEXT, YF INTEGER, XTBH INTEGER, YSDJH TEXT, GYSBH TEXT, CZRQ TEXT, FPBH TEXT, ZPH TEXT, JZBZ INTEGER, ZJ INTEGER, N INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS IX_RKDBT_LIST ON RKDBT (ZL, YF, XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, JZBZ, ZJ);
