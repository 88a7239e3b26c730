-- A close's first-in first-out stock by material and price, every column a detail reads in the
-- index: the detail from the close reads it in this order without a sort or a row fetched, and a
-- material's lowest price is the first entry of its range.
CREATE INDEX IF NOT EXISTS IX_XJXCYJKCB_PRICES ON XJXCYJKCB (YJID, CLBH, JCDJ, JCSL, JCJE);
