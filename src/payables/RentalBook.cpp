#include "payables/RentalBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace morvane {

namespace {

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

const QString kRentalTable = QStringLiteral("ZLBIAO");
const QString kReturnTable = QStringLiteral("ZLHZ");
const QString kNumber = QStringLiteral("DJBH");

RentalListRow listRow(const Row& r)
{
    return {trimmed(r.at(0)), trimmed(r.at(1)), trimmed(r.at(2)), trimmed(r.at(3)),
            dateText(dateFromColumn(r.at(4))), r.at(5).toLongLong()};
}

// The rent of a line up to a day: one day's rent times the days elapsed, a rental of that very
// day counting as one day.
double rentUpTo(double oneDay, qint64 days) { return days == 0 ? oneDay : oneDay * double(days); }

// What the returns of each line took back, summed once for all the lines a statement names.
struct Taken {
    double qty = 0, amount = 0;
    bool any = false;
};

QHash<qint64, Taken> takenByLine(Database& db, const QString& linesOf, const QVariantList& values)
{
    QHash<qint64, Taken> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT ZLID, sum(HZSL), sum(HZJE) FROM ZLHZ WHERE ZLID IN (%1) "
                                               "GROUP BY ZLID")
                                    .arg(linesOf),
                                values))
        out.insert(r.at(0).toLongLong(), {r.at(1).toDouble(), r.at(2).toDouble(), true});
    return out;
}

const QString kLinesOfRental = QStringLiteral("SELECT ID FROM ZLBIAO WHERE DJBH = ?");
const QString kLinesOfReturn = QStringLiteral("SELECT ZLID FROM ZLHZ WHERE DJBH = ?");

// The columns both return sheets start with: the rental line's ID, CLBH, CLMC, CLGG, JZDW, its
// quantity, price, deposit, rent a day (JE) and date, then the lessor's and the unit's code and name.
const QString kSheetColumns = QStringLiteral("C.CLMC, C.CLGG, C.JZDW, B.ZLSL, %1, B.YAJIN, B.JE, B.ZLRQ, %2.GYSBH, G.MC, "
                                             "%2.LLDWBH, W.MC");

// A return sheet from such rows: the header from the first, each line with what the other
// returns left of it, and the rent due up to `today` less what they took.
RentalReturnSheet returnSheet(const std::vector<Row>& rows, const QHash<qint64, Taken>& taken, const QDate& today)
{
    RentalReturnSheet sheet;
    const Row& first = rows.front();
    sheet.lessorCode = trimmed(first.at(10));
    sheet.lessorName = trimmed(first.at(11));
    sheet.unitCode = trimmed(first.at(12));
    sheet.unitName = trimmed(first.at(13));
    sheet.rentalDate = dateText(dateFromColumn(first.at(9)));
    for (const Row& r : rows) {
        const qint64 id = r.at(0).toLongLong();
        const Taken t = taken.value(id);
        RentalReturnLine line{id, trimmed(r.at(1)), trimmed(r.at(2)), trimmed(r.at(3)), trimmed(r.at(4)),
                              r.at(5).toDouble(), r.at(6).toDouble(), r.at(7).toDouble()};
        line.remaining = line.rentedQty - t.qty;
        line.due = rentUpTo(r.at(8).toDouble(), dateFromColumn(r.at(9)).daysTo(today)) - t.amount;
        sheet.lines.push_back(line);
    }
    return sheet;
}

// A rental line as a return is checked against it.
struct RentedLine {
    QString code;
    double qty = 0, rate = 0;
    QDate date;
    QString lessor, unit; // trimmed
};

// A line of a return: its grid row, the rental line it gives back, the quantity and amount.
struct ReturnFigures {
    int row = 0;
    qint64 line = 0;
    double qty = 0, amount = 0;
};

