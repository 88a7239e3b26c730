#include "returns/ReturnBook.h"

#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/Kinds.h"
#include "ledger/Quantities.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSet>

namespace morvane {

const std::vector<ReturnKind>& returnKinds()
{
    static const std::vector<ReturnKind> kinds = [] {
        using ledger::Kind;
        // Each kind takes the receipts of the kind the ledger pairs it with.
        auto make = [](Kind kind, bool currentMonthOnly, bool excludeDirectInOut, bool newIncompleteEachLine,
                       bool modifiedQuantityFirst) {
            return ReturnKind{kind, ledger::receiptKindFor(kind), currentMonthOnly, excludeDirectInOut, newIncompleteEachLine,
                              modifiedQuantityFirst};
        };
        return std::vector<ReturnKind>{
            make(Kind::PurchaseReturn, true, true, false, false),
            // A transfer return gets the purchase window's test for lines without figures.
            make(Kind::TransferReturn, false, false, false, true),
            make(Kind::ProvisionalReturn, false, false, true, true),
            make(Kind::ClientReturn, false, false, true, true),
        };
    }();
    return kinds;
}

const ReturnKind* returnKind(const QString& text)
{
    const std::optional<ledger::Kind> named = ledger::kindNamed(text);
    for (const ReturnKind& k : returnKinds())
        if (k.kind == named)
            return &k;
    return nullptr;
}

const ReturnKind* returnKindForReceipt(ledger::Kind receiptKind)
{
    for (const ReturnKind& k : returnKinds())
        if (k.receiptKind == receiptKind)
            return &k;
    return nullptr;
}

namespace {

// The sum of what return lines took of a receipt line, under `condition` on THD O.
QString returnedOf(const char* column, const QString& receiptLine, const QString& condition = {})
{
    return QStringLiteral("(SELECT COALESCE(SUM(O.%1), 0) FROM THD O WHERE O.RKID = %2%3)")
        .arg(QLatin1String(column), receiptLine, condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
}

// A receipt line a new return may take, and whether an issue drew on it.
struct ReturnableRow {
    ReturnLine line;
    bool drawnOn = false;
};

const RowShape<ReturnableRow>& returnableRow()
{
    static const RowShape<ReturnableRow> shape = [] {
        RowShape<ReturnableRow> s;
        s.with(QStringLiteral("R.ID"), [](ReturnableRow& r, const QVariant& v) { r.line.id = v.toLongLong(); })
            .with(returnedOf("THSL", QStringLiteral("R.ID")),
                  [](ReturnableRow& r, const QVariant& v) { r.line.returnedSoFar = v.toDouble(); })
            .flag(QStringLiteral("EXISTS (SELECT 1 FROM XJXCSJB X WHERE X.RKID = R.ID)"), &ReturnableRow::drawnOn)
            .block(materialLineColumns(ledger::Receipts, QStringLiteral("R")), MaterialLineColumnCount,
                   [](ReturnableRow& r, const Row& row, int first) { r.line.material = readMaterialLine(row, first); });
        return s;
    }();
    return shape;
}

// What bounds one line of a return: its receipt line, the quantity and amount received, and
// what other return vouchers took of them.
struct ReceiptBound {
    qint64 receiptId = 0;
    QString code;
    double price = 0, received = 0, others = 0;
    bool drawnOn = false;
    QString receiptKind; // RKD.ZL of a new return's line: a stored one keeps its lines whatever their kind
    double receivedValue = 0, othersValue = 0;
};

// Read for a new return from the receipt line itself (R), for a stored one from its own line (T).
const RowShape<ReceiptBound>& receiptBound(bool newVoucher)
{
    auto make = [](bool fresh) {
        const QString others = fresh ? QString() : QStringLiteral("O.XTBH <> T.XTBH");
        const QString line = fresh ? QStringLiteral("R.ID") : QStringLiteral("T.RKID");
        RowShape<ReceiptBound> s;
        s.integer(line, &ReceiptBound::receiptId)
            .text(fresh ? QStringLiteral("R.CLBH") : QStringLiteral("T.CLBH"), &ReceiptBound::code)
            .real(fresh ? QStringLiteral("R.SJDJ") : QStringLiteral("T.THDJ"), &ReceiptBound::price)
            .real(QStringLiteral("R.SJSL"), &ReceiptBound::received)
            .real(returnedOf("THSL", line, others), &ReceiptBound::others)
            .flag(fresh ? QStringLiteral("EXISTS (SELECT 1 FROM XJXCSJB X WHERE X.RKID = R.ID)") : QStringLiteral("0"),
                  &ReceiptBound::drawnOn)
            .text(fresh ? QStringLiteral("R.ZL") : QStringLiteral("NULL"), &ReceiptBound::receiptKind)
            .real(QStringLiteral("R.SJJE"), &ReceiptBound::receivedValue)
            .real(returnedOf("THJE", line, others), &ReceiptBound::othersValue);
        return s;
    };
    static const RowShape<ReceiptBound> fresh = make(true), stored = make(false);
    return newVoucher ? fresh : stored;
}

const RowShape<ReturnListLine>& returnListRow()
{
    static const RowShape<ReturnListLine> shape = [] {
        RowShape<ReturnListLine> s;
        s.integer(QStringLiteral("THD.XTBH"), &ReturnListLine::systemNumber)
            .integer(QStringLiteral("THD.YSBH"), &ReturnListLine::receiptNumber)
            .text(QStringLiteral("THD.THDJH"), &ReturnListLine::voucherNumber)
            .text(QStringLiteral("THD.GYSBH"), &ReturnListLine::supplierCode)
            .text(QStringLiteral("THD.CZRQ"), &ReturnListLine::date)
            .text(QStringLiteral("THD.FPBH"), &ReturnListLine::invoiceNo)
            .text(QStringLiteral("THD.ZL"), &ReturnListLine::kind)
            .text(QStringLiteral("GYS.MC"), &ReturnListLine::supplierName)
            .flag(ledger::flagOf(ledger::posted(QStringLiteral("THD"))), &ReturnListLine::posted);
        return s;
    }();
    return shape;
}

const RowShape<ReturnVoucher>& returnHead()
{
    static const RowShape<ReturnVoucher> shape = [] {
        RowShape<ReturnVoucher> s;
        s.text(QStringLiteral("T.ZL"), &ReturnVoucher::kind)
            .text(QStringLiteral("T.THDJH"), &ReturnVoucher::voucherNumber)
            .text(QStringLiteral("T.FPBH"), &ReturnVoucher::invoiceNo)
            .text(QStringLiteral("T.GYSBH"), &ReturnVoucher::supplierCode)
            .text(QStringLiteral("G.MC"), &ReturnVoucher::supplierName)
            .integer(QStringLiteral("T.YSBH"), &ReturnVoucher::receiptNumber)
            .text(QStringLiteral("T.CZRQ"), &ReturnVoucher::date)
            .flag(QStringLiteral("(SELECT COUNT(*) FROM THD P WHERE P.XTBH = T.XTBH AND %1)")
                      .arg(ledger::posted(QStringLiteral("P"))),
                  &ReturnVoucher::posted);
        return s;
    }();
    return shape;
}

// A stored return line with its receipt line's material figures; the code is the one the return
// line stores, read after the receipt line's block.
const RowShape<ReturnLine>& storedReturnLine()
{
    static const RowShape<ReturnLine> shape = [] {
        RowShape<ReturnLine> s;
        s.integer(QStringLiteral("T.ID"), &ReturnLine::id)
            .real(returnedOf("THSL", QStringLiteral("T.RKID")), &ReturnLine::returnedSoFar)
            .real(QStringLiteral("T.THSL"), &ReturnLine::returnQty)
            .real(QStringLiteral("T.THJE"), &ReturnLine::returnAmount)
            .text(QStringLiteral("T.CZRQ"), &ReturnLine::date)
            .text(QStringLiteral("R.CZRQ"), &ReturnLine::receiptDate);
        materialLineBlock(s, &ReturnLine::material, ledger::Receipts, QStringLiteral("R"));
        s.with(QStringLiteral("T.CLBH"), [](ReturnLine& l, const QVariant& v) { l.material.code = v.toString(); });
        return s;
    }();
    return shape;
}

const RowShape<ReturnState>& stateRow()
{
    static const RowShape<ReturnState> shape = [] {
        RowShape<ReturnState> s;
        s.integer(QStringLiteral("count(*)"), &ReturnState::lines)
            .flag(QStringLiteral("COALESCE(SUM(%1), 0)").arg(ledger::flagOf(ledger::posted(QStringLiteral("THD")))),
                  &ReturnState::posted);
        return s;
    }();
    return shape;
}

} // namespace

QString ReturnBook::drawnNotice(const QStringList& codes)
{
    QString text;
    for (const QString& code : codes)
        text += code + QStringLiteral(",");
    return text + drawnMessage();
}

QString ReturnBook::lineGoneMessage(int row)
{
    return QStringLiteral("第%1行已不在该单据中，请重新打开单据！").arg(row);
}

QString ReturnBook::otherKindMessage(int row, const QString& receiptKind, const QString& returnKind)
{
    return QStringLiteral("第%1行是“%2”的入库单材料，不能做“%3”！").arg(row).arg(receiptKind, returnKind);
}

QString ReturnBook::unknownKindMessage(const QString& kind)
{
    return QStringLiteral("“%1”不是退货单的种类！").arg(kind);
}

struct ReturnBook::Figures {
    qint64 id = 0;          // RKD.ID of a new line, THD.ID of a stored one
    qint64 receiptLine = 0; // RKD.ID
    QString materialCode;   // as the receipt line holds it
    double price = 0, qty = 0, amount = 0;
};

namespace {
bool filled(const QString& text) { return !text.trimmed().isEmpty(); }
} // namespace

Outcome<ReturnNumbers> ReturnBook::proposeNumbers()
{
    return guarded<ReturnNumbers>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        ReturnNumbers n;
        n.systemNumber = nextNumber(db, QStringLiteral("THD"), QStringLiteral("XTBH"));
        // The counter runs on across days, months and the four kinds.
        n.voucherNumber = proposeVoucherNumber(db, VoucherNumberRule{QStringLiteral("THD"), QStringLiteral("THDJH"), {}},
                                               session_.clock.today());
        tx.commit();
        return Outcome<ReturnNumbers>::success({}, n);
    });
}

