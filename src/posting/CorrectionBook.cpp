#include "posting/CorrectionBook.h"

#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/StockBook.h"
#include "ledger/VoucherTables.h"
#include "posting/PostingBook.h"
#include "posting/VoucherLines.h"

#include <functional>

namespace morvane {

namespace {
using CorrectableVoucherList = Outcome<std::vector<CorrectableVoucher>>;
using CorrectableLineList = Outcome<std::vector<CorrectableLine>>;

CorrectableVoucher receiptVoucher(const Row& r)
{
    CorrectableVoucher v;
    v.systemNumber = r.at(0).toLongLong();
    v.voucherNumber = r.at(1).toString();
    v.partyCode = r.at(2).toString();
    v.partyName = r.at(3).toString();
    v.date = r.at(4).toString();
    v.invoiceNo = r.at(5).toString();
    v.chequeNo = r.at(6).toString();
    v.kind = r.at(7).toString();
    return v;
}

// The lines a correction window lists: the line's ID, then its material figures with the
// catalogue row under C, then `extras`; code, name and specification without surrounding blanks.
Outcome<std::vector<CorrectableLine>> correctableLines(Database& db, const ledger::VoucherTable& table, const QString& alias,
                                                       const QString& extras, const QString& conditions, qint64 systemNumber,
                                                       const std::function<void(CorrectableLine&, const Row&, int)>& finish = {})
{
    return readVoucherLines<CorrectableLine>(
        db, table, alias, QStringLiteral("INNER JOIN CLJBXXB C ON %1.CLBH = C.CLBH").arg(alias), extras, conditions,
        systemNumber, [&](CorrectableLine& l, const Row& r, int at) {
            l.material.code = l.material.code.trimmed();
            l.material.name = l.material.name.trimmed();
            l.material.specification = l.material.specification.trimmed();
            if (finish)
                finish(l, r, at);
        });
}
} // namespace

QString CorrectionBook::lastCloseCheck(const QDate& date, bool closeRequired)
{
    PeriodLock lock(session_.DbConnection);
    if (!date.isValid() || (closeRequired && !lock.hasClose()) || !lock.isAfterLastClose(date))
        return dateMessage();
    return {};
}

Outcome<> CorrectionBook::checkReversalDate(const QDate& date, bool closeRequired)
{
    return guarded([&] {
        const QString refusal = lastCloseCheck(date, closeRequired);
        return refusal.isEmpty() ? Outcome<>::success() : Outcome<>::refused(refusal);
    });
}

Outcome<> CorrectionBook::checkSystemDate()
{
    return guarded([&] {
        return PeriodLock(session_.DbConnection).isAfterLastClose(session_.clock.today())
                   ? Outcome<>::success()
                   : Outcome<>::refused(systemDateMessage());
    });
}

qint64 CorrectionBook::counterVoucher(const QString& table, qint64 counterNumber, const QString& marker)
{
    Database& db = session_.DbConnection;
    if (counterNumber > 0) {
        // The counter voucher of this voucher's earlier reversals, as long as no other rows took its number.
        const qint64 others = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE XTBH = ? AND "
                                                       "(YSDJH IS NULL OR YSDJH <> ?)").arg(table),
                                        {counterNumber, marker})
                                  .toLongLong();
        if (others == 0)
            return counterNumber;
    }
    return nextNumber(db, table, QStringLiteral("XTBH"));
}

// --- receipts -------------------------------------------------------------------------------

// The receipts of a kind with a posted line that `more` keeps (direct in-out receipts never).
CorrectableVoucherList CorrectionBook::receiptVouchers(const QString& kind, const QString& more, const QVariantList& moreValues)
{
    const QString r = QStringLiteral("R");
    const QString sql = QStringLiteral("SELECT DISTINCT R.XTBH, R.YSDJH, G.BH, G.MC, R.CZRQ, R.FPBH, R.ZPH, R.ZL FROM RKD R "
                                       "INNER JOIN GYS G ON R.GYSBH = G.BH WHERE R.ZL = ? AND %1 AND %2%3 ORDER BY R.XTBH")
                            .arg(ledger::posted(r), ledger::notDirectPairReceipt(r), more);
    return readRows<CorrectableVoucher>(session_.DbConnection, sql, QVariantList{kind} + moreValues, receiptVoucher);
}

