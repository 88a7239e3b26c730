-- A receipt kind's vouchers of a month (of any year), as its window's query lists them: every
-- column the list shows is in the index, in the list's order, so no line row is fetched.
CREATE INDEX IF NOT EXISTS IX_RKD_MONTH_LIST ON RKD (ZL, CAST(substr(CZRQ, 6, 2) AS INTEGER), XTBH, YSDJH, GYSBH,
  CZRQ, FPBH, ZPH, JZBZ, CKID);
DROP INDEX IF EXISTS IX_RKD_KIND_MONTH;

-- The numbers the voucher boxes and the search conditions offer: one row per kind and
-- combination of voucher, invoice and cheque numbers of the receipt lines (per combination of
-- invoice and voucher numbers of the return lines), with the lines that carry it. Every write
-- to the lines keeps them in step, so the lists are read from them, not from every line.
-- K spells the combination out, NULLs told from empty texts, so that a line's row is found by
-- its unique key whatever the statistics of the table say (a scan per line would cost the
-- square of the numbers). A trigger's statements share their lines: a statement of this step
-- ends at a line's end.
CREATE TABLE IF NOT EXISTS RKDHM (K TEXT PRIMARY KEY, ZL TEXT, YSDJH TEXT, FPBH TEXT, ZPH TEXT, N INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS IX_RKDHM ON RKDHM (ZL, YSDJH, FPBH, ZPH);
DELETE FROM RKDHM;
INSERT INTO RKDHM (K, ZL, YSDJH, FPBH, ZPH, N) SELECT quote(ZL) || ',' || quote(YSDJH) || ',' || quote(FPBH) || ',' || quote(ZPH), ZL, YSDJH, FPBH, ZPH, COUNT(*) FROM RKD GROUP BY ZL, YSDJH, FPBH, ZPH;
CREATE TRIGGER IF NOT EXISTS TR_RKDHM_ADD AFTER INSERT ON RKD BEGIN INSERT INTO RKDHM (K, ZL, YSDJH, FPBH, ZPH, N) VALUES (quote(NEW.ZL) || ',' || quote(NEW.YSDJH) || ',' || quote(NEW.FPBH) || ',' || quote(NEW.ZPH), NEW.ZL, NEW.YSDJH, NEW.FPBH, NEW.ZPH, 1) ON CONFLICT (K) DO UPDATE SET N = N + 1; END;
CREATE TRIGGER IF NOT EXISTS TR_RKDHM_TAKE AFTER DELETE ON RKD BEGIN UPDATE RKDHM SET N = N - 1 WHERE K = quote(OLD.ZL) || ',' || quote(OLD.YSDJH) || ',' || quote(OLD.FPBH) || ',' || quote(OLD.ZPH); DELETE FROM RKDHM WHERE K = quote(OLD.ZL) || ',' || quote(OLD.YSDJH) || ',' || quote(OLD.FPBH) || ',' || quote(OLD.ZPH) AND N <= 0; END;
CREATE TRIGGER IF NOT EXISTS TR_RKDHM_MOVE AFTER UPDATE OF ZL, YSDJH, FPBH, ZPH ON RKD BEGIN UPDATE RKDHM SET N = N - 1 WHERE K = quote(OLD.ZL) || ',' || quote(OLD.YSDJH) || ',' || quote(OLD.FPBH) || ',' || quote(OLD.ZPH); DELETE FROM RKDHM WHERE K = quote(OLD.ZL) || ',' || quote(OLD.YSDJH) || ',' || quote(OLD.FPBH) || ',' || quote(OLD.ZPH) AND N <= 0; INSERT INTO RKDHM (K, ZL, YSDJH, FPBH, ZPH, N) VALUES (quote(NEW.ZL) || ',' || quote(NEW.YSDJH) || ',' || quote(NEW.FPBH) || ',' || quote(NEW.ZPH), NEW.ZL, NEW.YSDJH, NEW.FPBH, NEW.ZPH, 1) ON CONFLICT (K) DO UPDATE SET N = N + 1; END;
CREATE TABLE IF NOT EXISTS THDHM (K TEXT PRIMARY KEY, FPBH TEXT, THDJH TEXT, N INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS IX_THDHM ON THDHM (FPBH, THDJH);
DELETE FROM THDHM;
INSERT INTO THDHM (K, FPBH, THDJH, N) SELECT quote(FPBH) || ',' || quote(THDJH), FPBH, THDJH, COUNT(*) FROM THD GROUP BY FPBH, THDJH;
CREATE TRIGGER IF NOT EXISTS TR_THDHM_ADD AFTER INSERT ON THD BEGIN INSERT INTO THDHM (K, FPBH, THDJH, N) VALUES (quote(NEW.FPBH) || ',' || quote(NEW.THDJH), NEW.FPBH, NEW.THDJH, 1) ON CONFLICT (K) DO UPDATE SET N = N + 1; END;
CREATE TRIGGER IF NOT EXISTS TR_THDHM_TAKE AFTER DELETE ON THD BEGIN UPDATE THDHM SET N = N - 1 WHERE K = quote(OLD.FPBH) || ',' || quote(OLD.THDJH); DELETE FROM THDHM WHERE K = quote(OLD.FPBH) || ',' || quote(OLD.THDJH) AND N <= 0; END;
CREATE TRIGGER IF NOT EXISTS TR_THDHM_MOVE AFTER UPDATE OF FPBH, THDJH ON THD BEGIN UPDATE THDHM SET N = N - 1 WHERE K = quote(OLD.FPBH) || ',' || quote(OLD.THDJH); DELETE FROM THDHM WHERE K = quote(OLD.FPBH) || ',' || quote(OLD.THDJH) AND N <= 0; INSERT INTO THDHM (K, FPBH, THDJH, N) VALUES (quote(NEW.FPBH) || ',' || quote(NEW.THDJH), NEW.FPBH, NEW.THDJH, 1) ON CONFLICT (K) DO UPDATE SET N = N + 1; END;
