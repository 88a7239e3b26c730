-- The receipt lines of direct in-out vouchers (those paired with an issue line through CKID):
-- searched by their date and listed while unposted, without reading the ordinary receipts.
CREATE INDEX IX_RKD_PAIR_DATE ON RKD (CZRQ) WHERE CKID IS NOT NULL;
CREATE INDEX IX_RKD_PAIR_UNPOSTED ON RKD (XTBH) WHERE COALESCE(JZBZ, 0) = 0 AND CKID IS NOT NULL;