CorrectableVoucherList CorrectionBook::reversibleReceipts(const QString& kind)
{
    return receiptVouchers(kind, QStringLiteral(" AND ") + ledger::notReversed(QStringLiteral("R")), {});
}

CorrectableVoucherList CorrectionBook::postedReceiptsBetween(const QString& kind, const QDate& from, const QDate& to)
{
    if (from > to)
        return CorrectableVoucherList::refused(rangeMessage());
    return receiptVouchers(kind, QStringLiteral(" AND R.CZRQ BETWEEN ? AND ?"), {dateText(from), dateText(to)});
}

CorrectableLineList CorrectionBook::unreversedReceiptLines(qint64 systemNumber)
{
    return correctableLines(session_.DbConnection, ledger::Receipts, QStringLiteral("R"), {},
                            ledger::notReversed(QStringLiteral("R")), systemNumber);
}

CorrectionOutcome CorrectionBook::reverseReceiptLine(qint64 lineId, const QDate& date, qint64 counterNumber)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CZCL))
        return CorrectionOutcome::refused(*no);
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (const QString refusal = lastCloseCheck(date, false); !refusal.isEmpty())
            return CorrectionOutcome::refused(refusal);
        const QString r = QStringLiteral("R");
        const auto rows = db.rows(
            QStringLiteral("SELECT R.XTBH, R.GYSBH, R.FPBH, R.ZPH, R.ZL, R.SJDJ, R.CZZM, %1 FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "WHERE R.ID = ? AND %2 AND %3 AND %4")
                .arg(materialLineColumns(ledger::Receipts, r), ledger::posted(r), ledger::notReversed(r),
                     ledger::notDirectPairReceipt(r)),
            {lineId});
        if (rows.empty())
            return CorrectionOutcome::refused(goneMessage());
        // A line that returns or issues already refer to would leave them pointing at nothing.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM THD WHERE RKID = ?"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(returnedMessage());
        if (db.scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE RKID = ? AND CKSL > 0"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(drawnMessage());

        const Row& h = rows.front();
        const MaterialLine l = readMaterialLine(h, 7);
        StockBook stock(session_);
        // What the line brought in may since have been issued: stock never goes below zero.
        if (session_.roundQty(stock.level(l.code).qty - l.qty) < 0)
            return CorrectionOutcome::refused(PostingBook::negativeStockMessage());
        const qint64 xtbh = h.at(0).toLongLong();
        const QString marker = QString::number(xtbh) + QStringLiteral("冲帐");
        const qint64 counter = counterVoucher(QStringLiteral("RKD"), counterNumber, marker);

        db.exec(QStringLiteral("UPDATE RKD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, lineId});
        // Under moving average a planned-price material leaves at its planned price, as it came
        // in. The counter line takes back exactly the line's amount, which the supplier's account
        // reads; when the reversal empties the stock, the value left goes to a count row.
        stock.moveKeeping(l.code, -l.qty, -l.value(session_.CostingMode), dateText(date));
        const double counterAmount = session_.roundMoney(l.amount);
        stock.flush();
        // The counter line repeats the price and certificate as stored, an empty one included.
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, CZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {counter, marker, h.at(1), dateText(date), h.at(2), h.at(3), h.at(4), l.code, h.at(5), -l.qty,
                 -counterAmount, -session_.roundMoney(l.paid), h.at(6), ledger::Yes, ledger::Yes});
        tx.commit();
        return CorrectionOutcome::success({}, {counter});
    });
}

// --- settlement -----------------------------------------------------------------------------

