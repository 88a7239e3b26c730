/*
 * Keeps rental vouchers, the ZLBIAO lines sharing a DJBH, and return vouchers, the ZLHZ rows
 * sharing a DJBH that each point through ZLID at a rental line, with the lists and sheets the
 * windows show. writeVoucher and writeReturn parse and round the typed figures first, then in one
 * transaction draw the number, check the rules against what is stored and write the rows.
 * returnRefusal is the rule a return must meet: writeReturn applies it to the return being
 * written, and writeVoucher applies it through storedReturnsRefusal to every stored return when a
 * voucher's date, lessor or unit changes. The sheets pair a voucher's lines with takenByLine's
 * sums.
 */
#include "payables/RentalBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace morvane {

namespace {

// The tables and number column that nextNumber draws voucher numbers from.
const QString kRentalTable = QStringLiteral("ZLBIAO");
const QString kReturnTable = QStringLiteral("ZLHZ");
const QString kNumber = QStringLiteral("DJBH");

// A row of the voucher or return list: the lessor's and unit's code and name, the date and the
// voucher number, each under the columns given.
RowShape<RentalListRow> listShape(const QString& lessorCode, const QString& unitCode, const QString& date,
                                  const QString& number)
{
    // One shape for both lists; only the aliased columns of lessor code, unit code, date and
    // number differ.
    RowShape<RentalListRow> s;
    s.trimmed(lessorCode, &RentalListRow::lessorCode)
        .trimmed(QStringLiteral("G.MC"), &RentalListRow::lessorName)
        .trimmed(unitCode, &RentalListRow::unitCode)
        .trimmed(QStringLiteral("W.MC"), &RentalListRow::unitName)
        .dateText(date, &RentalListRow::date)
        .integer(number, &RentalListRow::number);
    return s;
}

const RowShape<RentalListRow>& rentalListRow()
{
    // Rental list columns under B, the lessor and unit codes taken from the line itself.
    static const RowShape<RentalListRow> shape =
        listShape(QStringLiteral("B.GYSBH"), QStringLiteral("B.LLDWBH"), QStringLiteral("B.ZLRQ"), QStringLiteral("B.DJBH"));
    return shape;
}

const RowShape<RentalListRow>& returnListRow()
{
    // Return list columns, the lessor and unit codes taken from the joined registers G and W.
    static const RowShape<RentalListRow> shape =
        listShape(QStringLiteral("G.BH"), QStringLiteral("W.BH"), QStringLiteral("Z.HZRQ"), QStringLiteral("Z.DJBH"));
    return shape;
}

Outcome<std::vector<RentalListRow>> readList(Database& db, const RowShape<RentalListRow>& shape, const QString& sql,
                                             const QVariantList& values = {})
{
    // Each row is read by the shape passed in.
    return readRows<RentalListRow>(db, sql, values, [&shape](const Row& r) { return shape.read(r); });
}

// The rent of a line up to a day: one day's rent times the days elapsed, a rental of that very
// day counting as one day.
double rentUpTo(double oneDay, qint64 days) { return days == 0 ? oneDay : oneDay * double(days); }

// What the returns of each line took back, summed once for all the lines a statement names.
struct Taken {
    // any is set for every line the sums name; the default Taken of a line without returns gives
    // zeros.
    double qty = 0, amount = 0;
    bool any = false;
};

// What the returns took of one rental line, summed.
struct LineSums {
    qint64 line = 0;
    double qty = 0, amount = 0;
};

// The sums of the return rows meeting `where`, by line.
std::vector<LineSums> sumsByLine(Database& db, const QString& where, const QVariantList& values)
{
    // The column texts must match the GROUP BY ZLID statement built below, so each row read is one
    // line with its sums.
    static const RowShape<LineSums> lineSums = RowShape<LineSums>()
        .integer(QStringLiteral("ZLID"), &LineSums::line).real(QStringLiteral("sum(HZSL)"), &LineSums::qty)
        .real(QStringLiteral("sum(HZJE)"), &LineSums::amount);
    // where is spliced in as text, and values bind its placeholders in order.
    return lineSums.readAll(db, QStringLiteral("SELECT %1 FROM ZLHZ WHERE %2 GROUP BY ZLID").arg(lineSums.columns(), where),
                              values);
}

// linesOf is a subquery answering line ids; the sums take every return row of those lines,
// whichever return voucher holds it.
QHash<qint64, Taken> takenByLine(Database& db, const QString& linesOf, const QVariantList& values)
{
    QHash<qint64, Taken> out;
    for (const LineSums& t : sumsByLine(db, QStringLiteral("ZLID IN (%1)").arg(linesOf), values))
        out.insert(t.line, {t.qty, t.amount, true});
    return out;
}

// Lines of a rental voucher, and lines a return voucher touched; both take the voucher number as
// their one value.
const QString kLinesOfRental = QStringLiteral("SELECT ID FROM ZLBIAO WHERE DJBH = ?");
const QString kLinesOfReturn = QStringLiteral("SELECT ZLID FROM ZLHZ WHERE DJBH = ?");

// A row of a return sheet: a rental line with its rent a day and date and the lessor's and
// unit's code and name; a stored return's row adds its voucher, date and figures.
struct SheetRow {
    RentalReturnLine line;
    double oneDay = 0; // B.JE
    QDate rented;      // B.ZLRQ
    QString lessorCode, lessorName, unitCode, unitName;
    qint64 rentalNumber = 0;
    QDate returned;
};

// `line` is the alias whose ID, code and price the line takes (the rental line B, or the
// return row Z), `party` the one whose lessor and unit it shows.
RowShape<SheetRow> sheetShape(const QString& id, const QString& line, const QString& party, bool returnRow)
{
    // For a return sheet the line alias is Z, so code and rate come from the return row, while the
    // rented quantity, deposit, one day's rent and rental date always come from B.
    RowShape<SheetRow> s;
    s.with(id, [](SheetRow& r, const QVariant& v) { r.line.rentalLineId = v.toLongLong(); })
        .with(line + QStringLiteral(".CLBH"), [](SheetRow& r, const QVariant& v) { r.line.code = v.toString().trimmed(); })
        .with(QStringLiteral("C.CLMC"), [](SheetRow& r, const QVariant& v) { r.line.name = v.toString().trimmed(); })
        .with(QStringLiteral("C.CLGG"), [](SheetRow& r, const QVariant& v) { r.line.spec = v.toString().trimmed(); })
        .with(QStringLiteral("C.JZDW"), [](SheetRow& r, const QVariant& v) { r.line.unit = v.toString().trimmed(); })
        .with(QStringLiteral("B.ZLSL"), [](SheetRow& r, const QVariant& v) { r.line.rentedQty = v.toDouble(); })
        .with(line + QStringLiteral(".DJ"), [](SheetRow& r, const QVariant& v) { r.line.rate = v.toDouble(); })
        .with(QStringLiteral("B.YAJIN"), [](SheetRow& r, const QVariant& v) { r.line.deposit = v.toDouble(); })
        .real(QStringLiteral("B.JE"), &SheetRow::oneDay)
        .date(QStringLiteral("B.ZLRQ"), &SheetRow::rented)
        .trimmed(party + QStringLiteral(".GYSBH"), &SheetRow::lessorCode)
        .trimmed(QStringLiteral("G.MC"), &SheetRow::lessorName)
        .trimmed(party + QStringLiteral(".LLDWBH"), &SheetRow::unitCode)
        .trimmed(QStringLiteral("W.MC"), &SheetRow::unitName);
    // The Z-only columns are added just for the return sheet, whose query joins Z.
    if (returnRow)
        s.integer(QStringLiteral("Z.ZLDJBH"), &SheetRow::rentalNumber)
            .date(QStringLiteral("Z.HZRQ"), &SheetRow::returned)
            .with(QStringLiteral("Z.HZSL"), [](SheetRow& r, const QVariant& v) { r.line.returnedQty = v.toDouble(); })
            .with(QStringLiteral("Z.HZJE"), [](SheetRow& r, const QVariant& v) { r.line.returnedAmount = v.toDouble(); });
    return s;
}

const RowShape<SheetRow>& rentalSheetRow()
{
    static const RowShape<SheetRow> shape =
        sheetShape(QStringLiteral("B.ID"), QStringLiteral("B"), QStringLiteral("B"), false);
    return shape;
}

const RowShape<SheetRow>& returnSheetRow()
{
    static const RowShape<SheetRow> shape =
        sheetShape(QStringLiteral("Z.ZLID"), QStringLiteral("Z"), QStringLiteral("Z"), true);
    return shape;
}

// A return sheet from such rows: the header from the first, each line with what the other
// returns left of it, and the rent due up to `today` less what they took.
RentalReturnSheet returnSheet(const std::vector<SheetRow>& rows, const QHash<qint64, Taken>& taken, const QDate& today)
{
    // Callers refuse empty rows first, since the header is read from rows.front().
    RentalReturnSheet sheet;
    const SheetRow& first = rows.front();
    sheet.lessorCode = first.lessorCode;
    sheet.lessorName = first.lessorName;
    sheet.unitCode = first.unitCode;
    sheet.unitName = first.unitName;
    sheet.rentalDate = dateText(first.rented);
    for (const SheetRow& r : rows) {
        RentalReturnLine line = r.line;
        // The returned figures are cleared here; returnLines puts back its own afterwards.
        line.returnedQty = 0;
        line.returnedAmount = 0;
        const Taken t = taken.value(line.rentalLineId);
        // Rented less all returns taken: 10 rented with 3 back leaves 7.
        line.remaining = line.rentedQty - t.qty;
        // One day's rent times the days since rental, less the returned amounts: 20 a day for 5
        // days is 100, less 30 taken back gives 70.
        line.due = rentUpTo(r.oneDay, r.rented.daysTo(today)) - t.amount;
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
    qint64 id = 0;        // ZLBIAO.ID
};

// A line of a return: its grid row, the rental line it gives back, the quantity and amount.
struct ReturnFigures {
    int row = 0;
    qint64 line = 0;
    double qty = 0, amount = 0;
};

// A stored return row as the return rule reads it again.
struct StoredRentalReturn {
    qint64 number = 0; // its return voucher
    ReturnFigures figures;
    QDate date;
    QString lessor, unit;
};

const RowShape<StoredRentalReturn>& storedRentalReturn()
{
    static const RowShape<StoredRentalReturn> shape = RowShape<StoredRentalReturn>()
        .integer(QStringLiteral("DJBH"), &StoredRentalReturn::number)
        .with(QStringLiteral("ZLID"), [](StoredRentalReturn& r, const QVariant& v) { r.figures.line = v.toLongLong(); })
        .with(QStringLiteral("HZSL"), [](StoredRentalReturn& r, const QVariant& v) { r.figures.qty = v.toDouble(); })
        .with(QStringLiteral("HZJE"), [](StoredRentalReturn& r, const QVariant& v) { r.figures.amount = v.toDouble(); })
        .date(QStringLiteral("HZRQ"), &StoredRentalReturn::date)
        .trimmed(QStringLiteral("GYSBH"), &StoredRentalReturn::lessor)
        .trimmed(QStringLiteral("LLDWBH"), &StoredRentalReturn::unit);
    return shape;
}

// The one rule every return meets against its rental voucher's lines, as they stand or as a
// change of the voucher would leave them: `others` holds what the other returns took of each
// line. Empty when the return passes, else the first refusal.
QString returnRefusal(Session& session, const QHash<qint64, RentedLine>& rental, const QHash<qint64, double>& others,
                      const QDate& date, const QString& lessor, const QString& unit, const std::vector<ReturnFigures>& lines)
{
    // Summed over the rows of this return, so two rows on one line are checked together.
    QHash<qint64, double> thisReturn;
    for (const ReturnFigures& f : lines) {
        const auto line = rental.constFind(f.line);
        // A row naming a line outside the voucher is refused.
        if (line == rental.constEnd())
            return RentalBook::noRentalMessage();
        // The line's lessor and unit are stored trimmed by its shape and compared with the
        // return's trimmed.
        if (line->lessor != lessor.trimmed() || line->unit != unit.trimmed())
            return RentalBook::partiesMessage();
        // A return on the rental date itself passes.
        if (date < line->date)
            return RentalBook::returnBeforeRentalMessage();
        // Example: 10 rented, 6 back on other returns and 5 now make 11, more than 10, and this
        // row is named.
        thisReturn[f.line] += f.qty;
        // Compared as stored: both sides through the quantity pattern.
        if (session.roundQty(others.value(f.line) + thisReturn.value(f.line)) > session.roundQty(line->qty))
            return RentalBook::overReturnMessage(f.row);
    }
    // An empty text means every row passed.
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
    // A QMap checks the returns in number order, so the refusal named is that of the lowest number
    // that fails.
    QMap<qint64, Stored> returns; // by return number
    QHash<qint64, double> takenOfLine;
    // All return rows on the voucher's lines, ordered so each return's rows keep their stored
    // order.
    for (const StoredRentalReturn& r : storedRentalReturn().readAll(
             session.DbConnection,
             QStringLiteral("SELECT %1 FROM ZLHZ WHERE ZLID IN (%2) ORDER BY DJBH, ID").arg(storedRentalReturn().columns(), kLinesOfRental),
             {voucher})) {
        Stored& back = returns[r.number];
        // The first row read of a number gives its date, lessor and unit.
        if (back.lines.empty())
            back = {r.date, r.lessor, r.unit, {}};
        ReturnFigures f = r.figures;
        // One-based row within its return, as the over-return message names it.
        f.row = int(back.lines.size()) + 1;
        back.lines.push_back(f);
        takenOfLine[f.line] += f.qty;
    }
    for (auto it = returns.constBegin(); it != returns.constEnd(); ++it) {
        // Totals less this return's own quantities, so it is checked as though only the other
        // returns stood.
        QHash<qint64, double> others = takenOfLine;
        for (const ReturnFigures& f : it->lines)
            others[f.line] -= f.qty;
        // Checked against after, the lines as the change would leave them, not as stored.
        const QString refusal = returnRefusal(session, after, others, it->date, it->lessor, it->unit, it->lines);
        if (!refusal.isEmpty())
            return RentalBook::changeRefusedByReturnMessage(it.key(), refusal);
    }
    return {};
}

const RowShape<RentalParty>& partyRow()
{
    static const RowShape<RentalParty> shape = RowShape<RentalParty>()
        .trimmed(QStringLiteral("BH"), &RentalParty::code).trimmed(QStringLiteral("MC"), &RentalParty::name);
    return shape;
}

Outcome<std::vector<RentalParty>> parties(Database& db, const QString& table)
{
    // The register name is spliced into the statement; only GYS and LLDW are passed here.
    return readRows<RentalParty>(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY BH").arg(partyRow().columns(), table), {},
                                 [](const Row& r) { return partyRow().read(r); });
}

// A stored line of a voucher being written again.
struct StoredRentalLine {
    qint64 id = 0;
    QString code;
    QDate date;
    QString lessor, unit;
};

const RowShape<StoredRentalLine>& storedRentalLine()
{
    static const RowShape<StoredRentalLine> shape = RowShape<StoredRentalLine>()
        .integer(QStringLiteral("ID"), &StoredRentalLine::id).trimmed(QStringLiteral("CLBH"), &StoredRentalLine::code)
        .date(QStringLiteral("ZLRQ"), &StoredRentalLine::date)
        .trimmed(QStringLiteral("GYSBH"), &StoredRentalLine::lessor)
        .trimmed(QStringLiteral("LLDWBH"), &StoredRentalLine::unit);
    return shape;
}

const RowShape<RentalNumberDate>& numberDateRow()
{
    static const RowShape<RentalNumberDate> shape = RowShape<RentalNumberDate>()
        .integer(QStringLiteral("DJBH"), &RentalNumberDate::number)
        .dateText(QStringLiteral("ZLRQ"), &RentalNumberDate::date);
    return shape;
}

} // namespace

Outcome<std::vector<RentalParty>> RentalBook::lessors() { return parties(session_.DbConnection, QStringLiteral("GYS")); }

Outcome<std::vector<RentalParty>> RentalBook::units() { return parties(session_.DbConnection, QStringLiteral("LLDW")); }

// Only proposes: saveVoucher draws its own number inside its transaction, so the number saved may
// differ from the one shown.
Outcome<qint64> RentalBook::proposeVoucherNumber()
{
    return guarded<qint64>([&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, kRentalTable, kNumber)); });
}

