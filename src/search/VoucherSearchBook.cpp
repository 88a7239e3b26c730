#include "search/VoucherSearchBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "ledger/VoucherTables.h"

#include <string_view>

namespace morvane {

ledger::Kind searchedReceiptKind(ledger::Kind voucherKind)
{
    return ledger::isOneOf(voucherKind, ledger::ReturnKinds) ? ledger::receiptKindFor(voucherKind) : voucherKind;
}

namespace {

// What RKD.ZL holds for the receipts a kind searches.
QString searchedReceipts(ledger::Kind voucherKind) { return ledger::storedKind(searchedReceiptKind(voucherKind)); }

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

// A number read straight from a row: neither missing nor empty.
void offer(QStringList& list, std::string_view text)
{
    if (!text.empty())
        list << QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Whether a found voucher's lines are posted, named so the search can order by it.
QString postedColumn(const QString& table)
{
    return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS POSTED").arg(ledger::posted(table));
}

const RowShape<FoundReceipt> foundReceiptRow{
    {"RKD.XTBH", &FoundReceipt::systemNumber}, {"RKD.YSDJH", &FoundReceipt::voucherNumber},
    {"RKD.GYSBH", &FoundReceipt::supplierCode}, {"RKD.CZRQ", &FoundReceipt::date},
    {"RKD.FPBH", &FoundReceipt::invoiceNo}, {"RKD.ZPH", &FoundReceipt::chequeNo},
    {"GYS.MC", &FoundReceipt::supplierName}, {postedColumn(kReceipt), &FoundReceipt::posted},
    {"RKD.ZL", &FoundReceipt::kind},
};

const RowShape<FoundReturn> foundReturnRow{
    {"THD.XTBH", &FoundReturn::systemNumber}, {"THD.THDJH", &FoundReturn::voucherNumber},
    {"THD.GYSBH", &FoundReturn::supplierCode}, {"THD.CZRQ", &FoundReturn::date},
    {"THD.FPBH", &FoundReturn::invoiceNo}, {"GYS.MC", &FoundReturn::supplierName},
    {postedColumn(kReturn), &FoundReturn::posted}, {"THD.ZL", &FoundReturn::kind},
    {"THD.YSBH", &FoundReturn::receiptNumber},
};

const RowShape<SupplierChoice> supplierChoiceRow{
    {"GYS.BH", &SupplierChoice::code}, {"GYS.MC", &SupplierChoice::name},
};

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

Outcome<std::vector<SupplierChoice>> VoucherSearchBook::receiptSuppliers(std::optional<ledger::Kind> voucherKind)
{
    return guarded<std::vector<SupplierChoice>>([&] {
        std::vector<SupplierChoice> out;
        if (!voucherKind)
            return Outcome<std::vector<SupplierChoice>>::success({}, out);
        // The suppliers on record that have a receipt of the kind: one index look-up a supplier
        // instead of a pass over every receipt line.
        out = supplierChoiceRow.readAll(db_.rows(QStringLiteral("SELECT %1 FROM GYS WHERE EXISTS (SELECT 1 FROM RKD "
                                                                  "WHERE RKD.GYSBH = GYS.BH AND RKD.ZL = ?) "
                                                                  "GROUP BY GYS.BH, GYS.MC ORDER BY GYS.BH, GYS.MC")
                                                       .arg(supplierChoiceRow.columns()),
                                                   {searchedReceipts(*voucherKind)}));
        return Outcome<std::vector<SupplierChoice>>::success({}, out);
    });
}

Outcome<QStringList> VoucherSearchBook::supplierCodes()
{
    return guarded<QStringList>([&] {
        QStringList out;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT BH FROM GYS ORDER BY BH"));
        while (q.next())
            out << q.value(QStringLiteral("BH")).toString();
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

Outcome<OfferedNumbers> VoucherSearchBook::receiptNumbers(std::optional<ledger::Kind> voucherKind)
{
    return guarded<OfferedNumbers>([&] {
        OfferedNumbers out;
        if (!voucherKind)
            return Outcome<OfferedNumbers>::success({}, out);
        // Read from the combinations of numbers kept in step with the lines, in their index order.
        // The kept table holds each combination once (its key spells the combination out), so
        // its rows of a kind are the distinct rows with no grouping asked for. Stepped on the
        // connection itself: hundreds of thousands of rows cost no generic value each.
        RowReader q(db_, QStringLiteral("SELECT YSDJH, FPBH, ZPH FROM RKDHM WHERE ZL = ? ORDER BY YSDJH, FPBH, ZPH"),
                    {searchedReceipts(*voucherKind)});
        while (q.next()) {
            offer(out.invoiceNumbers, q.utf8(1));
            offer(out.voucherNumbers, q.utf8(0));
            offer(out.chequeNumbers, q.utf8(2));
        }
        return Outcome<OfferedNumbers>::success({}, out);
    });
}

Outcome<OfferedNumbers> VoucherSearchBook::returnNumbers()
{
    return guarded<OfferedNumbers>([&] {
        OfferedNumbers out;
        // Each combination once, as its kept row holds it.
        RowReader q(db_, QStringLiteral("SELECT FPBH, THDJH FROM THDHM ORDER BY FPBH, THDJH"));
        while (q.next()) {
            offer(out.invoiceNumbers, q.utf8(0));
            offer(out.voucherNumbers, q.utf8(1));
        }
        return Outcome<OfferedNumbers>::success({}, out);
    });
}

Outcome<std::optional<MaterialNames>> VoucherSearchBook::material(const QString& code)
{
    using Found = std::optional<MaterialNames>;
    return guarded<Found>([&] { return Outcome<Found>::success({}, lookUpMaterial(db_, code)); });
}

namespace {
// The vouchers of one table (with GYS) of a kind (its stored ZL; none finds nothing) dated in the
// range, `more` narrowing them, each condition given a further one, one row per distinct header
// in `order`.
template <class Found>
Outcome<std::vector<Found>> searchVouchers(Database& db, const RowShape<Found>& shape, const QString& table, const QString& more,
                                           const std::optional<QString>& kind, const VoucherConditions& c,
                                           const std::vector<std::pair<const char*, QString>>& conditions, const QString& order)
{
    using Result = Outcome<std::vector<Found>>;
    if (c.from > c.to)
        return Result::refused(VoucherSearchBook::dateRangeMessage());
    if (!kind)
        return Result::success({}, {});
    return guarded<std::vector<Found>>([&] {
        QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 INNER JOIN GYS ON %2.GYSBH = GYS.BH "
                                     "WHERE %2.ZL = ? AND %2.CZRQ BETWEEN ? AND ?%3")
                          .arg(shape.columns(), table, more);
        QVariantList values{*kind, dateText(c.from), dateText(c.to)};
        for (const auto& [column, text] : conditions)
            addCondition(sql, values, column, text);
        sql += QStringLiteral(" ORDER BY ") + order;
        return Result::success({}, shape.readAll(db.rows(sql, values)));
    });
}
} // namespace

Outcome<std::vector<FoundReceipt>> VoucherSearchBook::searchReceipts(const VoucherConditions& c)
{
    // Only suppliers on record are found; lines of a direct in-out voucher never are.
    return searchVouchers(db_, foundReceiptRow, kReceipt, QStringLiteral(" AND ") + ledger::notDirectPairReceipt(kReceipt),
                          c.kind ? std::optional(searchedReceipts(*c.kind)) : std::nullopt, c,
                          {{"RKD.FPBH", c.invoiceNo}, {"RKD.GYSBH", c.supplierCode}, {"RKD.YSDJH", c.voucherNumber},
                           {"RKD.ZPH", c.chequeNo}, {"RKD.CLBH", c.materialCode}},
                          QStringLiteral("RKD.XTBH, POSTED DESC, RKD.CZRQ, RKD.YSDJH, RKD.FPBH, RKD.ZPH, GYS.MC"));
}

Outcome<std::vector<FoundReturn>> VoucherSearchBook::searchReturns(const VoucherConditions& c)
{
    return searchVouchers(db_, foundReturnRow, kReturn, {}, c.kind ? std::optional(ledger::storedKind(*c.kind)) : std::nullopt, c,
                          {{"THD.FPBH", c.invoiceNo}, {"THD.GYSBH", c.supplierCode}, {"THD.THDJH", c.voucherNumber},
                           {"THD.CLBH", c.materialCode}},
                          QStringLiteral("THD.XTBH, POSTED DESC, THD.CZRQ, THD.THDJH, THD.FPBH, GYS.MC, THD.YSBH"));
}

} // namespace morvane