CorrectionOutcome CorrectionBook::settleProvisionalLine(qint64 lineId, const SettlementInput& in)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::RKYW))
        return CorrectionOutcome::refused(*no);
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const QDate today = session_.clock.today();
        if (!PeriodLock(db).isAfterLastClose(today))
            return CorrectionOutcome::refused(settlementDateMessage());
        const QString r = QStringLiteral("R");
        const auto rows = db.rows(
            QStringLiteral("SELECT R.GYSBH, R.FPBH, R.ZPH, R.ZL, R.SJDJ, R.CZZM, %1 OR %2, %3, C.HSXS, %4 "
                           "FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH WHERE R.ID = ? AND R.ZL = '暂估入库'")
                .arg(ledger::settled(r), ledger::reversed(r), ledger::posted(r), materialLineColumns(ledger::Receipts, r)),
            {lineId});
        if (rows.empty())
            return CorrectionOutcome::refused(QStringLiteral("请选择追加记录！"));
        const Row& h = rows.front();
        const MaterialLine l = readMaterialLine(h, 9);
        if (h.at(6).toLongLong() != 0)
            return CorrectionOutcome::refused(settledMessage());
        const bool linePosted = h.at(7).toLongLong() != 0;
        // What was returned of the line went back against it: the line can no longer be replaced.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM THD WHERE RKID = ?"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(returnedSettlementMessage());
        // Under first-in first-out a layer already drawn on cannot be replaced by a fresh one.
        if (session_.fifo() &&
            db.scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE RKID = ? AND CKSL > 0"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(drawnSettlementMessage());

        const NumberField field{QString(), NumberField::Sign::Any, 1e11, false};
        QString message;
        auto read = [&](const QString& text, const QString& name) {
            NumberField f = field;
            f.name = name;
            const TypedNumber n = parseTypedNumber(text, f);
            if (!n.ok)
                message += n.message;
            return n.value;
        };
        double price = read(in.priceText, QStringLiteral("暂估单价"));
        double qty = read(in.qtyText, QStringLiteral("数量"));
        const double amount = read(in.amountText, QStringLiteral("实际金额"));
        const double paid = read(in.paidText, QStringLiteral("已付金额"));
        if (!message.isEmpty())
            return CorrectionOutcome::refused(message);
        if (!in.conversionUnit.isEmpty()) {
            const double factor = h.at(8).isNull() ? 0 : h.at(8).toDouble();
            if (factor == 0)
                return CorrectionOutcome::refused(QStringLiteral("该材料没有可用的换算系数，不能按换算单位追加！"));
            price *= factor;
            qty /= factor;
        }

        const qint64 n = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH")) - 1;
        const QString today_ = dateText(today);
        const QString& material = l.code;
        StockBook stock(session_);
        const CostingMethod method = session_.CostingMode;
        MaterialLine stored = l;
        if (!linePosted) {
            // The counter line and the settled line are written posted; a line not yet posted is
            // posted with them, as its posting would, so its counter never takes out what never
            // came in and nothing of the settlement is left waiting to be changed or posted alone.
            if (const double moved = PostingBook::receiptIntoStock(stock, stored, method, today_); moved != stored.amount) {
                db.exec(QStringLiteral("UPDATE RKD SET SJJE = ? WHERE ID = ?"), {moved, lineId});
                stored.amount = moved;
            }
            db.exec(QStringLiteral("UPDATE RKD SET JZBZ = ? WHERE ID = ?"), {ledger::Yes, lineId});
        }
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, ZJBZ) VALUES (?, ?, ?, ?, ?, ?, '暂估入库', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {n + 2, QString::number(n) + QStringLiteral("追加"), in.supplierCode, today_, in.invoiceNo, in.chequeNo,
                 material, session_.roundMoney(price), session_.roundQty(qty), session_.roundMoney(amount),
                 session_.roundMoney(paid), in.remark, ledger::Yes, ledger::Yes});
        const double oldQty = stored.qty; // as stored: the counter line takes back exactly what came in
        const double oldAmount = session_.roundMoney(stored.amount);
        const double newQty = session_.roundQty(qty);
        const double newAmount = session_.roundMoney(amount);

        // Stock moves once, by the difference of the counter line and the settled line, each
        // keeping its amount; when that empties the stock the value left goes to a count row.
        if (session_.roundQty(stock.level(material).qty + newQty - oldQty) < 0)
            return CorrectionOutcome::refused(PostingBook::negativeStockMessage());
        MaterialLine counterLine = stored, settledLine = stored;
        counterLine.qty = -oldQty;
        counterLine.amount = -oldAmount;
        settledLine.qty = newQty;
        settledLine.amount = newAmount;
        stock.settle(counterLine, settledLine, method, today_);
        stock.flush();
        // The counter line repeats the price and certificate as stored, an empty one included.
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, ZJBZ, CZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {n + 1, QString::number(n) + QStringLiteral("冲帐"), h.at(0), today_, h.at(1), h.at(2), h.at(3), material,
                 h.at(4), -oldQty, -oldAmount, -session_.roundMoney(l.paid),
                 h.at(5), ledger::Yes, ledger::Yes, ledger::Yes});
        db.exec(QStringLiteral("UPDATE RKD SET ZJBZ = ?, CZBZ = ? WHERE ID = ?"), {ledger::Yes, ledger::Yes, lineId});
        tx.commit();
        return CorrectionOutcome::success({}, {n + 1});
    });
}