Outcome<qint64> ReturnBook::nextSystemNumber()
{
    return guarded<qint64>(
        [&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, QStringLiteral("THD"), QStringLiteral("XTBH"))); });
}

Outcome<std::vector<ReceiptListLine>> ReturnBook::receiptsToReturn(const QString& kind, const QDate& today)
{
    using ListOutcome = Outcome<std::vector<ReceiptListLine>>;
    return guarded<std::vector<ReceiptListLine>>([&] {
        const ReturnKind* k = returnKind(kind);
        if (!k)
            return ListOutcome::refused(unknownKindMessage(kind));
        ReceiptListFilter filter;
        filter.kind = k->receiptKind;
        filter.month = k->currentMonthOnly ? today.month() : 0;
        filter.postedOnly = true;
        filter.excludeDirectInOut = k->excludeDirectInOut;
        return ListOutcome::success({}, listReceipts(session_.DbConnection, filter));
    });
}

Outcome<ReturnableLines> ReturnBook::returnableLines(qint64 receiptNumber)
{
    return guarded<ReturnableLines>([&] {
        ReturnableLines out;
        const auto rows = session_.DbConnection.rows(
            QStringLiteral("SELECT %1 FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH WHERE R.XTBH = ? AND %2 ORDER BY R.ID")
                .arg(returnableRow().columns(), ledger::notReversed(QStringLiteral("R"))),
            {receiptNumber});
        for (const ReturnableRow& row : returnableRow().readAll(rows)) {
            if (row.drawnOn)
                out.drawnCodes << row.line.material.code;
            else
                out.lines.push_back(row.line);
        }
        return Outcome<ReturnableLines>::success({}, out);
    });
}

