-- Deleting a supplier or a consuming unit looks for every voucher and rental line that names it.
CREATE INDEX IX_THD_GYSBH ON THD (GYSBH);
CREATE INDEX IX_TKD_LLDWBH ON TKD (LLDWBH);
CREATE INDEX IX_ZLBIAO_LLDWBH ON ZLBIAO (LLDWBH);
CREATE INDEX IX_ZLHZ_LLDWBH ON ZLHZ (LLDWBH);
