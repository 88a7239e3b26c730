-- The rent rule reads the returns of a period summed per rental line and return date, and
-- the rental lines of a period by their date.
CREATE INDEX IX_ZLHZ_ZLID_HZRQ ON ZLHZ (ZLID, HZRQ, HZSL);
CREATE INDEX IX_ZLBIAO_ZLRQ ON ZLBIAO (ZLRQ);
