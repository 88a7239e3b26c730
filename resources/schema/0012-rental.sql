-- The lines of a return voucher are read, replaced and deleted by its number.
CREATE INDEX IX_ZLHZ_DJBH ON ZLHZ (DJBH);
