#include "posting/CorrectionBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/StockBook.h"

namespace morvane {

namespace {
using VoucherList = Outcome<std::vector<CorrectableVoucher>>;
using LineList = Outcome<std::vector<CorrectableLine>>;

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

// What a correction window shows of a line: code, name, grade, unit, planned flag and price,
// then the line's own price, quantity, amount, paid amount and certificate.
CorrectableLine line(const Row& r)
{
    CorrectableLine l;
    l.id = r.at(0).toLongLong();
    l.material = r.at(1).toString().trimmed();
    l.name = r.at(2).toString().trimmed();
    l.grade = r.at(3).toString().trimmed();
    l.unit = r.at(4).toString();
    l.plannedPricing = r.at(5).toLongLong() != 0;
    l.plannedPrice = r.at(6).toDouble();
    l.price = r.at(7).toDouble();
    l.qty = r.at(8).toDouble();
    l.amount = r.at(9).toDouble();
    l.paid = r.at(10).toDouble();
    l.certificate = r.at(11).toString();
    return l;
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

VoucherList CorrectionBook::reversibleReceipts(const QString& kind)
{
    return guarded<std::vector<CorrectableVoucher>>([&] {
        std::vector<CorrectableVoucher> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT DISTINCT R.XTBH, R.YSDJH, G.BH, G.MC, R.CZRQ, R.FPBH, R.ZPH, R.ZL FROM RKD R "
                                "INNER JOIN GYS G ON R.GYSBH = G.BH WHERE R.ZL = ? AND R.JZBZ <> 0 AND R.CZBZ = 0 "
                                "AND (R.CKID IS NULL OR R.CKID = 0) ORDER BY R.XTBH"),
                 {kind}))
            out.push_back(receiptVoucher(r));
        return VoucherList::success({}, out);
    });
}

VoucherList CorrectionBook::postedReceiptsBetween(const QString& kind, const QDate& from, const QDate& to)
{
    return guarded<std::vector<CorrectableVoucher>>([&] {
        if (from > to)
            return VoucherList::refused(rangeMessage());
        std::vector<CorrectableVoucher> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT DISTINCT R.XTBH, R.YSDJH, G.BH, G.MC, R.CZRQ, R.FPBH, R.ZPH, R.ZL FROM RKD R "
                                "INNER JOIN GYS G ON R.GYSBH = G.BH WHERE R.ZL = ? AND R.JZBZ <> 0 "
                                "AND R.CZRQ BETWEEN ? AND ? AND (R.CKID IS NULL OR R.CKID = 0) ORDER BY R.XTBH"),
                 {kind, dateText(from), dateText(to)}))
            out.push_back(receiptVoucher(r));
        return VoucherList::success({}, out);
    });
}

LineList CorrectionBook::unreversedReceiptLines(qint64 systemNumber)
{
    return guarded<std::vector<CorrectableLine>>([&] {
        std::vector<CorrectableLine> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT R.ID, R.CLBH, C.CLMC, C.CLGG, C.JZDW, C.JJFS, C.JHDJ, R.SJDJ, R.SJSL, R.SJJE, "
                                "R.YFJE, R.CZZM FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH "
                                "WHERE R.XTBH = ? AND R.CZBZ = 0 ORDER BY R.ID"),
                 {systemNumber}))
            out.push_back(line(r));
        return LineList::success({}, out);
    });
}

CorrectionOutcome CorrectionBook::reverseReceiptLine(qint64 lineId, const QDate& date, qint64 counterNumber)
{
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (const QString refusal = lastCloseCheck(date, false); !refusal.isEmpty())
            return CorrectionOutcome::refused(refusal);
        const auto rows = db.rows(
            QStringLiteral("SELECT R.XTBH, R.GYSBH, R.FPBH, R.ZPH, R.ZL, R.CLBH, R.SJDJ, R.SJSL, R.SJJE, R.YFJE, R.CZZM, "
                           "C.JJFS, C.JHDJ FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "WHERE R.ID = ? AND R.JZBZ <> 0 AND R.CZBZ = 0 AND (R.CKID IS NULL OR R.CKID = 0)"),
            {lineId});
        if (rows.empty())
            return CorrectionOutcome::refused(goneMessage());
        // A line that returns or issues already refer to would leave them pointing at nothing.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM THD WHERE RKID = ?"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(returnedMessage());
        if (db.scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE RKID = ? AND CKSL > 0"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(drawnMessage());

        const Row& r = rows.front();
        const qint64 xtbh = r.at(0).toLongLong();
        const QString marker = QString::number(xtbh) + QStringLiteral("冲帐");
        const qint64 counter = counterVoucher(QStringLiteral("RKD"), counterNumber, marker);
        const QString material = r.at(5).toString();
        const double qty = r.at(7).toDouble();
        const double amount = r.at(8).toDouble();
        const bool planned = r.at(11).toLongLong() != 0;

        db.exec(QStringLiteral("UPDATE RKD SET CZBZ = 1 WHERE ID = ?"), {lineId});
        StockBook stock(session_);
        stock.move(material, -qty, -(planned ? qty * r.at(12).toDouble() : amount));
        stock.flush();
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, CZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)"),
                {counter, marker, r.at(1), dateText(date), r.at(2), r.at(3), r.at(4), material, r.at(6), -qty,
                 -session_.roundMoney(amount), -session_.roundMoney(r.at(9).toDouble()), r.at(10)});
        tx.commit();
        return CorrectionOutcome::success({}, {counter});
    });
}

