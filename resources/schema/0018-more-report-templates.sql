-- The report templates added since: the query results, the quarter's purchases, the material
-- ledger and the consumption statistics, so the settings window can put them back too.
INSERT INTO BBXX (BM, BT) SELECT '信息查询结果', 'cx' WHERE NOT EXISTS (SELECT 1 FROM BBXX WHERE BT = 'cx');
INSERT INTO BBXX (BM, BT) SELECT '季度材料采购情况统计表', 'jdclb' WHERE NOT EXISTS (SELECT 1 FROM BBXX WHERE BT = 'jdclb');
INSERT INTO BBXX (BM, BT) SELECT '材料明细账', 'cllsz' WHERE NOT EXISTS (SELECT 1 FROM BBXX WHERE BT = 'cllsz');
INSERT INTO BBXX (BM, BT) SELECT '月份物资消耗统计表', 'xhtj' WHERE NOT EXISTS (SELECT 1 FROM BBXX WHERE BT = 'xhtj');