QString ReturnBook::checkInto(const ReturnVoucherInput& voucher, bool newVoucher, qint64 systemNumber,
                              std::vector<Figures>* out)
{
    const ReturnKind* kind = returnKind(voucher.header.kind);
    if (!kind)
        return unknownKindMessage(voucher.header.kind);
    Database& db = session_.DbConnection;
    PeriodLock lock(db);

    // A date that does not read is refused like one on or before the last close. A stored
    // return keeps its date, so its stored date is held to the close as well.
    const QDate date = parseDate(voucher.header.dateText);
    bool dateRefused = !date.isValid() || !lock.isAfterLastClose(date);
    if (!newVoucher)
        dateRefused = dateRefused || !storedDatesAfterLastClose(db, ledger::SupplierReturns, systemNumber);

    // The bound of each line is read here, never from the grid: the quantity received less
    // what other return vouchers took of the same receipt line.
    const RowShape<ReceiptBound>& bound = receiptBound(newVoucher);
    QSqlQuery receiptLine = db.prepare(
        QStringLiteral("SELECT ") + bound.columns() +
        (newVoucher ? QStringLiteral(" FROM RKD R WHERE R.ID = ? AND R.XTBH = ? AND ") + ledger::notReversed(QStringLiteral("R"))
                    : QStringLiteral(" FROM THD T INNER JOIN RKD R ON R.ID = T.RKID WHERE T.ID = ? AND T.XTBH = ?")));
    const QVariant owner = newVoucher ? QVariant(voucher.header.receiptNumber.trimmed().toLongLong()) : QVariant(systemNumber);

    QString unreadable, gone, otherKind;
    QStringList drawn;
    bool over = false;
    int incomplete = 0, incompleteOrUnread = 0;
    QHash<qint64, double> inThisVoucher; // quantities of this voucher per receipt line, so far
    QHash<qint64, double> valueInThisVoucher; // and their amounts
    for (std::size_t i = 0; i < voucher.lines.size(); ++i) {
        const ReturnLineInput& line = voucher.lines[i];
        const int row = static_cast<int>(i) + 1;
        const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), row);
        const TypedNumber amount = parseTypedNumber(line.amountText, amountField(), row);
        if (!qty.ok || !amount.ok) {
            for (const TypedNumber* n : {&qty, &amount})
                if (!n->ok)
                    unreadable += n->message;
            ++incompleteOrUnread;
            continue;
        }
        Database::run(receiptLine, {line.id, owner});
        if (!receiptLine.next()) {
            receiptLine.finish();
            gone += lineGoneMessage(row);
            ++incompleteOrUnread;
            continue;
        }
        const auto [receiptId, code, price, received, others, drawnOn, receiptKind, receivedValue, othersValue] =
            bound.read(receiptLine);
        receiptLine.finish();
        // A stored return keeps the lines it was made with; a new one takes only its pair's.
        if (newVoucher && ledger::kindNamed(receiptKind) != kind->receiptKind) {
            otherKind += otherKindMessage(row, receiptKind, ledger::kindText(kind->kind));
            ++incompleteOrUnread;
            continue;
        }
        if (drawnOn) {
            // An issue drew on the line since the receipt was loaded.
            drawn << code;
            continue;
        }

        double rounded = session_.roundQty(qty.value);
        double& taken = inThisVoucher[receiptId];
        const double left = exactSum(received, -exactSum(others, taken));
        if (session_.roundQty(others + taken + rounded) > session_.roundQty(received))
            over = true;
        else if (rounded > left)
            rounded = left; // the figure shown to the pattern returns what is left of the line, never more
        double& takenValue = valueInThisVoucher[receiptId];
        // The return that takes the rest of a receipt line takes the rest of its value too, so
        // nothing is left of the line at no quantity.
        const bool rest = !over && rounded == left && rounded != 0;
        const double value = rest ? session_.roundMoney(receivedValue - othersValue - takenValue) : session_.roundMoney(amount.value);
        taken += rounded;
        takenValue += value;

        // A quantity that shows as nothing on the pattern would take value out of stock with no
        // quantity beside it: such a line is treated as one whose quantity was left empty.
        const bool quantityShown = filled(line.qtyText) && session_.roundQty(qty.value) != 0;
        if (line.materialCode.isEmpty() || !quantityShown || amount.value == 0) {
            ++incomplete;
            ++incompleteOrUnread;
        }
        // A new return writes the lines with both figures; a stored one writes back every line.
        if (out && (!newVoucher || (quantityShown && filled(line.amountText))))
            out->push_back({line.id, receiptId, code, session_.roundMoney(price), rounded, value});
    }

    const QString dateText = dateRefused ? dateMessage() : QString();
    const QString quantityText = over ? quantityMessage() : QString();
    QString incompleteText;
    if (newVoucher && !kind->newIncompleteEachLine) {
        if (incompleteOrUnread == static_cast<int>(voucher.lines.size()))
            incompleteText = incompleteMessage();
    } else {
        incompleteText = incompleteMessage().repeated(incomplete);
    }
    QString result = !newVoucher && kind->modifiedQuantityFirst ? quantityText + dateText : dateText + quantityText;
    result += incompleteText + unreadable + gone + otherKind;
    if (!drawn.isEmpty())
        result += drawnNotice(drawn);
    return result;
}