// The one rule every return meets against its rental voucher's lines, as they stand or as a
// change of the voucher would leave them: `others` holds what the other returns took of each
// line. Empty when the return passes, else the first refusal.
QString returnRefusal(Session& session, const QHash<qint64, RentedLine>& rental, const QHash<qint64, double>& others,
                      const QDate& date, const QString& lessor, const QString& unit, const std::vector<ReturnFigures>& lines)
{
    QHash<qint64, double> thisReturn;
    for (const ReturnFigures& f : lines) {
        const auto line = rental.constFind(f.line);
        if (line == rental.constEnd())
            return RentalBook::noRentalMessage();
        if (line->lessor != lessor.trimmed() || line->unit != unit.trimmed())
            return RentalBook::partiesMessage();
        if (date < line->date)
            return RentalBook::returnBeforeRentalMessage();
        thisReturn[f.line] += f.qty;
        // Compared as stored: both sides through the quantity pattern.
        if (session.roundQty(others.value(f.line) + thisReturn.value(f.line)) > session.roundQty(line->qty))
            return RentalBook::overReturnMessage(f.row);
    }
    return {};
}

// The stored returns against a voucher's lines, each checked by the return rule against the
// lines as a change would leave them; the first refusal, naming its return.
QString storedReturnsRefusal(Session& session, qint64 voucher, const QHash<qint64, RentedLine>& after)
{
    struct Stored {
        QDate date;
        QString lessor, unit;
        std::vector<ReturnFigures> lines;
    };
    QMap<qint64, Stored> returns; // by return number
    QHash<qint64, double> takenOfLine;
    for (const Row& r : session.DbConnection.rows(
             QStringLiteral("SELECT DJBH, ZLID, HZSL, HZJE, HZRQ, GYSBH, LLDWBH FROM ZLHZ WHERE ZLID IN (%1) "
                            "ORDER BY DJBH, ID")
                 .arg(kLinesOfRental),
             {voucher})) {
        Stored& back = returns[r.at(0).toLongLong()];
        if (back.lines.empty())
            back = {dateFromColumn(r.at(4)), trimmed(r.at(5)), trimmed(r.at(6)), {}};
        const ReturnFigures f{int(back.lines.size()) + 1, r.at(1).toLongLong(), r.at(2).toDouble(), r.at(3).toDouble()};
        back.lines.push_back(f);
        takenOfLine[f.line] += f.qty;
    }
    for (auto it = returns.constBegin(); it != returns.constEnd(); ++it) {
        QHash<qint64, double> others = takenOfLine;
        for (const ReturnFigures& f : it->lines)
            others[f.line] -= f.qty;
        const QString refusal = returnRefusal(session, after, others, it->date, it->lessor, it->unit, it->lines);
        if (!refusal.isEmpty())
            return RentalBook::changeRefusedByReturnMessage(it.key(), refusal);
    }
    return {};
}

Outcome<std::vector<RentalParty>> parties(Database& db, const QString& table)
{
    return readRows<RentalParty>(db, QStringLiteral("SELECT BH, MC FROM %1 ORDER BY BH").arg(table), {},
                                 [](const Row& r) { return RentalParty{trimmed(r.at(0)), trimmed(r.at(1))}; });
}

} // namespace

Outcome<std::vector<RentalParty>> RentalBook::lessors() { return parties(session_.DbConnection, QStringLiteral("GYS")); }

Outcome<std::vector<RentalParty>> RentalBook::units() { return parties(session_.DbConnection, QStringLiteral("LLDW")); }

Outcome<qint64> RentalBook::proposeVoucherNumber()
{
    return guarded<qint64>([&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, kRentalTable, kNumber)); });
}

Outcome<qint64> RentalBook::proposeReturnNumber()
{
    return guarded<qint64>([&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, kReturnTable, kNumber)); });
}

RentalOutcome RentalBook::saveVoucher(const RentalInput& input) { return writeVoucher(0, input, false); }

RentalOutcome RentalBook::replaceVoucher(qint64 number, const RentalInput& input)
{
    if (number <= 0)
        return RentalOutcome::refused(noNumberMessage());
    return writeVoucher(number, input, true);
}