// --- issues ---------------------------------------------------------------------------------

CorrectableVoucherList CorrectionBook::postedIssuesBetween(const QString& issueKind, const QDate& from, const QDate& to)
{
    return guarded<std::vector<CorrectableVoucher>>([&] {
        if (from > to)
            return CorrectableVoucherList::refused(rangeMessage());
        std::vector<CorrectableVoucher> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT DISTINCT L.XTBH, L.YSDJH, L.LLDWBH, W.MC, L.CZRQ, L.SGBW, L.DH FROM LLD L "
                                "INNER JOIN LLDW W ON L.LLDWBH = W.BH WHERE L.CZRQ BETWEEN ? AND ? AND %1 "
                                "AND L.ZL = ? AND %2 ORDER BY L.XTBH")
                     .arg(ledger::posted(QStringLiteral("L")), ledger::notDirectIssue(QStringLiteral("L"))),
                 {dateText(from), dateText(to), issueKind})) {
            CorrectableVoucher v;
            v.systemNumber = r.at(0).toLongLong();
            v.voucherNumber = r.at(1).toString().trimmed();
            v.partyCode = r.at(2).toString();
            v.partyName = r.at(3).toString().trimmed();
            v.date = r.at(4).toString().trimmed();
            v.site = r.at(5).toString().trimmed();
            v.building = r.at(6).toString().trimmed();
            v.kind = issueKind;
            out.push_back(v);
        }
        return CorrectableVoucherList::success({}, out);
    });
}

CorrectableLineList CorrectionBook::reversibleIssueLines(qint64 systemNumber)
{
    const QString l = QStringLiteral("L");
    return correctableLines(session_.DbConnection, ledger::Issues, l, QStringLiteral("CASE WHEN L.HSBZ <> 0 THEN C.HSDW ELSE C.JZDW END"),
                            ledger::notReturned(l) + QStringLiteral(" AND ") + ledger::notReversed(l), systemNumber,
                            [](CorrectableLine& line, const Row& r, int at) { line.material.unit = r.at(at).toString(); });
}