// --- settlement -----------------------------------------------------------------------------

CorrectionOutcome CorrectionBook::settleProvisionalLine(qint64 lineId, const SettlementInput& in)
{
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const QDate today = session_.clock.today();
        if (!PeriodLock(db).isAfterLastClose(today))
            return CorrectionOutcome::refused(settlementDateMessage());
        const auto rows = db.rows(
            QStringLiteral("SELECT R.GYSBH, R.FPBH, R.ZPH, R.ZL, R.CLBH, R.SJDJ, R.SJSL, R.SJJE, R.YFJE, R.CZZM, R.JZBZ, "
                           "R.ZJBZ, R.CZBZ, C.JJFS, C.JHDJ, C.HSXS FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "WHERE R.ID = ? AND R.ZL = '暂估入库'"),
            {lineId});
        if (rows.empty())
            return CorrectionOutcome::refused(QStringLiteral("请选择追加记录！"));
        const Row& l = rows.front();
        if (l.at(11).toLongLong() != 0 || l.at(12).toLongLong() != 0)
            return CorrectionOutcome::refused(settledMessage());
        if (l.at(10).toLongLong() == 0)
            return CorrectionOutcome::refused(unpostedSettlementMessage());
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
            const double factor = l.at(15).isNull() ? 0 : l.at(15).toDouble();
            if (factor == 0)
                return CorrectionOutcome::refused(QStringLiteral("该材料没有可用的换算系数，不能按换算单位追加！"));
            price *= factor;
            qty /= factor;
        }

        const qint64 n = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH")) - 1;
        const QString today_ = dateText(today);
        const QString material = l.at(4).toString();
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, ZJBZ) VALUES (?, ?, ?, ?, ?, ?, '暂估入库', ?, ?, ?, ?, ?, ?, 1, 1)"),
                {n + 2, QString::number(n) + QStringLiteral("追加"), in.supplierCode, today_, in.invoiceNo, in.chequeNo,
                 material, session_.roundMoney(price), session_.roundQty(qty), session_.roundMoney(amount),
                 session_.roundMoney(paid), in.remark});
        const double oldQty = l.at(6).toDouble();
        const double oldAmount = l.at(7).toDouble();
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, ZJBZ, CZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1)"),
                {n + 1, QString::number(n) + QStringLiteral("冲帐"), l.at(0), today_, l.at(1), l.at(2), l.at(3), material,
                 l.at(5), -session_.roundQty(oldQty), -session_.roundMoney(oldAmount),
                 -session_.roundMoney(l.at(8).toDouble()), l.at(9)});
        db.exec(QStringLiteral("UPDATE RKD SET ZJBZ = 1, CZBZ = 1 WHERE ID = ?"), {lineId});

        // Stock moves by the difference; a planned-price material by its planned amounts.
        const bool planned = l.at(13).toLongLong() != 0;
        const double plannedPrice = l.at(14).toDouble();
        const double newQty = session_.roundQty(qty);
        StockBook stock(session_);
        stock.move(material, newQty - oldQty,
                   planned ? (newQty - oldQty) * plannedPrice : session_.roundMoney(amount) - oldAmount);
        stock.flush();
        tx.commit();
        return CorrectionOutcome::success({}, {n + 1});
    });
}

// --- issues ---------------------------------------------------------------------------------