RentalOutcome RentalBook::writeVoucher(qint64 number, const RentalInput& input, bool replacing)
{
    if (input.lessorCode.trimmed().isEmpty())
        return RentalOutcome::refused(noLessorMessage());
    if (input.unitCode.trimmed().isEmpty())
        return RentalOutcome::refused(noUnitMessage());
    const QDate date = parseDate(input.dateText);
    if (!date.isValid())
        return RentalOutcome::failed(QStringLiteral("租赁日期无效：%1").arg(input.dateText));

    struct Figures {
        int row;
        qint64 id;
        QString code;
        double qty, rate, deposit;
    };
    std::vector<Figures> lines;
    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        const RentalInput::Line& line = input.lines[i];
        const int row = int(i) + 1;
        // A row without a material carries nothing to rent.
        if (line.code.trimmed().isEmpty())
            continue;
        const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), row);
        const TypedNumber rate = parseTypedNumber(line.rateText, rateField(), row);
        const TypedNumber deposit = parseTypedNumber(line.depositText, depositField(), row);
        for (const TypedNumber* n : {&qty, &rate, &deposit})
            if (!n->ok)
                return RentalOutcome::refused(n->message);
        lines.push_back({row, line.id, line.code.trimmed(), session_.roundQty(qty.value), session_.roundMoney(rate.value),
                         session_.roundMoney(deposit.value)});
    }

    return guarded<RentalSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: the number, the returns checked and the lines written see no other writer.
        Transaction tx(db);
        RentalSaved saved;
        saved.number = replacing ? number : nextNumber(db, kRentalTable, kNumber);

        struct Stored {
            QString code;
            QDate date;
            QString lessor, unit;
        };
        QHash<qint64, Stored> stored;
        QHash<qint64, Taken> taken;
        if (replacing) {
            for (const Row& r : db.rows(QStringLiteral("SELECT ID, CLBH, ZLRQ, GYSBH, LLDWBH FROM ZLBIAO WHERE DJBH = ?"), {number}))
                stored.insert(r.at(0).toLongLong(), {trimmed(r.at(1)), dateFromColumn(r.at(2)), trimmed(r.at(3)), trimmed(r.at(4))});
            taken = takenByLine(db, kLinesOfRental, {number});
        }
        const QString lessor = input.lessorCode.trimmed();
        const QString unit = input.unitCode.trimmed();

        QSet<qint64> kept;
        for (const Figures& f : lines) {
            if (!stored.contains(f.id))
                continue;
            kept.insert(f.id);
            // A line given back in part keeps its material and at least what came back.
            const auto t = taken.constFind(f.id);
            if (t != taken.constEnd() &&
                (stored.value(f.id).code != f.code || f.qty < session_.roundQty(t->qty)))
                return RentalOutcome::refused(lineReturnedMessage(f.row));
        }
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            if (!kept.contains(it.key()) && taken.contains(it.key()))
                return RentalOutcome::refused(voucherReturnedMessage());
        // A new date, lessor or unit must leave every stored return one that could be made anew.
        bool headerChanged = false;
        for (const Stored& s : stored)
            headerChanged = headerChanged || s.date != date || s.lessor != lessor || s.unit != unit;
        if (headerChanged && !taken.isEmpty()) {
            QHash<qint64, RentedLine> after;
            for (const Figures& f : lines)
                if (kept.contains(f.id))
                    after.insert(f.id, {f.code, f.qty, f.rate, date, lessor, unit});
            if (const QString refusal = storedReturnsRefusal(session_, number, after); !refusal.isEmpty())
                return RentalOutcome::refused(refusal);
        }

        QSqlQuery remove = db.prepare(QStringLiteral("DELETE FROM ZLBIAO WHERE ID = ? AND DJBH = ?"));
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            if (!kept.contains(it.key()))
                Database::run(remove, {it.key(), number});

        const QString day = dateText(date);
        QSqlQuery update = db.prepare(QStringLiteral("UPDATE ZLBIAO SET CLBH = ?, GYSBH = ?, LLDWBH = ?, ZLRQ = ?, ZLSL = ?, "
                                                     "DJ = ?, YAJIN = ?, JE = ? WHERE ID = ? AND DJBH = ?"));
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO ZLBIAO (CLBH, DJBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, YAJIN, JE) "
                                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Figures& f : lines) {
            // One day's rent: the rounded quantity times the rounded rate, kept unrounded.
            const double oneDay = f.qty * f.rate;
            if (kept.contains(f.id))
                Database::run(update, {f.code, lessor, unit, day, f.qty, f.rate, f.deposit, oneDay, f.id, number});
            else
                Database::run(insert, {f.code, saved.number, lessor, unit, day, f.qty, f.rate, f.deposit, oneDay});
            ++saved.lines;
        }
        tx.commit();
        return RentalOutcome::success({}, saved);
    });
}