CorrectionOutcome CorrectionBook::reverseIssueLine(qint64 lineId, const QDate& date, qint64 counterNumber)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CZCL))
        return CorrectionOutcome::refused(*no);
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (const QString refusal = lastCloseCheck(date, true); !refusal.isEmpty())
            return CorrectionOutcome::refused(refusal);
        if (!PeriodLock(db).isAfterLastClose(session_.clock.today()))
            return CorrectionOutcome::refused(systemDateMessage());
        const QString a = QStringLiteral("L");
        const auto rows = db.rows(
            QStringLiteral("SELECT L.XTBH, L.ZL, L.LLDWBH, L.SJDJ, %1 FROM LLD L LEFT JOIN CLJBXXB C ON C.CLBH = L.CLBH "
                           "WHERE L.ID = ? AND %2 AND %3 AND %4 AND %5")
                .arg(materialLineColumns(ledger::Issues, a), ledger::posted(a), ledger::notReversed(a), ledger::notReturned(a),
                     ledger::notDirectIssue(a)),
            {lineId});
        if (rows.empty())
            return CorrectionOutcome::refused(issueDoneMessage());
        const Row& h = rows.front();
        const MaterialLine l = readMaterialLine(h, 4);
        // A counter line (negative figures) is never reversed itself.
        if (l.qty < 0 || l.amount < 0)
            return CorrectionOutcome::refused(issueDoneMessage());
        const QString& material = l.code;
        const qint64 xtbh = h.at(0).toLongLong();
        const QString marker = QString::number(xtbh) + QStringLiteral("冲帐");
        const QString date_ = dateText(date);
        StockBook stock(session_);

        // The reversal gives back exactly what the line took, whatever the material's pricing.
        double qty = l.qty;
        double value = l.amount;
        struct Group {
            double price, qty, value;
        };
        std::vector<Group> layers;
        if (session_.fifo()) {
            // What the takes carried comes back exactly, one layer row per layer price.
            const auto takes = db.rows(
                QStringLiteral("SELECT COALESCE(R.SJDJ, Z.KCDJ), SUM(X.CKSL), SUM(COALESCE(X.CKJE, X.CKSL * COALESCE(R.SJDJ, Z.KCDJ))), "
                               "MIN(CASE WHEN X.RKID IS NULL THEN 1 ELSE 0 END) FROM XJXCSJB X "
                               "LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID "
                               "WHERE X.CKID = ? AND X.CKSL > 0 GROUP BY COALESCE(R.SJDJ, Z.KCDJ), "
                               "CASE WHEN X.RKID IS NULL THEN 1 ELSE 0 END ORDER BY 4, 1"),
                {lineId});
            if (takes.empty())
                return CorrectionOutcome::refused(noLayersMessage());
            qty = value = 0;
            for (const Row& t : takes) {
                layers.push_back({t.at(0).toDouble(), t.at(1).toDouble(), t.at(2).toDouble()});
                qty += t.at(1).toDouble();
                value += t.at(2).toDouble();
            }
        }

        const qint64 counter = counterVoucher(QStringLiteral("LLD"), counterNumber, marker);
        db.exec(QStringLiteral("UPDATE LLD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, lineId});
        const double back = stock.move(material, qty, value);
        stock.flush();
        // The counter line keeps what came back. Under moving average it repeats the line's price
        // as stored, an empty one included, but a planned-price material's is the amount that came
        // back over the quantity; under first-in first-out it has none.
        const double counterQty = session_.roundQty(qty);
        QVariant price;
        if (!session_.fifo())
            price = !l.plannedPricing ? h.at(3)
                    : counterQty != 0 ? QVariant(session_.roundMoney(back / counterQty))
                                      : QVariant();
        const qint64 counterLine = db.insert(
            QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, SJSL, SJJE, SJDJ, CLBH, CZRQ, JZBZ, ZL, LLDWBH, CZBZ) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {counter, marker, -counterQty, -back, price, material, date_, ledger::Yes, h.at(1), h.at(2), ledger::Yes});
        if (session_.fifo()) {
            const QString kind = h.at(1).toString() == QStringLiteral("1") ? QStringLiteral("领料冲帐") : QStringLiteral("调拨冲帐");
            for (const Group& g : layers)
                db.exec(QStringLiteral("INSERT INTO RKD (CLBH, SJDJ, SJSL, SJJE, ZL, JZBZ) VALUES (?, ?, ?, ?, ?, ?)"),
                        {material, session_.roundMoney(g.price), session_.roundQty(g.qty), session_.roundMoney(g.value), kind,
                         ledger::Yes});
            db.exec(QStringLiteral("INSERT INTO XJXCSJB (CKSL, SYSL, CLBH, CKID, CSHID, RKID, CKJE) "
                                   "SELECT -CKSL, SYSL + CKSL, CLBH, ?, CSHID, RKID, -CKJE FROM XJXCSJB "
                                   "WHERE CKID = ? AND CKSL > 0"),
                    {counterLine, lineId});
        }
        tx.commit();
        return CorrectionOutcome::success({}, {counter});
    });
}

} // namespace morvane