Outcome<> ReturnBook::checkNew(const ReturnVoucherInput& voucher)
{
    return guarded<>([&] {
        Transaction tx(session_.DbConnection, Transaction::Deferred);
        const QString message = checkInto(voucher, true, 0, nullptr);
        tx.commit();
        return message.isEmpty() ? Outcome<>::success() : Outcome<>::refused(message);
    });
}

Outcome<> ReturnBook::checkModified(qint64 systemNumber, const ReturnVoucherInput& voucher)
{
    return guarded<>([&] {
        Transaction tx(session_.DbConnection, Transaction::Deferred);
        const QString message = checkInto(voucher, false, systemNumber, nullptr);
        tx.commit();
        return message.isEmpty() ? Outcome<>::success() : Outcome<>::refused(message);
    });
}

ReturnOutcome ReturnBook::saveNew(const ReturnVoucherInput& voucher)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::RKYW))
        return ReturnOutcome::refused(*no);
    return guarded<ReturnSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: the checks, the bound, the system number and the rows see no other writer.
        Transaction tx(db);
        std::vector<Figures> figures;
        const QString message = checkInto(voucher, true, 0, &figures);
        if (!message.isEmpty())
            return ReturnOutcome::refused(message);
        ReturnSaved saved;
        if (figures.empty()) {
            tx.commit();
            return ReturnOutcome::success({}, saved); // nothing to return, nothing numbered
        }
        saved.systemNumber = nextNumber(db, QStringLiteral("THD"), QStringLiteral("XTBH"));
        const ReturnHeaderInput& h = voucher.header;
        const QString date = dateText(parseDate(h.dateText));
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO THD (XTBH, YSBH, THDJH, GYSBH, CZRQ, ZL, FPBH, CLBH, THSL, RKID, THJE, THDJ) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery mark = db.prepare(QStringLiteral("UPDATE RKD SET THBZ = ? WHERE ID = ?"));
        for (const Figures& f : figures) {
            Database::run(insert, {saved.systemNumber, h.receiptNumber.trimmed(), h.voucherNumber, h.supplierCode, date,
                                   h.kind, h.invoiceNo, f.materialCode, f.qty, f.receiptLine, f.amount, f.price});
            Database::run(mark, {ledger::Yes, f.receiptLine});
            ++saved.linesWritten;
        }
        tx.commit();
        return ReturnOutcome::success({}, saved);
    });
}

