#include "search/VoucherSearchBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "ledger/VoucherTables.h"

namespace morvane {

QString receiptKindFor(const QString& voucherKind)
{
    const QString receipt = ledger::receiptKindFor(voucherKind);
    return receipt.isEmpty() ? voucherKind : receipt;
}

namespace {

// The tables searched, under their own names: the conditions and orderings name them so.
const QString kReceipt = QString::fromLatin1(ledger::Receipts.name);
const QString kReturn = QString::fromLatin1(ledger::SupplierReturns.name);

// One condition of a search: none for an empty box; otherwise the column equals the text as
// typed, blanks included, without regard to letter case.
void addCondition(QString& sql, QVariantList& values, const char* column, const QString& text)
{
    if (text.isEmpty())
        return;
    sql += QStringLiteral(" AND %1 = ? COLLATE NOCASE").arg(QLatin1String(column));
    values << text;
}

void offer(QStringList& list, const QVariant& value)
{
    if (!value.isNull() && !value.toString().isEmpty())
        list << value.toString();
}

} // namespace

Outcome<QDate> VoucherSearchBook::defaultStart(const QDate& today)
{
    return guarded<QDate>([&] {
        const std::optional<QDate> last = PeriodLock(db_).lastClose();
        // A close date that does not read counts as no close.
        const QDate start = last && last->isValid() ? *last : firstOfMonth(today);
        return Outcome<QDate>::success({}, start);
    });
}

Outcome<std::vector<SupplierChoice>> VoucherSearchBook::receiptSuppliers(const QString& voucherKind)
{
    return guarded<std::vector<SupplierChoice>>([&] {
        std::vector<SupplierChoice> out;
        // The suppliers on record that have a receipt of the kind: one index look-up a supplier
        // instead of a pass over every receipt line.
        for (const Row& r : db_.rows(QStringLiteral("SELECT GYS.BH, GYS.MC FROM GYS WHERE EXISTS (SELECT 1 FROM RKD "
                                                    "WHERE RKD.GYSBH = GYS.BH AND RKD.ZL = ?) "
                                                    "GROUP BY GYS.BH, GYS.MC ORDER BY GYS.BH, GYS.MC"),
                                     {receiptKindFor(voucherKind)}))
            out.push_back({r.at(1).toString(), r.at(0).toString()});
        return Outcome<std::vector<SupplierChoice>>::success({}, out);
    });
}

Outcome<QStringList> VoucherSearchBook::supplierCodes()
{
    return guarded<QStringList>([&] {
        QStringList out;
        for (const Row& r : db_.rows(QStringLiteral("SELECT BH FROM GYS ORDER BY BH")))
            out << r.at(0).toString();
        return Outcome<QStringList>::success({}, out);
    });
}

Outcome<QString> VoucherSearchBook::supplierName(const QString& code)
{
    return guarded<QString>([&] {
        const QVariant name =
            db_.scalar(QStringLiteral("SELECT MC FROM GYS WHERE BH = ? COLLATE NOCASE GROUP BY MC ORDER BY MC"), {code});
        return Outcome<QString>::success({}, name.toString());
    });
}

Outcome<OfferedNumbers> VoucherSearchBook::receiptNumbers(const QString& voucherKind)
{
    return guarded<OfferedNumbers>([&] {
        OfferedNumbers out;
        // Read from the combinations of numbers kept in step with the lines, in their index order.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT YSDJH, FPBH, ZPH FROM RKDHM WHERE ZL = ? "
                                              "GROUP BY YSDJH, FPBH, ZPH ORDER BY YSDJH, FPBH, ZPH"),
                               {receiptKindFor(voucherKind)});
        while (q.next()) {
            offer(out.invoiceNumbers, q.value(1));
            offer(out.voucherNumbers, q.value(0));
            offer(out.chequeNumbers, q.value(2));
        }
        return Outcome<OfferedNumbers>::success({}, out);
    });
}

Outcome<OfferedNumbers> VoucherSearchBook::returnNumbers()
{
    return guarded<OfferedNumbers>([&] {
        OfferedNumbers out;
        for (const Row& r :
             db_.rows(QStringLiteral("SELECT FPBH, THDJH FROM THDHM GROUP BY FPBH, THDJH ORDER BY FPBH, THDJH"))) {
            offer(out.invoiceNumbers, r.at(0));
            offer(out.voucherNumbers, r.at(1));
        }
        return Outcome<OfferedNumbers>::success({}, out);
    });
}

