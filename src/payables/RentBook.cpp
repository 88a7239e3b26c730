/*
 * Computes rent into the work table ZL_TEMP and keeps the rental payments of ZLHK. writeRent
 * empties ZL_TEMP, reads the catalogue, the rental lines rented in the period and their returns
 * summed per line and day, hands them to rentRows and bulk-inserts the rows it answers. rebuild,
 * owed and report each run it inside one transaction of their own. owed reruns the rule from the
 * earliest rental date before summing one lessor, so its figures always come from a freshly
 * written table. pay, payments and removePayment touch only ZLHK.
 */
#include "payables/RentBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "payables/RentRule.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace morvane {

namespace {

// Date columns hold "yyyy-MM-dd"; that form is read without the general parser, which matters
// when a run reads hundreds of thousands of them.
QDate dayOf(const QVariant& value)
{
    // The fast path needs exactly ten characters with dashes at positions four and seven, then
    // reads year, month and day as integers.
    const QString text = value.toString();
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        const QStringView v(text);
        bool y = false, m = false, d = false;
        // Each toInt reports whether its part was all digits; a non-digit part clears its flag and
        // an impossible day such as month 13 makes the date invalid, and either case falls through
        // below.
        const QDate date(v.mid(0, 4).toInt(&y), v.mid(5, 2).toInt(&m), v.mid(8, 2).toInt(&d));
        if (y && m && d && date.isValid())
            return date;
    }
    // Texts of any other form, a NULL column among them, go to the general parser dateFromColumn.
    return dateFromColumn(value);
}

// A rent payment under K, its lessor under G.
const RowShape<RentPaymentRow>& rentPaymentRow()
{
    // Built once on first use and shared; the K and G aliases must agree with the FROM clause of
    // paymentsStatement.
    static const RowShape<RentPaymentRow> shape = RowShape<RentPaymentRow>()
        .integer(QStringLiteral("K.ID"), &RentPaymentRow::id)
        .text(QStringLiteral("K.GYSBH"), &RentPaymentRow::lessorCode)
        .text(QStringLiteral("G.MC"), &RentPaymentRow::lessorName)
        .dateText(QStringLiteral("K.HZRQ"), &RentPaymentRow::date)
        .real(QStringLiteral("K.HZJE"), &RentPaymentRow::amount).text(QStringLiteral("K.BZ"), &RentPaymentRow::memo);
    return shape;
}

// The catalogue's texts of a tool.
struct ToolNames {
    QString code, name, spec, unit;
};

// Unqualified columns, as the catalogue is read alone.
const RowShape<ToolNames>& toolNames()
{
    static const RowShape<ToolNames> shape = RowShape<ToolNames>()
        .text(QStringLiteral("CLBH"), &ToolNames::code).text(QStringLiteral("CLMC"), &ToolNames::name)
        .text(QStringLiteral("CLGG"), &ToolNames::spec).text(QStringLiteral("JZDW"), &ToolNames::unit);
    return shape;
}

// A rental line under B; its names are the catalogue's, filled in afterwards.
const RowShape<RentLine>& chargedLine()
{
    // The rental date is read through dayOf because the rule compares it as a QDate; name, spec
    // and unit are not selected here.
    static const RowShape<RentLine> shape = RowShape<RentLine>()
        .integer(QStringLiteral("B.ID"), &RentLine::id).text(QStringLiteral("B.CLBH"), &RentLine::code)
        .text(QStringLiteral("B.GYSBH"), &RentLine::lessor).text(QStringLiteral("B.LLDWBH"), &RentLine::consumer)
        .with(QStringLiteral("B.ZLRQ"), [](RentLine& l, const QVariant& v) { l.rented = dayOf(v); })
        .real(QStringLiteral("B.ZLSL"), &RentLine::qty).real(QStringLiteral("B.DJ"), &RentLine::rate);
    return shape;
}