RentalOutcome RentalBook::removeVoucher(qint64 number)
{
    return guarded<RentalSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (!takenByLine(db, kLinesOfRental, {number}).isEmpty())
            return RentalOutcome::refused(voucherReturnedMessage());
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM ZLBIAO WHERE DJBH = ?"), {number});
        const int deleted = q.numRowsAffected();
        tx.commit();
        return RentalOutcome::success({}, {number, deleted});
    });
}

Outcome<std::vector<RentalListRow>> RentalBook::vouchers()
{
    return readRows<RentalListRow>(
        session_.DbConnection,
        QStringLiteral("SELECT B.GYSBH, G.MC, B.LLDWBH, W.MC, B.ZLRQ, B.DJBH FROM (ZLBIAO B INNER JOIN GYS G "
                       "ON B.GYSBH = G.BH) INNER JOIN LLDW W ON B.LLDWBH = W.BH "
                       "GROUP BY B.DJBH, B.ZLRQ, B.GYSBH, G.MC, B.LLDWBH, W.MC ORDER BY B.DJBH, B.ZLRQ, B.GYSBH, B.LLDWBH"),
        {}, listRow);
}

Outcome<std::vector<RentalLine>> RentalBook::voucherLines(qint64 number)
{
    return readRows<RentalLine>(
        session_.DbConnection,
        QStringLiteral("SELECT B.ID, B.CLBH, C.CLMC, C.CLGG, C.JZDW, B.ZLSL, B.DJ, B.YAJIN, B.JE "
                       "FROM ((ZLBIAO B INNER JOIN CLJBXXB C ON B.CLBH = C.CLBH) INNER JOIN GYS G ON B.GYSBH = G.BH) "
                       "INNER JOIN LLDW W ON B.LLDWBH = W.BH WHERE B.DJBH = ? ORDER BY B.ID"),
        {number}, [](const Row& r) {
            return RentalLine{r.at(0).toLongLong(), trimmed(r.at(1)), trimmed(r.at(2)), trimmed(r.at(3)),
                              trimmed(r.at(4)),     r.at(5).toDouble(), r.at(6).toDouble(), r.at(7).toDouble(),
                              r.at(8).toDouble()};
        });
}

Outcome<RentalReturnSheet> RentalBook::linesForReturn(qint64 number, const QDate& today)
{
    return guarded<RentalReturnSheet>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        const auto rows = db.rows(
            QStringLiteral("SELECT B.ID, B.CLBH, %1 "
                           "FROM ((ZLBIAO B INNER JOIN CLJBXXB C ON B.CLBH = C.CLBH) INNER JOIN GYS G ON B.GYSBH = G.BH) "
                           "INNER JOIN LLDW W ON B.LLDWBH = W.BH WHERE B.DJBH = ? ORDER BY B.ID")
                .arg(kSheetColumns.arg(QStringLiteral("B.DJ"), QStringLiteral("B"))),
            {number});
        if (rows.empty())
            return Outcome<RentalReturnSheet>::refused(noRentalMessage());
        const QHash<qint64, Taken> taken = takenByLine(db, kLinesOfRental, {number});
        tx.commit();

        RentalReturnSheet sheet = returnSheet(rows, taken, today);
        sheet.rentalNumber = number;
        sheet.days = dateFromColumn(rows.front().at(9)).daysTo(today);
        return Outcome<RentalReturnSheet>::success({}, sheet);
    });
}

RentalOutcome RentalBook::saveReturn(const RentalReturnInput& input) { return writeReturn(0, input, false); }

RentalOutcome RentalBook::replaceReturn(qint64 number, const RentalReturnInput& input)
{
    if (number <= 0)
        return RentalOutcome::refused(noRentalMessage());
    return writeReturn(number, input, true);
}