Outcome<std::optional<MaterialNames>> VoucherSearchBook::material(const QString& code)
{
    using Found = std::optional<MaterialNames>;
    return guarded<Found>([&] { return Outcome<Found>::success({}, lookUpMaterial(db_, code)); });
}

Outcome<std::vector<FoundReceipt>> VoucherSearchBook::searchReceipts(const VoucherConditions& c)
{
    using Found = std::vector<FoundReceipt>;
    if (c.from > c.to)
        return Outcome<Found>::refused(dateRangeMessage());
    return guarded<Found>([&] {
        // Only suppliers on record are found; lines of a direct in-out voucher never are.
        QString sql = QStringLiteral("SELECT DISTINCT RKD.XTBH, RKD.YSDJH, RKD.GYSBH, RKD.CZRQ, RKD.FPBH, RKD.ZPH, GYS.MC, "
                                     "CASE WHEN %1 THEN 1 ELSE 0 END AS POSTED, RKD.ZL "
                                     "FROM RKD INNER JOIN GYS ON RKD.GYSBH = GYS.BH "
                                     "WHERE RKD.ZL = ? AND RKD.CZRQ BETWEEN ? AND ? AND %2")
                          .arg(ledger::posted(kReceipt), ledger::notDirectPairReceipt(kReceipt));
        QVariantList values{receiptKindFor(c.kind), dateText(c.from), dateText(c.to)};
        addCondition(sql, values, "RKD.FPBH", c.invoiceNo);
        addCondition(sql, values, "RKD.GYSBH", c.supplierCode);
        addCondition(sql, values, "RKD.YSDJH", c.voucherNumber);
        addCondition(sql, values, "RKD.ZPH", c.chequeNo);
        addCondition(sql, values, "RKD.CLBH", c.materialCode);
        sql += QStringLiteral(" ORDER BY RKD.XTBH, POSTED DESC, RKD.CZRQ, RKD.YSDJH, RKD.FPBH, RKD.ZPH, GYS.MC");
        Found out;
        for (const Row& r : db_.rows(sql, values))
            out.push_back({r.at(2).toString(), r.at(0).toLongLong(), r.at(7).toLongLong() != 0, r.at(3).toString(),
                           r.at(1).toString(), r.at(6).toString(), r.at(4).toString(), r.at(5).toString(),
                           r.at(8).toString()});
        return Outcome<Found>::success({}, out);
    });
}

Outcome<std::vector<FoundReturn>> VoucherSearchBook::searchReturns(const VoucherConditions& c)
{
    using Found = std::vector<FoundReturn>;
    if (c.from > c.to)
        return Outcome<Found>::refused(dateRangeMessage());
    return guarded<Found>([&] {
        QString sql = QStringLiteral("SELECT DISTINCT THD.XTBH, THD.THDJH, THD.GYSBH, THD.CZRQ, THD.FPBH, GYS.MC, "
                                     "CASE WHEN %1 THEN 1 ELSE 0 END AS POSTED, THD.ZL, THD.YSBH "
                                     "FROM THD INNER JOIN GYS ON THD.GYSBH = GYS.BH "
                                     "WHERE THD.ZL = ? AND THD.CZRQ BETWEEN ? AND ?")
                          .arg(ledger::posted(kReturn));
        QVariantList values{c.kind, dateText(c.from), dateText(c.to)};
        addCondition(sql, values, "THD.FPBH", c.invoiceNo);
        addCondition(sql, values, "THD.GYSBH", c.supplierCode);
        addCondition(sql, values, "THD.THDJH", c.voucherNumber);
        addCondition(sql, values, "THD.CLBH", c.materialCode);
        sql += QStringLiteral(" ORDER BY THD.XTBH, POSTED DESC, THD.CZRQ, THD.THDJH, THD.FPBH, GYS.MC, THD.YSBH");
        Found out;
        for (const Row& r : db_.rows(sql, values))
            out.push_back({r.at(2).toString(), r.at(0).toLongLong(), r.at(6).toLongLong() != 0, r.at(3).toString(),
                           r.at(8).toString(), r.at(1).toString(), r.at(5).toString(), r.at(4).toString(),
                           r.at(7).toString()});
        return Outcome<Found>::success({}, out);
    });
}

} // namespace morvane
