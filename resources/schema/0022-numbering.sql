-- Numbering reads one index entry instead of every line: partial indexes on exactly the
-- expressions the dated voucher numbers are chosen by (a numeric five-character tail, and for
-- receipts and issues the month of the voucher date), so the highest candidate of a month is
-- the last entry under that month. Being indexes, they hold every existing row as it is.
-- A step run again over a set that already holds them leaves them as they are.
CREATE INDEX IF NOT EXISTS IX_RKD_NUMBERING ON RKD (CAST(substr(CZRQ, 6, 2) AS INTEGER), YSDJH)
  WHERE trim(substr(YSDJH, -5)) <> '' AND trim(substr(YSDJH, -5)) NOT GLOB '*[^0-9]*';
CREATE INDEX IF NOT EXISTS IX_LLD_NUMBERING ON LLD (CAST(substr(CZRQ, 6, 2) AS INTEGER), YSDJH)
  WHERE trim(substr(YSDJH, -5)) <> '' AND trim(substr(YSDJH, -5)) NOT GLOB '*[^0-9]*';
CREATE INDEX IF NOT EXISTS IX_THD_NUMBERING ON THD (THDJH)
  WHERE trim(substr(THDJH, -5)) <> '' AND trim(substr(THDJH, -5)) NOT GLOB '*[^0-9]*';
CREATE INDEX IF NOT EXISTS IX_TKD_NUMBERING ON TKD (THDJH)
  WHERE trim(substr(THDJH, -5)) <> '' AND trim(substr(THDJH, -5)) NOT GLOB '*[^0-9]*';

-- The lists a voucher window offers, read in their order from an index: a kind's voucher
-- numbers (with the invoice and cheque numbers, or the parts and buildings, of the search
-- windows), the suppliers and units that have vouchers of a kind, the parts and buildings.
CREATE INDEX IF NOT EXISTS IX_RKD_KIND_NUMBERS ON RKD (ZL, YSDJH, FPBH, ZPH);
CREATE INDEX IF NOT EXISTS IX_LLD_KIND_NUMBERS ON LLD (ZL, YSDJH, SGBW, DH);
CREATE INDEX IF NOT EXISTS IX_RKD_SUPPLIER_KIND ON RKD (GYSBH, ZL);
CREATE INDEX IF NOT EXISTS IX_LLD_UNIT_KIND ON LLD (LLDWBH, ZL);
CREATE INDEX IF NOT EXISTS IX_LLD_SGBW ON LLD (SGBW);
CREATE INDEX IF NOT EXISTS IX_LLD_DH ON LLD (DH);

-- A receipt kind's vouchers of a month (of any year), as its window's query lists them.
CREATE INDEX IF NOT EXISTS IX_RKD_KIND_MONTH ON RKD (ZL, CAST(substr(CZRQ, 6, 2) AS INTEGER));
