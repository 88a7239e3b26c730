/*
 * Writes rows straight into the books' tables through one Database connection, mapping each row
 * struct's fields onto a fixed column list so a test names only what it is about. The voucher-line
 * writers (receipt, supplierReturn, issue, unitReturn) and opening go through insertRow, which
 * adds the ID column only when the test gives one and answers the new row's ID. material and stock
 * use exec and answer nothing, take inserts without an ID column, and close numbers month-end
 * closes itself.
 */
#include "support/LedgerRows.h"

namespace morvane::test {

namespace {

// A given price wins even when it disagrees with the amount; otherwise qty 5 and amount 50 give
// 10, and a zero quantity gives 0 instead of dividing by zero.
double priceOf(const std::optional<double>& price, double qty, double amount)
{
    if (price)
        return *price;
    return qty != 0 ? amount / qty : 0;
}

// An absent optional becomes a null QVariant, so the column is written NULL rather than 0.
QVariant orNull(const std::optional<qint64>& value) { return value ? QVariant(*value) : QVariant(); }
// Flags are stored as the integers 0 and 1.
int flag(bool set) { return set ? 1 : 0; }

// Inserts the row, with its ID first when the test gives one; answers the row's ID.
qint64 insertRow(Database& db, const QString& table, const QString& columns, QVariantList values,
                 const std::optional<qint64>& id)
{
    QString names = columns;
    // The ID's column name and its value are both put first, so names and values stay in step;
    // without an ID the database assigns one.
    if (id) {
        names.prepend(QStringLiteral("ID, "));
        values.prepend(*id);
    }
    // One placeholder per value, counted after any ID was added: the four opening columns plus an
    // ID give five.
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    // Only the table and column names are put into the text; every value is bound.
    return db.insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names, marks.join(QStringLiteral(", "))),
                     values);
}

} // namespace

void LedgerRows::material(const MaterialRow& r)
{
    // The values follow the column order; leaf and planned become 0/1.
    db_.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {r.code, r.parent, r.name, r.spec, r.unit, flag(r.leaf), flag(r.planned), r.plannedPrice});
}

qint64 LedgerRows::opening(const QString& material, double qty, double amount, std::optional<double> price,
                          std::optional<qint64> id)
{
    // The price column is derived from qty and amount unless the test gives one.
    return insertRow(db_, QStringLiteral("ZWCSH"), QStringLiteral("CLBH, KCDJ, KCSL, KCJE"),
                     {material, priceOf(price, qty, amount), qty, amount}, id);
}

void LedgerRows::stock(const QString& material, double qty, double amount)
{
    // Deleting first means a second call for the same material replaces its row instead of adding
    // another.
    db_.exec(QStringLiteral("DELETE FROM KC WHERE CLBH = ?"), {material});
    db_.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES (?, ?, ?)"), {material, qty, amount});
}

qint64 LedgerRows::receipt(const ReceiptRow& r)
{
    // systemNumber, pairedIssue and pairedIssueNumber are written NULL when absent, as on layer
    // rows and ordinary receipts.
    return insertRow(db_, QStringLiteral("RKD"),
                     QStringLiteral("XTBH, YSDJH, GYSBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, CZZM, JZBZ, CZBZ, THBZ, "
                                    "ZJBZ, CKID, CKBH, FPBH, ZPH"),
                     {orNull(r.systemNumber), r.voucherNumber, r.supplier, r.date, r.kind, r.material,
                      priceOf(r.price, r.qty, r.amount), r.qty, r.amount, r.paid, r.remark, flag(r.posted),
                      flag(r.reversed), flag(r.returned), flag(r.settled), orNull(r.pairedIssue),
                      orNull(r.pairedIssueNumber), r.invoice, r.cheque},
                     r.id);
}

qint64 LedgerRows::supplierReturn(const SupplierReturnRow& r)
{
    return insertRow(db_, QStringLiteral("THD"),
                     QStringLiteral("XTBH, YSBH, THDJH, GYSBH, CZRQ, ZL, CLBH, THDJ, THSL, THJE, RKID, JZBZ, FPBH"),
                     {r.systemNumber, r.receiptNumber, r.voucherNumber, r.supplier, r.date, r.kind, r.material,
                      priceOf(r.price, r.qty, r.amount), r.qty, r.amount, orNull(r.receiptLine), flag(r.posted),
                      r.invoice},
                     r.id);
}

qint64 LedgerRows::issue(const IssueRow& r)
{
    return insertRow(db_, QStringLiteral("LLD"),
                     QStringLiteral("XTBH, YSDJH, LLDWBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, BZ, JZBZ, CZBZ, THBZ, ZJZC, "
                                    "SGBW, DH, HSBZ"),
                     {r.systemNumber, r.voucherNumber, r.unit, r.date, r.kind, r.material,
                      priceOf(r.price, r.qty, r.amount), r.qty, r.amount, r.remark, flag(r.posted), flag(r.reversed),
                      flag(r.returned), flag(r.direct), r.part, r.building, flag(r.converted)},
                     r.id);
}

qint64 LedgerRows::unitReturn(const UnitReturnRow& r)
{
    return insertRow(db_, QStringLiteral("TKD"),
                     QStringLiteral("XTBH, YSBH, THDJH, LLDWBH, CZRQ, ZL, CLBH, THDJ, THSL, THJE, LLID, JZBZ, CZBZ"),
                     {r.systemNumber, r.issueNumber, r.voucherNumber, r.unit, r.date, r.kind, r.material,
                      priceOf(r.price, r.qty, r.amount), r.qty, r.amount, orNull(r.issueLine), flag(r.posted),
                      flag(r.reversed)},
                     r.id);
}

qint64 LedgerRows::take(const TakeRow& r)
{
    // Written without insertRow, so the ID is always the database's; value and left go in NULL
    // when not given, while issueLine is always written.
    return db_.insert(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, CKJE, SYSL) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {r.material, orNull(r.receiptLine), orNull(r.openingRow), r.issueLine, r.qty,
                       r.value ? QVariant(*r.value) : QVariant(), r.left ? QVariant(*r.left) : QVariant()});
}

qint64 LedgerRows::close(const QString& date, std::optional<qint64> given)
{
    // With no close yet, COALESCE makes the first number 1; with closes 1 and 3 the next is 4.
    const qint64 id = given ? *given : db_.scalar(QStringLiteral("SELECT COALESCE(MAX(YJID), 0) + 1 FROM YJSJB")).toLongLong();
    db_.exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (?, ?)"), {id, date});
    return id;
}

} // namespace morvane::test