Outcome<qint64> RentalBook::proposeReturnNumber()
{
    return guarded<qint64>([&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, kReturnTable, kNumber)); });
}

// A new voucher: no number given, one drawn when it is written.
RentalOutcome RentalBook::saveVoucher(const RentalInput& input) { return writeVoucher(0, input, false); }

RentalOutcome RentalBook::replaceVoucher(qint64 number, const RentalInput& input)
{
    // A replacement needs the stored voucher's number.
    if (number <= 0)
        return RentalOutcome::refused(noNumberMessage());
    return writeVoucher(number, input, true);
}

RentalOutcome RentalBook::writeVoucher(qint64 number, const RentalInput& input, bool replacing)
{
    // These checks come before any database work; a code counts as given only when it is not
    // blank.
    if (input.lessorCode.trimmed().isEmpty())
        return RentalOutcome::refused(noLessorMessage());
    if (input.unitCode.trimmed().isEmpty())
        return RentalOutcome::refused(noUnitMessage());
    // An unreadable date fails rather than being refused.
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
        // Row numbers keep grid positions even when blank rows are skipped, so a message names the
        // row as seen: a blank row 2 leaves row 3 numbered 3.
        const int row = int(i) + 1;
        // A row without a material carries nothing to rent.
        if (line.code.trimmed().isEmpty())
            continue;
        const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), row);
        const TypedNumber rate = parseTypedNumber(line.rateText, rateField(), row);
        const TypedNumber deposit = parseTypedNumber(line.depositText, depositField(), row);
        // The first failing figure is refused, in the order quantity, rate, deposit.
        for (const TypedNumber* n : {&qty, &rate, &deposit})
            if (!n->ok)
                return RentalOutcome::refused(n->message);
        // Figures are rounded before any check or write, so the checks see what would be stored.
        lines.push_back({row, line.id, line.code.trimmed(), session_.roundQty(qty.value), session_.roundMoney(rate.value),
                         session_.roundMoney(deposit.value)});
    }

    return guarded<RentalSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: the number, the returns checked and the lines written see no other writer.
        Transaction tx(db);
        RentalSaved saved;
        // A replacement keeps its number; a new voucher draws one inside the transaction.
        saved.number = replacing ? number : nextNumber(db, kRentalTable, kNumber);

        QHash<qint64, StoredRentalLine> stored;
        QHash<qint64, Taken> taken;
        // For a new voucher stored and taken stay empty, so every check below passes and every
        // line is inserted.
        if (replacing) {
            for (const StoredRentalLine& l : storedRentalLine().readAll(
                     db, QStringLiteral("SELECT %1 FROM ZLBIAO WHERE DJBH = ?").arg(storedRentalLine().columns()), {number}))
                stored.insert(l.id, l);
            taken = takenByLine(db, kLinesOfRental, {number});
        }
        const QString lessor = input.lessorCode.trimmed();
        const QString unit = input.unitCode.trimmed();

        QSet<qint64> kept;
        // An input line keeps its row only when its id is among the voucher's stored lines; any
        // other id is written as a new line.
        for (const Figures& f : lines) {
            if (!stored.contains(f.id))
                continue;
            kept.insert(f.id);
            // A line given back in part keeps its material and at least what came back.
            const auto t = taken.constFind(f.id);
            // Example: 4 pieces back and a new quantity of 3 is refused, as is a changed material.
            if (t != taken.constEnd() &&
                (stored.value(f.id).code != f.code || f.qty < session_.roundQty(t->qty)))
                return RentalOutcome::refused(lineReturnedMessage(f.row));
        }
        // A stored line dropped from the voucher is refused once anything of it came back.
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            if (!kept.contains(it.key()) && taken.contains(it.key()))
                return RentalOutcome::refused(voucherReturnedMessage());
        // A new date, lessor or unit must leave every stored return one that could be made anew.
        bool headerChanged = false;
        // Compared with the trimmed input header and parsed date; one differing stored line is
        // enough.
        for (const StoredRentalLine& s : stored)
            headerChanged = headerChanged || s.date != date || s.lessor != lessor || s.unit != unit;
        // after holds only the kept lines, with their new figures and header.
        if (headerChanged && !taken.isEmpty()) {
            QHash<qint64, RentedLine> after;
            for (const Figures& f : lines)
                if (kept.contains(f.id))
                    after.insert(f.id, {f.code, f.qty, f.rate, date, lessor, unit, f.id});
            if (const QString refusal = storedReturnsRefusal(session_, number, after); !refusal.isEmpty())
                return RentalOutcome::refused(refusal);
        }

        // Unkept stored lines are deleted; the DJBH condition keeps the delete inside this
        // voucher.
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
            // Kept lines are updated in place, keeping their ids and so the ZLID links of their
            // returns; the rest are inserted under saved.number.
            if (kept.contains(f.id))
                Database::run(update, {f.code, lessor, unit, day, f.qty, f.rate, f.deposit, oneDay, f.id, number});
            else
                Database::run(insert, {f.code, saved.number, lessor, unit, day, f.qty, f.rate, f.deposit, oneDay});
            // Counts every line written, updated or inserted.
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
        // Any return on any of its lines refuses the whole delete.
        if (!takenByLine(db, kLinesOfRental, {number}).isEmpty())
            return RentalOutcome::refused(voucherReturnedMessage());
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM ZLBIAO WHERE DJBH = ?"), {number});
        // A number matching no voucher deletes nothing and still succeeds with a count of 0.
        const int deleted = q.numRowsAffected();
        tx.commit();
        return RentalOutcome::success({}, {number, deleted});
    });
}

