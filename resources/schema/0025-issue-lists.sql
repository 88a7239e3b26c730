-- The vouchers of a month (of any year) as the issue, unit-return and supplier-return windows
-- list them: every column the list shows is in the index, in the list's order, so the lines of
-- other kinds and months are never read and no line row is fetched.
CREATE INDEX IF NOT EXISTS IX_LLD_MONTH_LIST ON LLD (ZL, CAST(substr(CZRQ, 6, 2) AS INTEGER), XTBH, YSDJH, CZRQ,
  SGBW, DH, LLDWBH, JZBZ, ZJZC);
CREATE INDEX IF NOT EXISTS IX_TKD_MONTH_LIST ON TKD (ZL, CAST(substr(CZRQ, 6, 2) AS INTEGER), XTBH, YSBH, THDJH,
  CZRQ, LLDWBH, JZBZ);
CREATE INDEX IF NOT EXISTS IX_THD_MONTH_LIST ON THD (ZL, CAST(substr(CZRQ, 6, 2) AS INTEGER), XTBH, YSBH, THDJH,
  GYSBH, CZRQ, FPBH, JZBZ);
-- The direct in-out vouchers of a month: their receipt lines alone, with the columns the list shows.
CREATE INDEX IF NOT EXISTS IX_RKD_PAIR_MONTH ON RKD (CAST(substr(CZRQ, 6, 2) AS INTEGER), XTBH, GYSBH, JZBZ, CZRQ,
  YSDJH, FPBH, ZPH, CKID) WHERE CKID IS NOT NULL;
-- A kind's vouchers of a period, as the voucher searches find them.
CREATE INDEX IF NOT EXISTS IX_RKD_KIND_DATE ON RKD (ZL, CZRQ);
CREATE INDEX IF NOT EXISTS IX_THD_KIND_DATE ON THD (ZL, CZRQ);
CREATE INDEX IF NOT EXISTS IX_LLD_KIND_DATE ON LLD (ZL, CZRQ);
CREATE INDEX IF NOT EXISTS IX_TKD_KIND_DATE ON TKD (ZL, CZRQ);

-- The latest date of every movement table is its index's last entry; the value-adjustment
-- window lists a day's adjustments from the same index.
CREATE INDEX IF NOT EXISTS IX_CLSJCL_CZRQ ON CLSJCL (CZRQ);
CREATE INDEX IF NOT EXISTS IX_YJSJB_YJSJ ON YJSJB (YJSJ);

-- The numbers the issue, direct in-out and unit-return windows offer: one row per kind and
-- combination of voucher number, part and building of the issue lines (per return voucher
-- number of the unit-return lines), with the lines that carry it, kept in step with every write
-- to the lines as the receipt numbers are, by the catalogue's triggers. K spells the combination out, NULLs told from empty
-- texts, so a line's row is found by its unique key.
CREATE TABLE IF NOT EXISTS LLDHM (K TEXT PRIMARY KEY, ZL TEXT, YSDJH TEXT, SGBW TEXT, DH TEXT, N INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS IX_LLDHM ON LLDHM (ZL, YSDJH, SGBW, DH);
CREATE INDEX IF NOT EXISTS IX_LLDHM_YSDJH ON LLDHM (YSDJH);
CREATE TABLE IF NOT EXISTS TKDHM (K TEXT PRIMARY KEY, THDJH TEXT, N INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS IX_TKDHM ON TKDHM (THDJH);
