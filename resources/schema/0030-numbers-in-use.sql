-- A proposed voucher number is looked up among the stored ones before it is offered, so every
-- numbered column is indexed by the number alone.
CREATE INDEX IF NOT EXISTS IX_RKD_YSDJH ON RKD (YSDJH);
CREATE INDEX IF NOT EXISTS IX_LLD_YSDJH ON LLD (YSDJH);
CREATE INDEX IF NOT EXISTS IX_THD_THDJH ON THD (THDJH);
CREATE INDEX IF NOT EXISTS IX_TKD_THDJH ON TKD (THDJH);