// The pieces of a line brought back on one day, summed.
const RowShape<RentReturn>& dayReturn()
{
    // The column text must match the grouped statement in writeRent, so each row read is one line
    // on one day with its quantities summed.
    static const RowShape<RentReturn> shape = RowShape<RentReturn>()
        .integer(QStringLiteral("ZLID"), &RentReturn::lineId)
        .with(QStringLiteral("HZRQ"), [](RentReturn& r, const QVariant& v) { r.date = dayOf(v); })
        .real(QStringLiteral("SUM(HZSL)"), &RentReturn::qty);
    return shape;
}

} // namespace

qint64 RentBook::writeRent(const QDate& start, const QDate& end)
{
    // ZL_TEMP is emptied before the dates are checked, so an invalid or reversed period leaves the
    // table empty and answers 0; writeRent opens no transaction of its own and relies on its
    // caller's.
    Database& db = session_.DbConnection;
    db.exec(QStringLiteral("DELETE FROM ZL_TEMP"));
    if (!start.isValid() || !end.isValid() || start > end)
        return 0;
    const QVariantList period{dateText(start), dateText(end)};

    // The catalogue's texts once per code, shared by the lines of that code.
    QHash<QString, ToolNames> catalogue;
    {
        // The whole catalogue is read; when a code occurs twice, the first row read keeps its
        // texts.
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM CLJBXXB").arg(toolNames().columns()));
        while (q.next()) {
            ToolNames names = toolNames().read(q);
            if (!catalogue.contains(names.code))
                catalogue.insert(names.code, std::move(names));
        }
    }
    std::vector<RentLine> lines;
    {
        // A line whose tool is not in the catalogue is not charged.
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM ZLBIAO B WHERE B.ZLRQ BETWEEN ? AND ? "
                                             "AND EXISTS (SELECT 1 FROM CLJBXXB C WHERE C.CLBH = B.CLBH)")
                                  .arg(chargedLine().columns()),
                              period);
        while (q.next()) {
            RentLine line = chargedLine().read(q);
            // The in-memory lookup repeats the EXISTS filter; a line whose code the hash lacks is
            // skipped as well.
            const auto names = catalogue.constFind(line.code);
            if (names == catalogue.constEnd())
                continue;
            // Code, name, spec and unit are all the catalogue's, so every row of one code carries
            // the same texts.
            line.code = names.key();
            line.name = names->name;
            line.spec = names->spec;
            line.unit = names->unit;
            lines.push_back(std::move(line));
        }
    }
    std::vector<RentReturn> returns;
    {
        // Only return dates inside the period are read, grouped by line and date; rentRows filters
        // them by date again.
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM ZLHZ WHERE HZRQ BETWEEN ? AND ? GROUP BY ZLID, HZRQ")
                                  .arg(dayReturn().columns()),
                              period);
        while (q.next())
            returns.push_back(dayReturn().read(q));
    }

    // Each row points into lines by position, so lines must keep its order from here to the insert
    // loop.
    const std::vector<RentRow> rows = rentRows(lines, returns, start, end);
    // Nothing charged: answers 0 with ZL_TEMP left empty by the delete above.
    if (rows.empty())
        return 0;
    // Hundreds of thousands of rows: written through one statement on the connection itself,
    // each line's texts encoded once for all of its rows.
    BulkInsert insert(db, QStringLiteral("INSERT INTO ZL_TEMP (CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, "
                                         "JSRQ, DJ, TS, JE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // A null text stays NULL, as binding it through Qt would write it.
    const auto utf8 = [](const QString& text) -> std::optional<std::string> {
        // A null text gives no value and binds NULL, while an empty but non-null text binds an
        // empty string.
        if (text.isNull())
            return std::nullopt;
        const QByteArray bytes = text.toUtf8();
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    };
    // Positions are one-based and follow the column list of the INSERT.
    const auto bindText = [&insert](int position, const std::optional<std::string>& text) {
        if (text)
            insert.bindUtf8(position, *text);
        else
            insert.bindNull(position);
    };
    // The six texts of one line, encoded on the first row that names it and reused by its return
    // rows.
    struct LineTexts {
        std::optional<std::string> code, name, spec, unit, lessor, consumer;
    };
    std::vector<LineTexts> texts(lines.size());
    // A separate flag, because a line's cached texts may all be absent and still be encoded.
    std::vector<bool> encoded(lines.size(), false);
    // Start dates are encoded once per Julian day; the returned reference is bound at once, before
    // the next lookup.
    QHash<qint64, std::string> days;
    const auto dayText = [&](const QDate& d) -> const std::string& {
        auto it = days.find(d.toJulianDay());
        if (it == days.end())
            it = days.insert(d.toJulianDay(), dateText(d).toStdString());
        return *it;
    };
    // Every row ends on the period's end date, so its text is encoded once for all of them.
    const std::string endText = dateText(end).toStdString();
    // Rows come in the rule's order, each rental row followed by its return rows.
    for (const RentRow& r : rows) {
        LineTexts& t = texts[r.line];
        if (!encoded[r.line]) {
            const RentLine& l = lines[r.line];
            t = {utf8(l.code), utf8(l.name), utf8(l.spec), utf8(l.unit), utf8(l.lessor), utf8(l.consumer)};
            encoded[r.line] = true;
        }
        bindText(1, t.code);
        bindText(2, t.name);
        bindText(3, t.spec);
        bindText(4, t.unit);
        bindText(5, t.lessor);
        bindText(6, t.consumer);
        // Positions seven to thirteen are JSSL, ZJSL, KSRQ, JSRQ, DJ, TS and JE, the amount
        // unrounded.
        insert.bind(7, r.out);
        insert.bind(8, r.change);
        insert.bindUtf8(9, dayText(r.start));
        insert.bindUtf8(10, endText);
        insert.bind(11, r.rate);
        insert.bind(12, qint64(r.days));
        insert.bind(13, r.amount);
        insert.insertRow();
    }
    // The count of rows written, rental and return rows together, not of lines.
    return qint64(rows.size());
}

Outcome<qint64> RentBook::rebuild(const QDate& start, const QDate& end)
{
    // The delete and all the inserts of writeRent commit together.
    return guarded<qint64>([&] {
        Transaction tx(session_.DbConnection);
        const qint64 written = writeRent(start, end);
        tx.commit();
        return Outcome<qint64>::success({}, written);
    });
}

Outcome<RentOwed> RentBook::owed(const QString& lessorCode, const QDate& cutoff)
{
    return guarded<RentOwed>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        RentOwed owed;
        // The earliest rental date over every lessor; MIN over an empty ZLBIAO gives NULL and so
        // an invalid date.
        const QDate first = dateFromColumn(db.scalar(QStringLiteral("SELECT MIN(ZLRQ) FROM ZLBIAO")));
        owed.anyLines = first.isValid();
        if (!owed.anyLines) {
            db.exec(QStringLiteral("DELETE FROM ZL_TEMP"));
            tx.commit();
            return Outcome<RentOwed>::success({}, owed);
        }
        // A cut-off before the first rental makes the period reversed, so writeRent leaves ZL_TEMP
        // empty and charged sums to 0.
        writeRent(first, cutoff);
        // Sums the lessor's rental rows and its negative return rows alike; COALESCE gives 0 when
        // it has none.
        owed.charged =
            db.scalar(QStringLiteral("SELECT COALESCE(SUM(JE), 0) FROM ZL_TEMP WHERE GYSBH = ?"), {lessorCode}).toDouble();
        // Payments dated after the cut-off are left out; the dates compare as text, which holds in
        // the yyyy-MM-dd form.
        owed.paid = db.scalar(QStringLiteral("SELECT COALESCE(SUM(HZJE), 0) FROM ZLHK WHERE GYSBH = ? AND HZRQ <= ?"),
                              {lessorCode, dateText(cutoff)})
                        .toDouble();
        // From the figures as shown, so the rest agrees with the two boxes above it.
        owed.rest = plainText(owed.charged).toDouble() - plainText(owed.paid).toDouble();
        tx.commit();
        return Outcome<RentOwed>::success({}, owed);
    });
}