Outcome<std::vector<RentalListRow>> RentalBook::vouchers()
{
    // Inner joins drop vouchers whose lessor or unit is missing from its register; grouped to one
    // row per number, date, lessor and unit.
    return readList(session_.DbConnection, rentalListRow(),
                    QStringLiteral("SELECT %1 FROM (ZLBIAO B INNER JOIN GYS G ON B.GYSBH = G.BH) INNER JOIN LLDW W "
                                   "ON B.LLDWBH = W.BH GROUP BY B.DJBH, B.ZLRQ, B.GYSBH, G.MC, B.LLDWBH, W.MC "
                                   "ORDER BY B.DJBH, B.ZLRQ, B.GYSBH, B.LLDWBH")
                        .arg(rentalListRow().columns()));
}

Outcome<std::vector<RentalLine>> RentalBook::voucherLines(qint64 number)
{
    // A line of the rental window under B, its material under C.
    static const RowShape<RentalLine> rentalLineRow = RowShape<RentalLine>()
        .integer(QStringLiteral("B.ID"), &RentalLine::id).trimmed(QStringLiteral("B.CLBH"), &RentalLine::code)
        .trimmed(QStringLiteral("C.CLMC"), &RentalLine::name).trimmed(QStringLiteral("C.CLGG"), &RentalLine::spec)
        .trimmed(QStringLiteral("C.JZDW"), &RentalLine::unit).real(QStringLiteral("B.ZLSL"), &RentalLine::qty)
        .real(QStringLiteral("B.DJ"), &RentalLine::rate).real(QStringLiteral("B.YAJIN"), &RentalLine::deposit)
        .real(QStringLiteral("B.JE"), &RentalLine::amount);
    // The inner joins leave out lines whose material, lessor or unit is not registered.
    return readRows<RentalLine>(
        session_.DbConnection,
        QStringLiteral("SELECT %1 FROM ((ZLBIAO B INNER JOIN CLJBXXB C ON B.CLBH = C.CLBH) INNER JOIN GYS G ON B.GYSBH = G.BH) "
                       "INNER JOIN LLDW W ON B.LLDWBH = W.BH WHERE B.DJBH = ? ORDER BY B.ID")
            .arg(rentalLineRow.columns()),
        {number}, [](const Row& r) { return rentalLineRow.read(r); });
}

