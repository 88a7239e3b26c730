/*
 * Shared scaffolding for the report tests: a December period, a figure formatter that makes stored
 * numbers comparable as text, and the ReportRows mixin. ReportRows writes a fixed catalogue and
 * ledger rows and reads work tables back as text. It layers over a Base fixture that provides
 * session, and every writer goes through db(), so all rows land in that session's database. The
 * movement helpers use the material codes A, B and D and the unit U that catalogue() inserts, and
 * the reports group materials by the parent links it stores.
 */
#pragma once
#include "common/Database.h"
#include "reports/ReportBuild.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace morvane::test {

// The month the report tests ask for.
inline const ReportPeriod kDecember{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")};

// A number as the reports are read: "-" for NULL, else to the cent without trailing zeros.
inline QString figure(const QVariant& v)
{
    // Returning "-" for NULL keeps an empty cell distinct from a zero.
    if (v.isNull())
        return QStringLiteral("-");
    // Rounds to the cent, for example 5.3333 becomes 5.33.
    const double rounded = std::round(v.toDouble() * 100) / 100;
    // The zero test turns −0.0 into 0, so −0.001 reads "0" rather than "-0". The pattern then
    // strips trailing zeros and a bare point: "30.00" becomes "30", "0.50" becomes "0.5" and
    // "0.00" becomes "0".
    return QString::number(rounded == 0 ? 0 : rounded, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// A small catalogue for the reports and the rows they read, written as stored:
//   1 建材 (top) > 1001 钢材 > 1001001 螺纹钢 (A), 1001002 水泥 (B, planned price 10)
//   1 建材 > 1002 木材 (no material moves)
//   2 其他 (top) > 2001 扣件 (D, a material directly under a top-level category)
// Base is AccountSetTest for the books, SignedOnMainWindowTest for the windows.
template <class Base> class ReportRows : public Base {
protected:
    using Base::Base;
    // this-> is needed because Base is a dependent base class.
    Database& db() { return this->session->DbConnection; }

    static inline const QString A = QStringLiteral("1001001");
    static inline const QString B = QStringLiteral("1001002");
    // D is a material directly under top-level category 2, so its code has no category level
    // between them.
    static inline const QString D = QStringLiteral("2001");

    void catalogue()
    {
        // A leaf gets the spec Φ12, the unit 吨 and SFMJ set to 1, while a category leaves all
        // three empty. planned sets JJFS, and plannedPrice is stored in JHDJ.
        const auto add = [&](const QString& code, const QString& parent, const QString& name, bool leaf,
                             bool planned = false, double plannedPrice = 0) {
            db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {code, parent, name, leaf ? QStringLiteral("Φ12") : QString(), leaf ? QStringLiteral("吨") : QString(),
                       leaf ? 1 : 0, planned ? 1 : 0, plannedPrice});
        };
        // A parent of "0" marks a top-level category.
        add(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("建材"), false);
        add(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("钢材"), false);
        add(QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("木材"), false);
        add(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("其他"), false);
        add(A, QStringLiteral("1001"), QStringLiteral("螺纹钢"), true);
        add(B, QStringLiteral("1001"), QStringLiteral("水泥"), true, true, 10);
        add(D, QStringLiteral("2"), QStringLiteral("扣件"), true);
        // Units U and V are the issue units named by the report tests.
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U', '一工区'), ('V', '二工区')"));
    }

    // Builds a new LedgerRows on each call, so no state carries between helper calls except the
    // database itself.
    LedgerRows rows() { return LedgerRows(db()); }

    qint64 opening(const QString& code, double qty, double amount, double price)
    {
        return rows().opening(code, qty, amount, price);
    }
    // By default the receipt is posted under system number 1 as 采购入库. It returns the id from
    // LedgerRows, which callers can pass on as a receipt line.
    qint64 receipt(const QString& code, const QString& date, double qty, double amount, bool posted = true,
                   qint64 xtbh = 1, const QString& kind = QStringLiteral("采购入库"), const QString& supplier = {},
                   double paid = 0)
    {
        return rows().receipt({.material = code, .qty = qty, .amount = amount, .date = date, .systemNumber = xtbh,
                               .kind = kind, .supplier = supplier, .paid = paid, .posted = posted});
    }
    qint64 supplierReturn(const QString& code, const QString& date, double qty, double amount, bool posted = true,
                          const QString& kind = QStringLiteral("采购退货"), const QString& supplier = {})
    {
        return rows().supplierReturn(
            {.material = code, .qty = qty, .amount = amount, .date = date, .kind = kind, .supplier = supplier, .posted = posted});
    }
    // An issue line: kind "1" requisition, "2" transfer.
    qint64 issue(const QString& code, const QString& date, double qty, double amount, const QString& unit,
                 const QString& kind = QStringLiteral("1"), qint64 xtbh = 1)
    {
        return rows().issue({.material = code, .qty = qty, .amount = amount, .date = date, .systemNumber = xtbh,
                             .kind = kind, .unit = unit, .posted = true});
    }
    qint64 unitReturn(const QString& code, const QString& date, double qty, double amount, const QString& unit,
                      const QString& kind = QStringLiteral("1"))
    {
        return rows().unitReturn(
            {.material = code, .qty = qty, .amount = amount, .date = date, .kind = kind, .unit = unit, .posted = true});
    }
    // A take of an issue line from a receipt layer (receiptId) or an opening layer (openingId).
    void take(qint64 issueId, const QString& code, qint64 receiptId, qint64 openingId, double qty, double value)
    {
        // left is 0. Each source id is set only when it is nonzero, so pass 0 for the side that is
        // not taken from.
        TakeRow t{.material = code, .issueLine = issueId, .qty = qty, .value = value, .left = 0};
        if (receiptId)
            t.receiptLine = receiptId;
        if (openingId)
            t.openingRow = openingId;
        rows().take(t);
    }
    void count(const QString& code, const QString& date, double qty, double amount)
    {
        // The unit price is derived as amount / qty, or 0 when qty is 0, which avoids dividing by
        // zero. For example, qty −1 with amount 0.2 stores a price of −0.2.
        db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, ?, ?, ?)"),
                  {code, date, qty != 0 ? amount / qty : 0, qty, amount});
    }
    void adjustment(const QString& code, const QString& date, double amount)
    {
        // An adjustment moves value only and carries no quantity.
        db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES (?, ?, ?)"), {code, date, amount});
    }

    // The rows of a work table in CLBH order, each "code|name|figures..." over the columns given.
    QStringList table(const QString& name, const QStringList& columns, const QString& order = QStringLiteral("CLBH"),
                      const QStringList& texts = {QStringLiteral("CLBH"), QStringLiteral("CLMC")})
    {
        // The text columns come first and are kept as strings; the figure columns follow them
        // through figure. For example, columns {"SYSL"} yield "1001001|螺纹钢|10". Every name is
        // pasted into the SQL as text.
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                                          .arg(texts.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")), name, order))) {
            QStringList cells;
            for (int i = 0; i < texts.size(); ++i)
                cells << r[i].toString();
            // Starts after the text columns, because each row holds the texts first and then the
            // requested columns.
            for (int i = texts.size(); i < r.size(); ++i)
                cells << figure(r[i]);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace morvane::test
