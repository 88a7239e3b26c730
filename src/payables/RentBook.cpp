#include "payables/RentBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/Passwords.h"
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
    const QString text = value.toString();
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        const QStringView v(text);
        bool y = false, m = false, d = false;
        const QDate date(v.mid(0, 4).toInt(&y), v.mid(5, 2).toInt(&m), v.mid(8, 2).toInt(&d));
        if (y && m && d && date.isValid())
            return date;
    }
    return dateFromColumn(value);
}

RentPaymentRow rentPaymentRow(const Row& r)
{
    return {r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(), dateText(dateFromColumn(r.at(3))),
            r.at(4).toDouble(), r.at(5).toString()};
}

} // namespace

qint64 RentBook::writeRent(const QDate& start, const QDate& end)
{
    Database& db = session_.DbConnection;
    db.exec(QStringLiteral("DELETE FROM ZL_TEMP"));
    if (!start.isValid() || !end.isValid() || start > end)
        return 0;
    const QVariantList period{dateText(start), dateText(end)};

    // The catalogue's texts once per code, shared by the lines of that code.
    struct Names {
        QString name, spec, unit;
    };
    QHash<QString, Names> catalogue;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT CLBH, CLMC, CLGG, JZDW FROM CLJBXXB"));
        while (q.next()) {
            const QString code = q.value(0).toString();
            if (!catalogue.contains(code))
                catalogue.insert(code, {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        }
    }
    std::vector<RentLine> lines;
    {
        // A line whose tool is not in the catalogue is not charged.
        QSqlQuery q = db.exec(QStringLiteral("SELECT B.ID, B.CLBH, B.GYSBH, B.LLDWBH, B.ZLRQ, B.ZLSL, B.DJ FROM ZLBIAO B "
                                             "WHERE B.ZLRQ BETWEEN ? AND ? "
                                             "AND EXISTS (SELECT 1 FROM CLJBXXB C WHERE C.CLBH = B.CLBH)"),
                              period);
        while (q.next()) {
            const auto names = catalogue.constFind(q.value(1).toString());
            if (names == catalogue.constEnd())
                continue;
            lines.push_back({q.value(0).toLongLong(), names.key(), names->name, names->spec, names->unit,
                             q.value(2).toString(), q.value(3).toString(), dayOf(q.value(4)), q.value(5).toDouble(),
                             q.value(6).toDouble()});
        }
    }
    std::vector<RentReturn> returns;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZLID, HZRQ, SUM(HZSL) FROM ZLHZ WHERE HZRQ BETWEEN ? AND ? "
                                             "GROUP BY ZLID, HZRQ"),
                              period);
        while (q.next())
            returns.push_back({q.value(0).toLongLong(), dayOf(q.value(1)), q.value(2).toDouble()});
    }

    const std::vector<RentRow> rows = rentRows(lines, returns, start, end);
    if (rows.empty())
        return 0;
    // Hundreds of thousands of rows: written through one statement on the connection itself,
    // each line's texts encoded once for all of its rows.
    BulkInsert insert(db, QStringLiteral("INSERT INTO ZL_TEMP (CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, "
                                         "JSRQ, DJ, TS, JE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // A null text stays NULL, as binding it through Qt would write it.
    const auto utf8 = [](const QString& text) -> std::optional<std::string> {
        if (text.isNull())
            return std::nullopt;
        const QByteArray bytes = text.toUtf8();
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    };
    const auto bindText = [&insert](int position, const std::optional<std::string>& text) {
        if (text)
            insert.bindUtf8(position, *text);
        else
            insert.bindNull(position);
    };
    struct LineTexts {
        std::optional<std::string> code, name, spec, unit, lessor, consumer;
    };
    std::vector<LineTexts> texts(lines.size());
    std::vector<bool> encoded(lines.size(), false);
    QHash<qint64, std::string> days;
    const auto dayText = [&](const QDate& d) -> const std::string& {
        auto it = days.find(d.toJulianDay());
        if (it == days.end())
            it = days.insert(d.toJulianDay(), dateText(d).toStdString());
        return *it;
    };
    const std::string endText = dateText(end).toStdString();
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
        insert.bind(7, r.out);
        insert.bind(8, r.change);
        insert.bindUtf8(9, dayText(r.start));
        insert.bindUtf8(10, endText);
        insert.bind(11, r.rate);
        insert.bind(12, qint64(r.days));
        insert.bind(13, r.amount);
        insert.insertRow();
    }
    return qint64(rows.size());
}

Outcome<qint64> RentBook::rebuild(const QDate& start, const QDate& end)
{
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
        const QDate first = dateFromColumn(db.scalar(QStringLiteral("SELECT MIN(ZLRQ) FROM ZLBIAO")));
        owed.anyLines = first.isValid();
        if (!owed.anyLines) {
            db.exec(QStringLiteral("DELETE FROM ZL_TEMP"));
            tx.commit();
            return Outcome<RentOwed>::success({}, owed);
        }
        writeRent(first, cutoff);
        owed.charged =
            db.scalar(QStringLiteral("SELECT COALESCE(SUM(JE), 0) FROM ZL_TEMP WHERE GYSBH = ?"), {lessorCode}).toDouble();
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
    if (input.lessorCode.isEmpty())
        return Outcome<qint64>::refused(noLessorMessage());
    const TypedNumber amount = parseTypedNumber(input.amountText, amountField());
    const double stored = amount.ok ? session_.roundMoney(amount.value) : 0;
    if (stored <= 0)
        return Outcome<qint64>::refused(wrongAmountMessage());
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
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
    q.sql = QStringLiteral("SELECT K.ID, K.GYSBH, G.MC, K.HZRQ, K.HZJE, K.BZ FROM ZLHK K INNER JOIN GYS G ON K.GYSBH = G.BH "
                           "WHERE 1 = 1");
    if (!c.lessorName.isEmpty()) {
        q.sql += QStringLiteral(" AND G.MC = ? COLLATE NOCASE");
        q.values << c.lessorName;
    }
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
    q.sql += QStringLiteral(" ORDER BY K.GYSBH, K.ID");
    return q;
}

Outcome<std::vector<RentPaymentRow>> RentBook::payments(const RentPaymentConditions& conditions)
{
    const QueryStatement q = paymentsStatement(conditions);
    return readRows<RentPaymentRow>(session_.DbConnection, q.sql, q.values, rentPaymentRow);
}

Outcome<> RentBook::removePayment(qint64 id, const QString& typedPassword)
{
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        if (!verifyOperatorPassword(db, session_.signOn.operatorId(), typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM ZLHK WHERE ID = ?"), {id});
        tx.commit();
        return Outcome<>::success();
    });
}

} // namespace morvane
