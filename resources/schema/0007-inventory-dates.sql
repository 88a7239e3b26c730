-- The month-end close reads the movements since the last close by their dates.
CREATE INDEX IX_THD_CZRQ ON THD (CZRQ);
CREATE INDEX IX_TKD_CZRQ ON TKD (CZRQ);
CREATE INDEX IX_PYK_RQ ON PYK (RQ);