Outcome<qint64> RentBook::pay(const RentPaymentInput& input)
{
    // Both checks come before any database work.
    if (input.lessorCode.isEmpty())
        return Outcome<qint64>::refused(noLessorMessage());
    const TypedNumber amount = parseTypedNumber(input.amountText, amountField());
    // A typed amount that does not parse, or rounds to zero or below, is refused; only the rounded
    // value is stored.
    const double stored = amount.ok ? session_.roundMoney(amount.value) : 0;
    if (stored <= 0)
        return Outcome<qint64>::refused(wrongAmountMessage());
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // The payment is dated by the session clock's today, not by a typed date; answers the new
        // row's id.
        const qint64 id = db.insert(QStringLiteral("INSERT INTO ZLHK (GYSBH, HZRQ, HZJE, BZ) VALUES (?, ?, ?, ?)"),
                                    {input.lessorCode, dateText(session_.clock.today()), stored, input.memo});
        tx.commit();
        return Outcome<qint64>::success({}, id);
    });
}

Outcome<qint64> RentBook::report(const QDate& start, const QDate& end)
{
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // The table is emptied before the dates are looked at: a refused period leaves it empty.
        if (start > end) {
            db.exec(QStringLiteral("DELETE FROM ZL_TEMP"));
            tx.commit();
            return Outcome<qint64>::refused(reversedPeriodMessage());
        }
        // The count is of rent rows only; the subtotal rows inserted next are not in it.
        const qint64 written = writeRent(start, end);
        // One subtotal per tool over all lessors; no date, so it sorts above the tool's rows.
        db.exec(QStringLiteral("INSERT INTO ZL_TEMP (CLBH, CLMC, JE, GYSBH, LLDWBH) "
                               "SELECT CLBH, MAX(COALESCE(CLMC, '')) || ' ' || MAX(COALESCE(CLGG, '')) || ' 小计', "
                               "SUM(JE), ' ', ' ' FROM ZL_TEMP GROUP BY CLBH"));
        tx.commit();
        return Outcome<qint64>::success({}, written);
    });
}