Outcome<RentalReturnSheet> RentalBook::linesForReturn(qint64 number, const QDate& today)
{
    return guarded<RentalReturnSheet>([&] {
        Database& db = session_.DbConnection;
        // Deferred: the lines and their sums are read within one transaction that takes no write
        // lock at its start.
        Transaction tx(db, Transaction::Deferred);
        const std::vector<SheetRow> rows = rentalSheetRow().readAll(
            db,
            QStringLiteral("SELECT %1 FROM ((ZLBIAO B INNER JOIN CLJBXXB C ON B.CLBH = C.CLBH) INNER JOIN GYS G "
                           "ON B.GYSBH = G.BH) INNER JOIN LLDW W ON B.LLDWBH = W.BH WHERE B.DJBH = ? ORDER BY B.ID")
                .arg(rentalSheetRow().columns()),
            {number});
        // A voucher with no line joined to all three registers refuses the sheet.
        if (rows.empty())
            return Outcome<RentalReturnSheet>::refused(noRentalMessage());
        const QHash<qint64, Taken> taken = takenByLine(db, kLinesOfRental, {number});
        tx.commit();

        // The sums cover every return of the lines, so each line shows what is left after all of
        // them.
        RentalReturnSheet sheet = returnSheet(rows, taken, today);
        sheet.rentalNumber = number;
        // Days from the first row's rental date to today; a rental made today gives 0.
        sheet.days = rows.front().rented.daysTo(today);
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
    static const RowShape<RentedLine> rentedLine = RowShape<RentedLine>()
        .trimmed(QStringLiteral("CLBH"), &RentedLine::code).real(QStringLiteral("ZLSL"), &RentedLine::qty)
        .real(QStringLiteral("DJ"), &RentedLine::rate).date(QStringLiteral("ZLRQ"), &RentedLine::date)
        .trimmed(QStringLiteral("GYSBH"), &RentedLine::lessor).trimmed(QStringLiteral("LLDWBH"), &RentedLine::unit)
        .integer(QStringLiteral("ID"), &RentedLine::id);
    // The rental voucher must be named before anything is parsed.
    if (input.rentalNumber <= 0)
        return RentalOutcome::refused(noRentalMessage());
    const QDate date = parseDate(input.dateText);
    if (!date.isValid())
        return RentalOutcome::failed(QStringLiteral("还租日期无效：%1").arg(input.dateText));

    std::vector<ReturnFigures> lines;
    for (std::size_t i = 0; i < input.lines.size(); ++i) {
        const int row = int(i) + 1;
        // Every grid row is parsed, none skipped, unlike the blank rows of a voucher.
        const TypedNumber qty = parseTypedNumber(input.lines[i].qtyText, returnQtyField(), row);
        const TypedNumber amount = parseTypedNumber(input.lines[i].amountText, returnAmountField(), row);
        if (!qty.ok)
            return RentalOutcome::refused(qty.message);
        if (!amount.ok)
            return RentalOutcome::refused(amount.message);
        // Rounded before the checks, like the stored figures they are compared with.
        lines.push_back({row, input.lines[i].rentalLineId, session_.roundQty(qty.value), session_.roundMoney(amount.value)});
    }

    return guarded<RentalSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: what other returns took is read and the rows written with no writer between.
        Transaction tx(db);
        RentalSaved saved;
        // A replacement keeps its number; a new return draws one inside the transaction.
        saved.number = replacing ? number : nextNumber(db, kReturnTable, kNumber);

        QHash<qint64, RentedLine> rental;
        for (const RentedLine& l : rentedLine.readAll(
                 db, QStringLiteral("SELECT %1 FROM ZLBIAO WHERE DJBH = ?").arg(rentedLine.columns()), {input.rentalNumber}))
            rental.insert(l.id, l);
        // A voucher with no lines refuses the return.
        if (rental.isEmpty())
            return RentalOutcome::refused(noRentalMessage());
        // What every other return voucher took back of each line.
        QHash<qint64, double> others;
        // The DJBH condition drops this return's own stored rows; a freshly drawn number has none,
        // so every stored return counts.
        for (const LineSums& t :
             sumsByLine(db, QStringLiteral("ZLID IN (%1) AND DJBH <> ?").arg(kLinesOfRental), {input.rentalNumber, saved.number}))
            others.insert(t.line, t.qty);

        if (const QString refusal = returnRefusal(session_, rental, others, date, input.lessorCode, input.unitCode, lines);
            !refusal.isEmpty())
            return RentalOutcome::refused(refusal);

        // The old rows go only after the checks passed, inside the same transaction.
        if (replacing)
            db.exec(QStringLiteral("DELETE FROM ZLHZ WHERE DJBH = ?"), {number});
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO ZLHZ (CLBH, DJBH, ZLDJBH, GYSBH, LLDWBH, HZRQ, HZSL, DJ, "
                                                     "ZLID, HZJE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString day = dateText(date);
        for (const ReturnFigures& f : lines) {
            // The line is always found, since returnRefusal refused any row outside rental; code
            // and rate come from the rental line, not from the input.
            const RentedLine& line = rental[f.line];
            // The lessor and unit written are the input's, trimmed, which the rule matched against
            // the line.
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
        // A number matching no return deletes nothing and still succeeds with a count of 0.
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM ZLHZ WHERE DJBH = ?"), {number});
        const int deleted = q.numRowsAffected();
        tx.commit();
        return RentalOutcome::success({}, {number, deleted});
    });
}

Outcome<std::vector<RentalListRow>> RentalBook::returns()
{
    // One row per return voucher, date, lessor and unit; inner joins drop returns whose lessor or
    // unit is unregistered.
    return readList(session_.DbConnection, returnListRow(),
                    QStringLiteral("SELECT %1 FROM (ZLHZ Z INNER JOIN GYS G ON Z.GYSBH = G.BH) INNER JOIN LLDW W "
                                   "ON Z.LLDWBH = W.BH GROUP BY W.BH, G.BH, G.MC, W.MC, Z.HZRQ, Z.DJBH "
                                   "ORDER BY Z.DJBH, Z.HZRQ, G.BH, W.BH")
                        .arg(returnListRow().columns()));
}

Outcome<RentalReturnSheet> RentalBook::returnLines(qint64 number, const QDate& today)
{
    return guarded<RentalReturnSheet>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        const std::vector<SheetRow> rows = returnSheetRow().readAll(
            db,
            QStringLiteral("SELECT %1 FROM (((ZLHZ Z INNER JOIN CLJBXXB C ON Z.CLBH = C.CLBH) INNER JOIN GYS G "
                           "ON Z.GYSBH = G.BH) INNER JOIN LLDW W ON Z.LLDWBH = W.BH) INNER JOIN ZLBIAO B ON Z.ZLID = B.ID "
                           "WHERE Z.DJBH = ? ORDER BY Z.ID")
                .arg(returnSheetRow().columns()),
            {number});
        if (rows.empty())
            return Outcome<RentalReturnSheet>::refused(noRentalMessage());
        // Sums over every return of the lines this one touched, its own rows included, which the
        // loop below puts back.
        const QHash<qint64, Taken> taken = takenByLine(db, kLinesOfReturn, {number});
        tx.commit();

        RentalReturnSheet sheet = returnSheet(rows, taken, today);
        const SheetRow& first = rows.front();
        sheet.returnNumber = number;
        sheet.rentalNumber = first.rentalNumber;
        sheet.returnDate = dateText(first.returned);
        // Days from the rental date to the return date.
        sheet.days = first.rented.daysTo(first.returned);
        // sheet.lines pairs with rows by index, as returnSheet pushes one line per row in order.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            RentalReturnLine& line = sheet.lines[i];
            line.returnedQty = rows[i].line.returnedQty;
            line.returnedAmount = rows[i].line.returnedAmount;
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
    // Only the first given condition counts, in the order number, date, lessor, unit; the rest are
    // ignored.
    if (!condition.numberText.trimmed().isEmpty()) {
        const TypedNumber n = parseTypedNumber(condition.numberText, {QStringLiteral("租赁单据编号")});
        // A number that does not parse or is not whole, such as 12.5, answers an empty list rather
        // than a refusal.
        if (!n.ok || n.value != std::floor(n.value))
            return Outcome<std::vector<RentalListRow>>::success();
        where = QStringLiteral("B.DJBH = ?");
        value = qint64(n.value);
    } else if (!condition.dateText.trimmed().isEmpty()) {
        const QDate d = parseDate(condition.dateText.trimmed());
        // An unreadable date likewise answers an empty list.
        if (!d.isValid())
            return Outcome<std::vector<RentalListRow>>::success();
        where = QStringLiteral("B.ZLRQ = ?");
        value = dateText(d);
    } else if (!condition.lessorName.trimmed().isEmpty()) {
        where = QStringLiteral("B.GYSBH = ?");
        // The lessor is filtered by the code matched to its name, not by the name typed.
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
    return readList(session_.DbConnection, rentalListRow(),
                    QStringLiteral("SELECT %1 FROM (ZLBIAO B LEFT JOIN GYS G ON B.GYSBH = G.BH) INNER JOIN LLDW W "
                                   "ON B.LLDWBH = W.BH WHERE %2 GROUP BY B.DJBH, B.ZLRQ, B.GYSBH, G.MC, B.LLDWBH, W.MC "
                                   "ORDER BY B.DJBH, B.ZLRQ, B.GYSBH, B.LLDWBH")
                        .arg(rentalListRow().columns(), where),
                    {value});
}

Outcome<std::vector<RentalNumberDate>> RentalBook::numbersAndDates()
{
    // One row per voucher number and date, ordered by both.
    return readRows<RentalNumberDate>(
        session_.DbConnection,
        QStringLiteral("SELECT %1 FROM ZLBIAO GROUP BY DJBH, ZLRQ ORDER BY DJBH, ZLRQ").arg(numberDateRow().columns()), {},
        [](const Row& r) { return numberDateRow().read(r); });
}

} // namespace morvane
