#include "returns/ReturnBook.h"

#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/Quantities.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSet>

namespace morvane {

const std::vector<ReturnKind>& returnKinds()
{
    static const std::vector<ReturnKind> kinds = [] {
        std::vector<ReturnKind> k{
            {QStringLiteral("采购退货"), {}, true, true, false, false},
            // A transfer return gets the purchase window's test for lines without figures.
            {QStringLiteral("调拨退货"), {}, false, false, false, true},
            {QStringLiteral("暂估退货"), {}, false, false, true, true},
            {QStringLiteral("甲供退货"), {}, false, false, true, true},
        };
        // Each kind takes the receipts of the kind the ledger pairs it with.
        for (ReturnKind& r : k)
            r.receiptKind = ledger::receiptKindFor(r.text);
        return k;
    }();
    return kinds;
}

const ReturnKind* returnKind(const QString& text)
{
    for (const ReturnKind& k : returnKinds())
        if (k.text == text)
            return &k;
    return nullptr;
}

const ReturnKind* returnKindForReceipt(const QString& receiptKind) { return returnKind(ledger::returnKindFor(receiptKind)); }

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
        const QString r = QStringLiteral("R");
        const auto rows = session_.DbConnection.rows(
            QStringLiteral("SELECT R.ID, (SELECT COALESCE(SUM(T.THSL), 0) FROM THD T WHERE T.RKID = R.ID), "
                           "EXISTS (SELECT 1 FROM XJXCSJB X WHERE X.RKID = R.ID), %1 "
                           "FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH WHERE R.XTBH = ? AND %2 ORDER BY R.ID")
                .arg(materialLineColumns(ledger::Receipts, r), ledger::notReversed(r)),
            {receiptNumber});
        for (const Row& row : rows) {
            ReturnLine l;
            l.id = row.at(0).toLongLong();
            l.returnedSoFar = row.at(1).toDouble();
            l.material = readMaterialLine(row, 3);
            if (row.at(2).toLongLong() != 0)
                out.drawnCodes << l.material.code;
            else
                out.lines.push_back(l);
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
    QSqlQuery receiptLine = db.prepare(
        newVoucher ? QStringLiteral("SELECT R.ID, R.CLBH, R.SJDJ, R.SJSL, "
                                    "(SELECT COALESCE(SUM(T.THSL), 0) FROM THD T WHERE T.RKID = R.ID), "
                                    "EXISTS (SELECT 1 FROM XJXCSJB X WHERE X.RKID = R.ID), R.ZL, R.SJJE, "
                                    "(SELECT COALESCE(SUM(T.THJE), 0) FROM THD T WHERE T.RKID = R.ID) "
                                    "FROM RKD R WHERE R.ID = ? AND R.XTBH = ? AND ") +
                         ledger::notReversed(QStringLiteral("R"))
                   : QStringLiteral("SELECT T.RKID, T.CLBH, T.THDJ, R.SJSL, "
                                    "(SELECT COALESCE(SUM(O.THSL), 0) FROM THD O WHERE O.RKID = T.RKID AND O.XTBH <> T.XTBH), "
                                    "0, NULL, R.SJJE, (SELECT COALESCE(SUM(O.THJE), 0) FROM THD O WHERE O.RKID = T.RKID AND O.XTBH <> T.XTBH) "
                                    "FROM THD T INNER JOIN RKD R ON R.ID = T.RKID WHERE T.ID = ? AND T.XTBH = ?"));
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
        const qint64 receiptId = receiptLine.value(0).toLongLong();
        const QString code = receiptLine.value(1).toString();
        const double price = receiptLine.value(2).toDouble();
        const double received = receiptLine.value(3).toDouble();
        const double others = receiptLine.value(4).toDouble();
        const bool drawnOn = receiptLine.value(5).toLongLong() != 0;
        const QString receiptKind = receiptLine.value(6).toString();
        const double receivedValue = receiptLine.value(7).toDouble();
        const double othersValue = receiptLine.value(8).toDouble();
        receiptLine.finish();
        // A stored return keeps the lines it was made with; a new one takes only its pair's.
        if (newVoucher && receiptKind != kind->receiptKind) {
            otherKind += otherKindMessage(row, receiptKind, kind->text);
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

        if (line.materialCode.isEmpty() || qty.value == 0 || amount.value == 0) {
            ++incomplete;
            ++incompleteOrUnread;
        }
        // A new return writes the lines with both figures; a stored one writes back every line.
        if (out && (!newVoucher || (filled(line.qtyText) && filled(line.amountText))))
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
            QStringLiteral("SELECT count(*), COALESCE(SUM(%1), 0) FROM THD WHERE XTBH = ?")
                .arg(ledger::flagOf(ledger::posted(QStringLiteral("THD")))),
            {systemNumber});
        ReturnState s;
        s.lines = rows.at(0).at(0).toLongLong();
        s.posted = rows.at(0).at(1).toLongLong() != 0;
        return Outcome<ReturnState>::success({}, s);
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
        for (const Row& r : db.rows(QStringLiteral("SELECT DISTINCT RKID FROM THD WHERE XTBH = ?"), {systemNumber}))
            receiptLines << r.at(0).toLongLong();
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
        std::vector<ReturnListLine> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT DISTINCT THD.XTBH, THD.YSBH, THD.THDJH, THD.GYSBH, THD.CZRQ, THD.FPBH, THD.ZL, "
                                "GYS.MC, %1 "
                                "FROM GYS INNER JOIN THD ON GYS.BH = THD.GYSBH "
                                "WHERE THD.ZL = ? AND CAST(substr(THD.CZRQ, 6, 2) AS INTEGER) = ? ORDER BY THD.XTBH")
                     .arg(ledger::flagOf(ledger::posted(QStringLiteral("THD")))),
                 {kind, today.month()})) {
            ReturnListLine l;
            l.supplierCode = r.at(3).toString();
            l.systemNumber = r.at(0).toLongLong();
            l.posted = r.at(8).toLongLong() != 0;
            l.date = r.at(4).toString();
            l.receiptNumber = r.at(1).toLongLong();
            l.voucherNumber = r.at(2).toString();
            l.supplierName = r.at(7).toString();
            l.invoiceNo = r.at(5).toString();
            l.kind = r.at(6).toString();
            out.push_back(l);
        }
        return ListOutcome::success({}, out);
    });
}