QueryStatement RentBook::paymentsStatement(const RentPaymentConditions& c)
{
    QueryStatement q;
    // The inner join leaves out payments whose lessor is not in GYS; WHERE 1 = 1 lets every
    // condition below start with AND.
    q.sql = QStringLiteral("SELECT %1 FROM ZLHK K INNER JOIN GYS G ON K.GYSBH = G.BH WHERE 1 = 1")
                .arg(rentPaymentRow().columns());
    if (!c.lessorName.isEmpty()) {
        // SQLite's NOCASE folds only ASCII letters; the name must still match in full.
        q.sql += QStringLiteral(" AND G.MC = ? COLLATE NOCASE");
        q.values << c.lessorName;
    }
    // Each placeholder is appended together with its value, so values stays in the order of the
    // text.
    if (c.from) {
        q.sql += QStringLiteral(" AND K.HZRQ >= ?");
        q.values << dateText(*c.from);
    }
    if (c.to) {
        q.sql += QStringLiteral(" AND K.HZRQ <= ?");
        q.values << dateText(*c.to);
    }
    if (!c.memo.isEmpty()) {
        q.sql += QStringLiteral(" AND K.BZ = ? COLLATE NOCASE");
        q.values << c.memo;
    }
    // Ordered by lessor code, then by ID within a lessor.
    q.sql += QStringLiteral(" ORDER BY K.GYSBH, K.ID");
    return q;
}

Outcome<std::vector<RentPaymentRow>> RentBook::payments(const RentPaymentConditions& conditions)
{
    const QueryStatement q = paymentsStatement(conditions);
    // With default conditions every payment whose lessor is registered is listed.
    return readRows<RentPaymentRow>(session_.DbConnection, q.sql, q.values,
                                   [](const Row& r) { return rentPaymentRow().read(r); });
}

Outcome<> RentBook::removePayment(qint64 id, const QString& typedPassword)
{
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        // The password is checked before the transaction opens; a wrong one deletes nothing.
        if (!verifyOperatorPassword(db, session_.signOn.operatorId(), typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        Transaction tx(db);
        // An id matching no row deletes nothing and still succeeds.
        db.exec(QStringLiteral("DELETE FROM ZLHK WHERE ID = ?"), {id});
        tx.commit();
        return Outcome<>::success();
    });
}

} // namespace morvane
