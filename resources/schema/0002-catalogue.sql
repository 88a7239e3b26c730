-- A material code names one row of the catalogue: reports file materials under categories by
-- code prefix and every voucher line refers to its material by code.
CREATE UNIQUE INDEX UX_CLJBXXB_CLBH ON CLJBXXB (CLBH);