Outcome<ReturnVoucher> ReturnBook::load(qint64 systemNumber)
{
    return guarded<ReturnVoucher>([&] {
        Database& db = session_.DbConnection;
        const auto head = db.rows(
            QStringLiteral("SELECT T.ZL, T.THDJH, T.FPBH, T.GYSBH, G.MC, T.YSBH, T.CZRQ, "
                           "(SELECT COUNT(*) FROM THD P WHERE P.XTBH = T.XTBH AND %1) "
                           "FROM THD T LEFT JOIN GYS G ON G.BH = T.GYSBH WHERE T.XTBH = ? ORDER BY T.ID LIMIT 1")
                .arg(ledger::posted(QStringLiteral("P"))),
            {systemNumber});
        if (head.empty())
            return Outcome<ReturnVoucher>::refused(missingMessage());
        ReturnVoucher v;
        const Row& h = head.front();
        v.systemNumber = systemNumber;
        v.kind = h.at(0).toString();
        v.voucherNumber = h.at(1).toString();
        v.invoiceNo = h.at(2).toString();
        v.supplierCode = h.at(3).toString();
        v.supplierName = h.at(4).toString();
        v.receiptNumber = h.at(5).toLongLong();
        v.date = h.at(6).toString();
        v.posted = h.at(7).toLongLong() != 0;
        // A line whose receipt line or material is gone cannot be shown.
        // The receipt line's material figures; its code is the one the return line stores.
        for (const Row& r : db.rows(
                 QStringLiteral("SELECT T.ID, (SELECT COALESCE(SUM(O.THSL), 0) FROM THD O WHERE O.RKID = T.RKID), T.THSL, "
                                "T.THJE, T.CZRQ, R.CZRQ, T.CLBH, %1 "
                                "FROM THD T INNER JOIN RKD R ON R.ID = T.RKID INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                                "WHERE T.XTBH = ? ORDER BY T.ID")
                     .arg(materialLineColumns(ledger::Receipts, QStringLiteral("R"))),
                 {systemNumber})) {
            ReturnLine l;
            l.id = r.at(0).toLongLong();
            l.returnedSoFar = r.at(1).toDouble();
            l.returnQty = r.at(2).toDouble();
            l.returnAmount = r.at(3).toDouble();
            l.date = r.at(4).toString();
            l.receiptDate = r.at(5).toString();
            l.material = readMaterialLine(r, 7);
            l.material.code = r.at(6).toString();
            v.lines.push_back(l);
        }
        return Outcome<ReturnVoucher>::success({}, v);
    });
}

} // namespace morvane