RentalOutcome RentalBook::writeReturn(qint64 number, const RentalReturnInput& input, bool replacing)
{
    if (input.rentalNumber <= 0)
        return RentalOutcome::refused(noRentalMessage());
    const QDate date = parseDate(input.dateText);
    if (!date.isValid())
        return RentalOutcome::failed(QStringLiteral("还租日期无效：%1").arg(input.dateText));

    std::vector<ReturnFigures> lines;
    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        const int row = int(i) + 1;
        const TypedNumber qty = parseTypedNumber(input.lines[i].qtyText, returnQtyField(), row);
        const TypedNumber amount = parseTypedNumber(input.lines[i].amountText, returnAmountField(), row);
        if (!qty.ok)
            return RentalOutcome::refused(qty.message);
        if (!amount.ok)
            return RentalOutcome::refused(amount.message);
        lines.push_back({row, input.lines[i].rentalLineId, session_.roundQty(qty.value), session_.roundMoney(amount.value)});
    }

    return guarded<RentalSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: what other returns took is read and the rows written with no writer between.
        Transaction tx(db);
        RentalSaved saved;
        saved.number = replacing ? number : nextNumber(db, kReturnTable, kNumber);

        QHash<qint64, RentedLine> rental;
        for (const Row& r : db.rows(QStringLiteral("SELECT ID, CLBH, ZLSL, DJ, ZLRQ, GYSBH, LLDWBH FROM ZLBIAO WHERE DJBH = ?"),
                                    {input.rentalNumber}))
            rental.insert(r.at(0).toLongLong(), {trimmed(r.at(1)), r.at(2).toDouble(), r.at(3).toDouble(),
                                                 dateFromColumn(r.at(4)), trimmed(r.at(5)), trimmed(r.at(6))});
        if (rental.isEmpty())
            return RentalOutcome::refused(noRentalMessage());
        // What every other return voucher took back of each line.
        QHash<qint64, double> others;
        for (const Row& r : db.rows(QStringLiteral("SELECT ZLID, sum(HZSL) FROM ZLHZ WHERE ZLID IN (%1) AND DJBH <> ? "
                                                   "GROUP BY ZLID")
                                        .arg(kLinesOfRental),
                                    {input.rentalNumber, saved.number}))
            others.insert(r.at(0).toLongLong(), r.at(1).toDouble());

        if (const QString refusal = returnRefusal(session_, rental, others, date, input.lessorCode, input.unitCode, lines);
            !refusal.isEmpty())
            return RentalOutcome::refused(refusal);

        if (replacing)
            db.exec(QStringLiteral("DELETE FROM ZLHZ WHERE DJBH = ?"), {number});
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO ZLHZ (CLBH, DJBH, ZLDJBH, GYSBH, LLDWBH, HZRQ, HZSL, DJ, "
                                                     "ZLID, HZJE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString day = dateText(date);
        for (const ReturnFigures& f : lines) {
            const RentedLine& line = rental[f.line];
            Database::run(insert, {line.code, saved.number, input.rentalNumber, input.lessorCode.trimmed(),
                                   input.unitCode.trimmed(), day, f.qty, line.rate, f.line, f.amount});
            ++saved.lines;
        }
        tx.commit();
        return RentalOutcome::success({}, saved);
    });
}

RentalOutcome RentalBook::removeReturn(qint64 number)
{
    if (number <= 0)
        return RentalOutcome::refused(noRentalMessage());
    return guarded<RentalSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM ZLHZ WHERE DJBH = ?"), {number});
        const int deleted = q.numRowsAffected();
        tx.commit();
        return RentalOutcome::success({}, {number, deleted});
    });
}

Outcome<std::vector<RentalListRow>> RentalBook::returns()
{
    return readRows<RentalListRow>(
        session_.DbConnection,
        QStringLiteral("SELECT G.BH, G.MC, W.BH, W.MC, Z.HZRQ, Z.DJBH FROM (ZLHZ Z INNER JOIN GYS G ON Z.GYSBH = G.BH) "
                       "INNER JOIN LLDW W ON Z.LLDWBH = W.BH GROUP BY W.BH, G.BH, G.MC, W.MC, Z.HZRQ, Z.DJBH "
                       "ORDER BY Z.DJBH, Z.HZRQ, G.BH, W.BH"),
        {}, listRow);
}

