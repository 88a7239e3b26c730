#include "support/LedgerRows.h"

namespace morvane::test {

namespace {

double priceOf(const std::optional<double>& price, double qty, double amount)
{
    if (price)
        return *price;
    return qty != 0 ? amount / qty : 0;
}

QVariant orNull(const std::optional<qint64>& value) { return value ? QVariant(*value) : QVariant(); }
int flag(bool set) { return set ? 1 : 0; }

} // namespace

void LedgerRows::material(const MaterialRow& r)
{
    db_.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {r.code, r.parent, r.name, r.spec, r.unit, flag(r.leaf), flag(r.planned), r.plannedPrice});
}

qint64 LedgerRows::opening(const QString& material, double qty, double amount, std::optional<double> price)
{
    return db_.insert(QStringLiteral("INSERT INTO ZWCSH (CLBH, KCDJ, KCSL, KCJE) VALUES (?, ?, ?, ?)"),
                      {material, priceOf(price, qty, amount), qty, amount});
}

void LedgerRows::stock(const QString& material, double qty, double amount)
{
    db_.exec(QStringLiteral("DELETE FROM KC WHERE CLBH = ?"), {material});
    db_.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES (?, ?, ?)"), {material, qty, amount});
}

qint64 LedgerRows::receipt(const ReceiptRow& r)
{
    return db_.insert(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                                     "CZZM, JZBZ, CZBZ, THBZ, ZJBZ, CKID, CKBH) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {orNull(r.systemNumber), r.voucherNumber, r.supplier, r.date, r.kind, r.material,
                       priceOf(r.price, r.qty, r.amount), r.qty, r.amount, r.paid, r.remark, flag(r.posted),
                       flag(r.reversed), flag(r.returned), flag(r.settled), orNull(r.pairedIssue),
                       orNull(r.pairedIssueNumber)});
}

qint64 LedgerRows::supplierReturn(const SupplierReturnRow& r)
{
    return db_.insert(QStringLiteral("INSERT INTO THD (XTBH, YSBH, THDJH, GYSBH, CZRQ, ZL, CLBH, THDJ, THSL, THJE, "
                                     "RKID, JZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.systemNumber, r.receiptNumber, r.voucherNumber, r.supplier, r.date, r.kind, r.material,
                       priceOf(r.price, r.qty, r.amount), r.qty, r.amount, orNull(r.receiptLine), flag(r.posted)});
}

qint64 LedgerRows::issue(const IssueRow& r)
{
    return db_.insert(QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, BZ, "
                                     "JZBZ, CZBZ, THBZ, ZJZC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.systemNumber, r.voucherNumber, r.unit, r.date, r.kind, r.material,
                       priceOf(r.price, r.qty, r.amount), r.qty, r.amount, r.remark, flag(r.posted), flag(r.reversed),
                       flag(r.returned), flag(r.direct)});
}

qint64 LedgerRows::unitReturn(const UnitReturnRow& r)
{
    return db_.insert(QStringLiteral("INSERT INTO TKD (XTBH, YSBH, THDJH, LLDWBH, CZRQ, ZL, CLBH, THDJ, THSL, THJE, "
                                     "LLID, JZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.systemNumber, r.issueNumber, r.voucherNumber, r.unit, r.date, r.kind, r.material,
                       priceOf(r.price, r.qty, r.amount), r.qty, r.amount, orNull(r.issueLine), flag(r.posted)});
}

qint64 LedgerRows::take(const TakeRow& r)
{
    return db_.insert(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, CKJE, SYSL) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {r.material, orNull(r.receiptLine), orNull(r.openingRow), r.issueLine, r.qty,
                       r.value ? QVariant(*r.value) : QVariant(), r.left ? QVariant(*r.left) : QVariant()});
}

qint64 LedgerRows::close(const QString& date)
{
    const qint64 id = db_.scalar(QStringLiteral("SELECT COALESCE(MAX(YJID), 0) + 1 FROM YJSJB")).toLongLong();
    db_.exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (?, ?)"), {id, date});
    return id;
}

} // namespace morvane::test