Outcome<ReturnState> ReturnBook::state(qint64 systemNumber)
{
    return guarded<ReturnState>([&] {
        const auto rows = session_.DbConnection.rows(
            QStringLiteral("SELECT %1 FROM THD WHERE XTBH = ?").arg(stateRow().columns()),
            {systemNumber});
        return Outcome<ReturnState>::success({}, stateRow().read(rows.front()));
    });
}

ReturnOutcome ReturnBook::saveModified(qint64 systemNumber, const ReturnVoucherInput& voucher)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::RKYW))
        return ReturnOutcome::refused(*no);
    return guarded<ReturnSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // Read here, not taken from the window: posting may have happened since the loading.
        const Outcome<ReturnState> now = state(systemNumber);
        if (!now.done())
            return ReturnOutcome::failed(now.message);
        if (now.detail.lines == 0)
            return ReturnOutcome::refused(missingMessage());
        if (now.detail.posted)
            return ReturnOutcome::refused(postedMessage());
        std::vector<Figures> figures;
        const QString message = checkInto(voucher, false, systemNumber, &figures);
        if (!message.isEmpty())
            return ReturnOutcome::refused(message);

        const ReturnHeaderInput& h = voucher.header;
        // The header texts are the same on every line of the voucher, shown or not.
        db.exec(QStringLiteral("UPDATE THD SET THDJH = ?, FPBH = ? WHERE XTBH = ?"), {h.voucherNumber, h.invoiceNo, systemNumber});
        QSqlQuery update = db.prepare(QStringLiteral("UPDATE THD SET THSL = ?, THJE = ? WHERE ID = ? AND XTBH = ?"));
        ReturnSaved saved{systemNumber, 0};
        for (const Figures& f : figures) {
            Database::run(update, {f.qty, f.amount, f.id, systemNumber});
            ++saved.linesWritten;
        }
        tx.commit();
        return ReturnOutcome::success({}, saved);
    });
}

