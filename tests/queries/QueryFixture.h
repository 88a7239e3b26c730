#pragma once
#include "common/Database.h"
#include "results/ResultRow.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <QStringList>

namespace morvane::test {

// Writes the rows the account queries read, over an open account set: Base is AccountSetTest
// for the books, SignedOnMainWindowTest for the windows.
template <class Base> class QueryRows : public Base {
protected:
    using Base::Base;
    // Every helper writes through the session's connection, the same one the book under test
    // reads.
    Database& db() { return this->session->DbConnection; }
    // Builds a LedgerRows over the connection on each call.
    LedgerRows rows() { return LedgerRows(db()); }
    // Some cases leave an amount empty on purpose (the queries show such a line blank, not 0),
    // a shape the program's own writers never leave.
    void blankIfNull(const QString& table, const QString& column, const QVariant& given, qint64 id)
    {
        // Runs after the row is written: a null given value gets the column set back to NULL by
        // ID, while any other value leaves the row untouched.
        if (given.isNull())
            db().exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE ID = ?").arg(table, column), {id});
    }

    void category(const QString& code, const QString& parent, const QString& name)
    {
        // A category is a CLJBXXB row with SFMJ 0. Its parent code in SJBH is what the scopes
        // follow, with '0' used for top categories.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, ?, ?, 0)"), {code, parent, name});
    }
    void material(const QString& code, const QString& parent, const QString& name, bool planned = false,
                  QVariant plannedPrice = {})
    {
        // Materials share the table with SFMJ 1 and fixed spec and unit texts. planned sets JJFS
        // to 1, and plannedPrice goes to JHDJ, NULL when not given.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) "
                                 "VALUES (?, ?, ?, 'Φ12', '吨', 1, ?, ?)"),
                  {code, parent, name, planned ? 1 : 0, plannedPrice});
    }
    void supplier(const QString& code, const QString& name)
    {
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {code, name});
    }
    void unit(const QString& code, const QString& name)
    {
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES (?, ?)"), {code, name});
    }
    qint64 opening(const QString& code, double price, double qty, QVariant amount)
    {
        // LedgerRows takes quantity, amount and price in that order, unlike this helper's price,
        // quantity, amount.
        const qint64 id = rows().opening(code, qty, amount.toDouble(), price);
        blankIfNull(QStringLiteral("ZWCSH"), QStringLiteral("KCJE"), amount, id);
        return id;
    }
    // A voucher line: kind (ZL), material, date, voucher number, supplier or unit code,
    // quantity, price, amount, paid amount, posted.
    struct Line {
        // amount and paid default to null, which the writers below turn into NULL columns; posted
        // defaults to true.
        Line(QString kind, QString code, QString date, QString number, QString party, double qty, double price,
             QVariant amount = {}, QVariant paid = {}, bool posted = true)
            : kind(std::move(kind)), code(std::move(code)), date(std::move(date)), number(std::move(number)),
              party(std::move(party)), qty(qty), price(price), amount(std::move(amount)), paid(std::move(paid)),
              posted(posted)
        {
        }
        QString kind;
        QString code;
        QString date;
        QString number;
        QString party;
        double qty;
        double price;
        QVariant amount;
        QVariant paid;
        bool posted;
    };
    // ckid, when given, is the ID of the paired issue that makes this receipt half of a direct
    // in-out pair.
    qint64 receipt(const Line& l, QVariant ckid = {})
    {
        const qint64 id = rows().receipt({.material = l.code, .qty = l.qty, .amount = l.amount.toDouble(),
                                          .price = l.price, .date = l.date, .kind = l.kind, .supplier = l.party,
                                          .voucherNumber = l.number, .paid = l.paid.toDouble(), .posted = l.posted,
                                          .pairedIssue = ckid.isNull() ? std::nullopt
                                                                       : std::optional<qint64>(ckid.toLongLong())});
        blankIfNull(QStringLiteral("RKD"), QStringLiteral("SJJE"), l.amount, id);
        // Both money columns are blanked separately, so amount and paid can be null independently.
        blankIfNull(QStringLiteral("RKD"), QStringLiteral("YFJE"), l.paid, id);
        return id;
    }
    qint64 supplierReturn(const Line& l)
    {
        // The line's paid value is not passed on to supplier returns.
        const qint64 id = rows().supplierReturn({.material = l.code, .qty = l.qty, .amount = l.amount.toDouble(),
                                                 .price = l.price, .date = l.date, .kind = l.kind, .supplier = l.party,
                                                 .voucherNumber = l.number, .posted = l.posted});
        blankIfNull(QStringLiteral("THD"), QStringLiteral("THJE"), l.amount, id);
        return id;
    }
    qint64 issue(const Line& l, const QString& part = {}, const QString& building = {})
    {
        // party is the unit code here; part and building default to empty text.
        const qint64 id = rows().issue({.material = l.code, .qty = l.qty, .amount = l.amount.toDouble(),
                                        .price = l.price, .date = l.date, .kind = l.kind, .unit = l.party,
                                        .voucherNumber = l.number, .posted = l.posted, .part = part,
                                        .building = building});
        blankIfNull(QStringLiteral("LLD"), QStringLiteral("SJJE"), l.amount, id);
        return id;
    }
    qint64 unitReturn(const Line& l)
    {
        const qint64 id = rows().unitReturn({.material = l.code, .qty = l.qty, .amount = l.amount.toDouble(),
                                             .price = l.price, .date = l.date, .kind = l.kind, .unit = l.party,
                                             .voucherNumber = l.number, .posted = l.posted});
        blankIfNull(QStringLiteral("TKD"), QStringLiteral("THJE"), l.amount, id);
        return id;
    }
    // A take of an issue line from a receipt layer (receiptLayer) or an opening layer.
    qint64 take(qint64 issueLine, const QString& code, bool receiptLayer, qint64 layer, double qty, QVariant value = {})
    {
        // Exactly one of receiptLine and openingRow is set, chosen by receiptLayer. A null value
        // leaves the take without a stored value, and such a take counts at its layer's price
        // times its quantity.
        return rows().take({.material = code, .issueLine = issueLine,
                            .receiptLine = receiptLayer ? std::optional<qint64>(layer) : std::nullopt,
                            .openingRow = receiptLayer ? std::nullopt : std::optional<qint64>(layer), .qty = qty,
                            .value = value.isNull() ? std::nullopt : std::optional<double>(value.toDouble())});
    }
    void count(const QString& code, const QString& date, double qty, double amount)
    {
        // PDDJ is always 0 here. In the rows a positive quantity reads as a gain, and at zero
        // quantity a positive amount does too, while 0 and 0 reads as a loss.
        db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, 0, ?, ?)"),
                  {code, date, qty, amount});
    }
    void rental(qint64 number, const QString& code, const QString& lessor, const QString& unitCode, const QString& date,
                double qty, double rate, double deposit)
    {
        // JE is fixed at 999. The rental rows leave their amount cells blank all the same, and the
        // deposit lands in the paid cell.
        db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, YAJIN, JE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 999)"),
                  {number, code, lessor, unitCode, date, qty, rate, deposit});
    }
    void rentalReturn(qint64 number, const QString& code, const QString& lessor, const QString& unitCode,
                      const QString& date, double qty, double rate, double amount)
    {
        // HZJE is the amount that the rental return rows and totals show.
        db().exec(QStringLiteral("INSERT INTO ZLHZ (DJBH, CLBH, GYSBH, LLDWBH, HZRQ, HZSL, DJ, HZJE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {number, code, lessor, unitCode, date, qty, rate, amount});
    }

    // The catalogue, registers and a few lines of every kind that the tests share: two top
    // categories, each with a category of materials; "0101002" is valued at the planned price 7.
    void seedBook()
    {
        // Codes nest by parent link: 01 over 0101 over 0101001 and 0101002, with 0199 directly
        // under 01, and 02 over 0201 over 0201001.
        category("01", "0", "钢材");
        category("0101", "01", "螺纹钢类");
        material("0101001", "0101", "螺纹钢");
        material("0101002", "0101", "水泥", true, 7.0);
        material("0199", "01", "直属料"); // directly under a top category
        category("02", "0", "砂石");
        category("0201", "02", "砂类");
        material("0201001", "0201", "中砂");
        // Supplier and unit names fill the party cells the queries show.
        supplier("G1", "甲公司");
        supplier("G2", "乙公司");
        unit("D1", "一队");
        unit("D2", "二队");
    }
};

// A row as the tests compare it: the texts and values that matter, in a line.
inline QString shown(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); }

// Nine cells in a fixed order: posted word, voucher number, kind text, planned price, actual
// price, quantity, planned amount, actual amount and paid amount.
inline QString rowSummary(const ResultRow& r)
{
    return QStringList{r.posted, r.voucherNumber, r.kindText, shown(r.plannedPrice), shown(r.actualPrice),
                       shown(r.quantity), shown(r.plannedAmount), shown(r.actualAmount), shown(r.paidAmount)}
        .join(QLatin1Char('|'));
}

// The closing row's label sits in materialName. Its amount total is read from actualAmount even
// when planned lines feed it, as in 50 + 10 + 35 = 95.
inline QString closingSummary(const ResultRow& r)
{
    return QStringList{r.materialName, shown(r.quantity), shown(r.actualAmount), shown(r.paidAmount)}.join(QLatin1Char('|'));
}

} // namespace morvane::test