Outcome<RentalReturnSheet> RentalBook::returnLines(qint64 number, const QDate& today)
{
    return guarded<RentalReturnSheet>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        const auto rows = db.rows(
            QStringLiteral("SELECT Z.ZLID, Z.CLBH, %1, Z.ZLDJBH, Z.HZRQ, Z.HZSL, Z.HZJE "
                           "FROM (((ZLHZ Z INNER JOIN CLJBXXB C ON Z.CLBH = C.CLBH) INNER JOIN GYS G ON Z.GYSBH = G.BH) "
                           "INNER JOIN LLDW W ON Z.LLDWBH = W.BH) INNER JOIN ZLBIAO B ON Z.ZLID = B.ID "
                           "WHERE Z.DJBH = ? ORDER BY Z.ID")
                .arg(kSheetColumns.arg(QStringLiteral("Z.DJ"), QStringLiteral("Z"))),
            {number});
        if (rows.empty())
            return Outcome<RentalReturnSheet>::refused(noRentalMessage());
        const QHash<qint64, Taken> taken = takenByLine(db, kLinesOfReturn, {number});
        tx.commit();

        RentalReturnSheet sheet = returnSheet(rows, taken, today);
        const Row& first = rows.front();
        sheet.returnNumber = number;
        sheet.rentalNumber = first.at(14).toLongLong();
        const QDate returned = dateFromColumn(first.at(15));
        sheet.returnDate = dateText(returned);
        sheet.days = dateFromColumn(first.at(9)).daysTo(returned);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            RentalReturnLine& line = sheet.lines[i];
            line.returnedQty = rows[i].at(16).toDouble();
            line.returnedAmount = rows[i].at(17).toDouble();
            // Everything the other return rows of the line took, this row's own left in.
            line.remaining += line.returnedQty;
            line.due += line.returnedAmount;
        }
        return Outcome<RentalReturnSheet>::success({}, sheet);
    });
}

Outcome<std::vector<RentalListRow>> RentalBook::findVouchers(const RentalCondition& condition)
{
    QString where;
    QVariant value;
    if (!condition.numberText.trimmed().isEmpty()) {
        const TypedNumber n = parseTypedNumber(condition.numberText, {QStringLiteral("租赁单据编号")});
        if (!n.ok || n.value != std::floor(n.value))
            return Outcome<std::vector<RentalListRow>>::success();
        where = QStringLiteral("B.DJBH = ?");
        value = qint64(n.value);
    } else if (!condition.dateText.trimmed().isEmpty()) {
        const QDate d = parseDate(condition.dateText.trimmed());
        if (!d.isValid())
            return Outcome<std::vector<RentalListRow>>::success();
        where = QStringLiteral("B.ZLRQ = ?");
        value = dateText(d);
    } else if (!condition.lessorName.trimmed().isEmpty()) {
        where = QStringLiteral("B.GYSBH = ?");
        value = condition.lessorCode;
    } else if (!condition.unitName.trimmed().isEmpty()) {
        where = QStringLiteral("B.LLDWBH = ?");
        value = condition.unitCode;
    } else {
        return Outcome<std::vector<RentalListRow>>::success();
    }
    // A name that matches no entry leaves its code empty, and an empty code selects nothing.
    if (value.toString().isEmpty())
        return Outcome<std::vector<RentalListRow>>::success();
    // The lessor may be gone from the register (its name then empty); the unit may not.
    return readRows<RentalListRow>(
        session_.DbConnection,
        QStringLiteral("SELECT B.GYSBH, G.MC, B.LLDWBH, W.MC, B.ZLRQ, B.DJBH FROM (ZLBIAO B LEFT JOIN GYS G "
                       "ON B.GYSBH = G.BH) INNER JOIN LLDW W ON B.LLDWBH = W.BH WHERE %1 "
                       "GROUP BY B.DJBH, B.ZLRQ, B.GYSBH, G.MC, B.LLDWBH, W.MC ORDER BY B.DJBH, B.ZLRQ, B.GYSBH, B.LLDWBH")
            .arg(where),
        {value}, listRow);
}

Outcome<std::vector<RentalNumberDate>> RentalBook::numbersAndDates()
{
    return readRows<RentalNumberDate>(session_.DbConnection,
                                      QStringLiteral("SELECT DJBH, ZLRQ FROM ZLBIAO GROUP BY DJBH, ZLRQ ORDER BY DJBH, ZLRQ"), {},
                                      [](const Row& r) {
                                          return RentalNumberDate{r.at(0).toLongLong(), dateText(dateFromColumn(r.at(1)))};
                                      });
}

} // namespace morvane