ReturnOutcome ReturnBook::remove(qint64 systemNumber)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::RKYW))
        return ReturnOutcome::refused(*no);
    return guarded<ReturnSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const Outcome<ReturnState> now = state(systemNumber);
        if (!now.done())
            return ReturnOutcome::failed(now.message);
        if (now.detail.lines == 0) {
            tx.commit();
            return ReturnOutcome::success({}, {systemNumber, 0});
        }
        // An unposted return never entered the closed stock, whatever its date: it may go.
        if (now.detail.posted)
            return ReturnOutcome::refused(postedMessage());
        QList<qint64> receiptLines;
        for (const QVariant& id : columnValues(db, QStringLiteral("SELECT DISTINCT RKID FROM THD WHERE XTBH = ?"), {systemNumber}))
            receiptLines << id.toLongLong();
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM THD WHERE XTBH = ?"), {systemNumber});
        const int deleted = q.numRowsAffected();
        // A receipt line stays marked only while a return line still points at it.
        QSqlQuery unmark = db.prepare(QStringLiteral(
            "UPDATE RKD SET THBZ = ? WHERE ID = ? AND NOT EXISTS (SELECT 1 FROM THD WHERE THD.RKID = RKD.ID)"));
        for (qint64 id : receiptLines)
            Database::run(unmark, {ledger::No, id});
        tx.commit();
        return ReturnOutcome::success({}, {systemNumber, deleted});
    });
}

Outcome<std::vector<ReturnListLine>> ReturnBook::list(const QString& kind, const QDate& today)
{
    using ListOutcome = Outcome<std::vector<ReturnListLine>>;
    return guarded<std::vector<ReturnListLine>>([&] {
        if (!returnKind(kind))
            return ListOutcome::refused(unknownKindMessage(kind));
        const auto rows = session_.DbConnection.rows(
            QStringLiteral("SELECT DISTINCT %1 FROM GYS INNER JOIN THD ON GYS.BH = THD.GYSBH "
                           "WHERE THD.ZL = ? AND CAST(substr(THD.CZRQ, 6, 2) AS INTEGER) = ? ORDER BY THD.XTBH")
                .arg(returnListRow().columns()),
            {kind, today.month()});
        return ListOutcome::success({}, returnListRow().readAll(rows));
    });
}

Outcome<ReturnVoucher> ReturnBook::load(qint64 systemNumber)
{
    return guarded<ReturnVoucher>([&] {
        Database& db = session_.DbConnection;
        const auto head = db.rows(
            QStringLiteral("SELECT %1 FROM THD T LEFT JOIN GYS G ON G.BH = T.GYSBH WHERE T.XTBH = ? ORDER BY T.ID LIMIT 1")
                .arg(returnHead().columns()),
            {systemNumber});
        if (head.empty())
            return Outcome<ReturnVoucher>::refused(missingMessage());
        ReturnVoucher v = returnHead().read(head.front());
        v.systemNumber = systemNumber;
        // A line whose receipt line or material is gone cannot be shown.
        // The receipt line's material figures; its code is the one the return line stores.
        v.lines = storedReturnLine().readAll(db.rows(
            QStringLiteral("SELECT %1 FROM THD T INNER JOIN RKD R ON R.ID = T.RKID INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "WHERE T.XTBH = ? ORDER BY T.ID")
                .arg(storedReturnLine().columns()),
            {systemNumber}));
        return Outcome<ReturnVoucher>::success({}, v);
    });
}

} // namespace morvane