VoucherList CorrectionBook::postedIssuesBetween(const QString& issueKind, const QDate& from, const QDate& to)
{
    return guarded<std::vector<CorrectableVoucher>>([&] {
        if (from > to)
            return VoucherList::refused(rangeMessage());
        std::vector<CorrectableVoucher> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT DISTINCT L.XTBH, L.YSDJH, L.LLDWBH, W.MC, L.CZRQ, L.SGBW, L.DH FROM LLD L "
                                "INNER JOIN LLDW W ON L.LLDWBH = W.BH WHERE L.CZRQ BETWEEN ? AND ? AND L.JZBZ <> 0 "
                                "AND L.ZL = ? AND L.ZJZC = 0 ORDER BY L.XTBH"),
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
        return VoucherList::success({}, out);
    });
}

LineList CorrectionBook::reversibleIssueLines(qint64 systemNumber)
{
    return guarded<std::vector<CorrectableLine>>([&] {
        std::vector<CorrectableLine> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT L.ID, L.CLBH, C.CLMC, C.CLGG, CASE WHEN L.HSBZ <> 0 THEN C.HSDW ELSE C.JZDW END, "
                                "C.JJFS, C.JHDJ, CASE WHEN C.JJFS <> 0 THEN C.JHDJ ELSE L.SJDJ END, L.SJSL, "
                                "CASE WHEN C.JJFS <> 0 THEN L.SJSL * C.JHDJ ELSE L.SJJE END, 0, L.BZ "
                                "FROM LLD L INNER JOIN CLJBXXB C ON L.CLBH = C.CLBH "
                                "WHERE L.XTBH = ? AND L.THBZ = 0 AND L.CZBZ = 0 ORDER BY L.ID"),
                 {systemNumber}))
            out.push_back(line(r));
        return LineList::success({}, out);
    });
}

CorrectionOutcome CorrectionBook::reverseIssueLine(qint64 lineId, const QDate& date, qint64 counterNumber)
{
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (const QString refusal = lastCloseCheck(date, true); !refusal.isEmpty())
            return CorrectionOutcome::refused(refusal);
        if (!PeriodLock(db).isAfterLastClose(session_.clock.today()))
            return CorrectionOutcome::refused(systemDateMessage());
        const auto rows = db.rows(
            QStringLiteral("SELECT L.XTBH, L.CLBH, L.SJDJ, L.SJSL, L.SJJE, L.ZL, L.LLDWBH, C.JJFS, C.JHDJ FROM LLD L "
                           "LEFT JOIN CLJBXXB C ON C.CLBH = L.CLBH WHERE L.ID = ? AND L.JZBZ <> 0 AND L.CZBZ = 0 "
                           "AND L.THBZ = 0 AND L.ZJZC = 0"),
            {lineId});
        if (rows.empty() || rows.front().at(3).toDouble() < 0 || rows.front().at(4).toDouble() < 0)
            return CorrectionOutcome::refused(issueDoneMessage());
        const Row& l = rows.front();
        const QString material = l.at(1).toString();
        const qint64 xtbh = l.at(0).toLongLong();
        const QString marker = QString::number(xtbh) + QStringLiteral("冲帐");
        const QString date_ = dateText(date);
        StockBook stock(session_);

        double qty = l.at(3).toDouble();
        double value = l.at(7).toLongLong() != 0 ? qty * l.at(8).toDouble() : l.at(4).toDouble();
        QVariant price = l.at(2);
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
            price = QVariant();
        }

        const qint64 counter = counterVoucher(QStringLiteral("LLD"), counterNumber, marker);
        db.exec(QStringLiteral("UPDATE LLD SET CZBZ = 1 WHERE ID = ?"), {lineId});
        stock.move(material, qty, value);
        stock.flush();
        const qint64 counterLine = db.insert(
            QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, SJSL, SJJE, SJDJ, CLBH, CZRQ, JZBZ, ZL, LLDWBH, CZBZ) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 1)"),
            {counter, marker, -session_.roundQty(qty), -session_.roundMoney(value), price, material, date_, l.at(5), l.at(6)});
        if (session_.fifo()) {
            const QString kind = l.at(5).toString() == QStringLiteral("1") ? QStringLiteral("领料冲帐") : QStringLiteral("调拨冲帐");
            for (const Group& g : layers)
                db.exec(QStringLiteral("INSERT INTO RKD (CLBH, SJDJ, SJSL, SJJE, ZL, JZBZ) VALUES (?, ?, ?, ?, ?, 1)"),
                        {material, session_.roundMoney(g.price), session_.roundQty(g.qty), session_.roundMoney(g.value), kind});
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
