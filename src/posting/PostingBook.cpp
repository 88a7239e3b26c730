#include "posting/PostingBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "inventory/FifoAllocator.h"
#include "ledger/StockBook.h"

#include <QHash>
#include <QSet>

namespace morvane {

namespace {
using VoucherList = Outcome<std::vector<UnpostedVoucher>>;
using LineList = Outcome<std::vector<UnpostedLine>>;

// Each system number once, in the order given: a voucher listed twice is posted once.
std::vector<qint64> distinct(const std::vector<qint64>& numbers)
{
    std::vector<qint64> out;
    QSet<qint64> seen;
    for (qint64 n : numbers)
        if (!seen.contains(n)) {
            seen.insert(n);
            out.push_back(n);
        }
    return out;
}

// Every voucher list reads the same columns: XTBH, voucher number, party, date, invoice,
// cheque, construction part, building, kind (NULL where a kind has none).
UnpostedVoucher voucherFrom(const Row& r)
{
    UnpostedVoucher v;
    v.systemNumber = r.at(0).toLongLong();
    v.voucherNumber = r.at(1).toString();
    v.party = r.at(2).toString();
    v.date = r.at(3).toString();
    v.invoiceNo = r.at(4).toString();
    v.chequeNo = r.at(5).toString();
    v.site = r.at(6).toString();
    v.building = r.at(7).toString();
    v.kind = r.at(8).toString();
    return v;
}

// Every line list reads the same columns: ID, planned flag, code, name, grade, unit, planned
// price, price, quantity, amount, paid, remark, and for returns to suppliers the receipt line's
// price, quantity and amount and all returned of it so far.
UnpostedLine lineFrom(const Row& r)
{
    UnpostedLine l;
    l.id = r.at(0).toLongLong();
    l.plannedPricing = r.at(1).toLongLong() != 0;
    l.material = r.at(2).toString();
    l.name = r.at(3).toString();
    l.grade = r.at(4).toString();
    l.unit = r.at(5).toString();
    l.plannedPrice = r.at(6).toDouble();
    l.price = r.at(7).toDouble();
    l.qty = r.at(8).toDouble();
    l.amount = r.at(9).toDouble();
    l.paid = r.at(10).toDouble();
    l.remark = r.at(11).toString();
    l.receiptPrice = r.at(12).toDouble();
    l.receiptQty = r.at(13).toDouble();
    l.receiptAmount = r.at(14).toDouble();
    l.returnedSoFar = r.at(15).toDouble();
    return l;
}

// Whether taking `sum` from the stock a material has leaves it below zero.
bool goesNegative(Session& session, double stock, double sum) { return session.roundQty(stock - sum) < 0; }
} // namespace

QString PostingBook::layersShortMessage(const QString& material, const QString& name)
{
    return QStringLiteral("材料“%1 %2”的库存批次不足以出库，本次登账全部取消！").arg(material, name);
}

QStringList PostingBook::receiptKinds()
{
    return {QStringLiteral("采购入库"), QStringLiteral("调拨入库"), QStringLiteral("暂估入库"), QStringLiteral("甲方供给")};
}

QStringList PostingBook::returnKinds()
{
    return {QStringLiteral("采购退货"), QStringLiteral("调拨退货"), QStringLiteral("暂估退货"), QStringLiteral("甲供退货")};
}

// --- receipts ---------------------------------------------------------------------------

VoucherList PostingBook::unpostedReceipts(const QString& kind)
{
    return readRows<UnpostedVoucher>(session_.DbConnection,
                                     QStringLiteral("SELECT DISTINCT R.XTBH, R.YSDJH, G.MC, R.CZRQ, R.FPBH, R.ZPH, NULL, NULL, R.ZL FROM RKD R "
                                                    "INNER JOIN GYS G ON R.GYSBH = G.BH WHERE R.ZL = ? AND R.JZBZ = 0 "
                                                    "AND (R.CKID IS NULL OR R.CKID = 0) ORDER BY R.XTBH"),
                                     {kind}, voucherFrom);
}

LineList PostingBook::receiptLines(qint64 systemNumber)
{
    return readRows<UnpostedLine>(session_.DbConnection,
                                  QStringLiteral("SELECT R.ID, C.JJFS, R.CLBH, C.CLMC, C.CLGG, C.JZDW, C.JHDJ, R.SJDJ, R.SJSL, R.SJJE, "
                                                 "R.YFJE, R.CZZM, 0, 0, 0, 0 FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH "
                                                 "WHERE R.XTBH = ? ORDER BY R.ID"),
                                  {systemNumber}, lineFrom);
}

PostingOutcome PostingBook::postReceipts(const std::vector<qint64>& systemNumbers)
{
    return guarded<PostingResult>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        StockBook stock(session_);
        PostingResult result;
        // A line whose material left the catalogue still enters stock, at its actual amount.
        QSqlQuery lines = db.prepare(QStringLiteral(
            "SELECT R.CLBH, R.SJSL, R.SJJE, C.JJFS, C.JHDJ FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH "
            "WHERE R.XTBH = ? AND R.JZBZ = 0 AND (R.CKID IS NULL OR R.CKID = 0) ORDER BY R.ID"));
        QSqlQuery flag = db.prepare(QStringLiteral(
            "UPDATE RKD SET JZBZ = 1 WHERE XTBH = ? AND JZBZ = 0 AND (CKID IS NULL OR CKID = 0)"));
        for (qint64 xtbh : distinct(systemNumbers)) {
            Database::run(lines, {xtbh});
            int n = 0;
            while (lines.next()) {
                const double qty = lines.value(1).toDouble();
                const bool planned = lines.value(3).toLongLong() != 0;
                stock.move(lines.value(0).toString(), qty, planned ? qty * lines.value(4).toDouble() : lines.value(2).toDouble());
                ++n;
            }
            lines.finish();
            if (n == 0)
                continue;
            Database::run(flag, {xtbh});
            ++result.vouchersPosted;
            result.linesPosted += n;
        }
        stock.flush();
        tx.commit();
        return PostingOutcome::success({}, result);
    });
}

Outcome<> PostingBook::deleteLine(const QString& table, qint64 id, const QString& repair)
{
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const auto rows = db.rows(QStringLiteral("SELECT JZBZ FROM %1 WHERE ID = ?").arg(table), {id});
        if (rows.empty())
            return Outcome<>::refused(QStringLiteral("该记录已不存在，请重新选择！"));
        if (rows.front().at(0).toLongLong() != 0)
            return Outcome<>::refused(postedLineMessage());
        db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {id});
        db.exec(repair);
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<> PostingBook::deleteReceiptLine(qint64 id)
{
    // A reversed line whose counter line is gone counts as not reversed again; a settled
    // provisional line keeps its flag, its counter line being numbered otherwise.
    return deleteLine(QStringLiteral("RKD"), id,
                      QStringLiteral("UPDATE RKD SET CZBZ = 0 WHERE CZBZ <> 0 AND SJSL > 0 AND COALESCE(ZJBZ, 0) = 0 "
                                     "AND NOT EXISTS (SELECT 1 FROM RKD C WHERE C.CLBH = RKD.CLBH "
                                     "AND C.YSDJH = CAST(RKD.XTBH AS TEXT) || '冲帐')"));
}

// --- returns to suppliers -------------------------------------------------------------------

VoucherList PostingBook::unpostedReturns(const QString& kind)
{
    return readRows<UnpostedVoucher>(session_.DbConnection,
                                     QStringLiteral("SELECT DISTINCT T.XTBH, T.THDJH, G.MC, T.CZRQ, T.FPBH, NULL, NULL, NULL, T.ZL FROM THD T "
                                                    "INNER JOIN GYS G ON T.GYSBH = G.BH WHERE T.ZL = ? AND T.JZBZ = 0 ORDER BY T.XTBH"),
                                     {kind}, voucherFrom);
}

LineList PostingBook::returnLines(qint64 systemNumber)
{
    return readRows<UnpostedLine>(session_.DbConnection,
                                  QStringLiteral("SELECT T.ID, C.JJFS, T.CLBH, C.CLMC, C.CLGG, C.JZDW, C.JHDJ, 0, T.THSL, T.THJE, 0, NULL, "
                                                 "R.SJDJ, R.SJSL, R.SJJE, (SELECT SUM(X.THSL) FROM THD X WHERE X.RKID = T.RKID) "
                                                 "FROM THD T INNER JOIN RKD R ON R.ID = T.RKID "
                                                 "INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH WHERE T.XTBH = ? ORDER BY T.ID"),
                                  {systemNumber}, lineFrom);
}

PostingOutcome PostingBook::postReturns(const std::vector<qint64>& systemNumbers, bool everyUnposted)
{
    return guarded<PostingResult>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        StockBook stock(session_);

        struct Line {
            qint64 xtbh;
            QString material;
            double qty, amount;
        };
        std::vector<Line> toPost;
        QSqlQuery lines = db.prepare(QStringLiteral(
            "SELECT T.CLBH, T.THSL, T.THJE, C.JJFS, C.JHDJ FROM THD T LEFT JOIN CLJBXXB C ON C.CLBH = T.CLBH "
            "WHERE T.XTBH = ? AND T.JZBZ = 0 ORDER BY T.ID"));
        const std::vector<qint64> vouchers = distinct(systemNumbers);
        for (qint64 xtbh : vouchers) {
            Database::run(lines, {xtbh});
            while (lines.next()) {
                const double qty = lines.value(1).toDouble();
                const bool planned = lines.value(3).toLongLong() != 0;
                toPost.push_back({xtbh, lines.value(0).toString(), qty,
                                  planned ? qty * lines.value(4).toDouble() : lines.value(2).toDouble()});
            }
            lines.finish();
        }

        // No material may go below zero, over the lines posted or over every unposted return.
        QHash<QString, double> taken;
        if (everyUnposted) {
            for (const Row& r : db.rows(QStringLiteral("SELECT CLBH, SUM(THSL) FROM THD WHERE JZBZ = 0 GROUP BY CLBH")))
                taken[r.at(0).toString()] = r.at(1).toDouble();
        } else {
            for (const Line& l : toPost)
                taken[l.material] += l.qty;
        }
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            if (goesNegative(session_, stock.level(it.key()).qty, it.value()))
                return PostingOutcome::refused(negativeStockMessage());

        PostingResult result;
        QSet<qint64> posted;
        for (const Line& l : toPost) {
            stock.move(l.material, -l.qty, -l.amount);
            posted.insert(l.xtbh);
            ++result.linesPosted;
        }
        QSqlQuery flag = db.prepare(QStringLiteral("UPDATE THD SET JZBZ = 1 WHERE XTBH = ? AND JZBZ = 0"));
        for (qint64 xtbh : vouchers)
            if (posted.contains(xtbh)) {
                Database::run(flag, {xtbh});
                ++result.vouchersPosted;
            }
        stock.flush();
        tx.commit();
        return PostingOutcome::success({}, result);
    });
}

Outcome<> PostingBook::deleteReturnLine(qint64 id)
{
    return deleteLine(QStringLiteral("THD"), id,
                      QStringLiteral("UPDATE RKD SET THBZ = 0 WHERE THBZ <> 0 "
                                     "AND NOT EXISTS (SELECT 1 FROM THD T WHERE T.RKID = RKD.ID)"));
}

// --- issues ---------------------------------------------------------------------------------

VoucherList PostingBook::unpostedIssues(const QString& issueKind)
{
    return readRows<UnpostedVoucher>(session_.DbConnection,
                                     QStringLiteral("SELECT DISTINCT L.XTBH, TRIM(L.YSDJH), TRIM(W.MC), L.CZRQ, NULL, NULL, TRIM(L.SGBW), "
                                                    "TRIM(L.DH), L.ZL FROM LLD L INNER JOIN LLDW W ON L.LLDWBH = W.BH "
                                                    "WHERE L.JZBZ = 0 AND L.ZL = ? AND L.ZJZC = 0 ORDER BY L.XTBH"),
                                     {issueKind}, voucherFrom);
}

LineList PostingBook::issueLines(qint64 systemNumber)
{
    // A line kept in the conversion unit shows that unit.
    return readRows<UnpostedLine>(session_.DbConnection,
                                  QStringLiteral("SELECT L.ID, 0, TRIM(C.CLBH), TRIM(C.CLMC), TRIM(C.CLGG), "
                                                 "CASE WHEN L.HSBZ <> 0 THEN C.HSDW ELSE C.JZDW END, 0, L.SJDJ, L.SJSL, L.SJJE, 0, NULL, "
                                                 "0, 0, 0, 0 FROM LLD L INNER JOIN CLJBXXB C ON L.CLBH = C.CLBH "
                                                 "WHERE L.XTBH = ? ORDER BY L.ID"),
                                  {systemNumber}, lineFrom);
}

PostingOutcome PostingBook::postIssues(const std::vector<qint64>& systemNumbers)
{
    return guarded<PostingResult>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        StockBook stock(session_);
        std::optional<FifoAllocator> layers;
        if (session_.fifo())
            layers.emplace(session_);
        PostingResult result;

        QSqlQuery read = db.prepare(QStringLiteral(
            "SELECT ID, CLBH, SJSL, SJJE FROM LLD WHERE XTBH = ? AND JZBZ = 0 AND ZJZC = 0 ORDER BY ID"));
        QSqlQuery flag = db.prepare(QStringLiteral("UPDATE LLD SET JZBZ = 1 WHERE XTBH = ? AND JZBZ = 0 AND ZJZC = 0"));
        QSqlQuery amount = db.prepare(QStringLiteral("UPDATE LLD SET SJJE = ? WHERE ID = ?"));
        struct Line {
            qint64 id;
            QString material;
            double qty, amount;
        };
        for (qint64 xtbh : distinct(systemNumbers)) {
            std::vector<Line> lines;
            Database::run(read, {xtbh});
            while (read.next())
                lines.push_back({read.value(0).toLongLong(), read.value(1).toString().trimmed(), read.value(2).toDouble(),
                                 read.value(3).toDouble()});
            read.finish();
            if (lines.empty())
                continue;

            // Every material of the voucher must be in stock for all its lines together.
            QHash<QString, double> wanted;
            for (const Line& l : lines)
                wanted[l.material] += l.qty;
            bool enough = true;
            for (auto it = wanted.cbegin(); it != wanted.cend() && enough; ++it)
                enough = !goesNegative(session_, stock.level(it.key()).qty, it.value());
            if (!enough) {
                result.refused.push_back(xtbh);
                continue;
            }

            Database::run(flag, {xtbh});
            for (const Line& l : lines) {
                double value = l.amount;
                if (layers) {
                    const FifoAllocation a = layers->allocate(l.id, l.material, l.qty);
                    if (!a.error.isEmpty())
                        return PostingOutcome::failed(a.error);
                    if (a.shortfall) {
                        const QString name =
                            db.scalar(QStringLiteral("SELECT CLMC FROM CLJBXXB WHERE CLBH = ?"), {l.material}).toString();
                        return PostingOutcome::refused(layersShortMessage(l.material, name));
                    }
                    value = a.amount;
                }
                // The issue that empties the stock takes all of its value with it.
                const double taken = stock.issue(l.material, l.qty, value);
                if (taken != value)
                    Database::run(amount, {taken, l.id});
            }
            ++result.vouchersPosted;
            result.linesPosted += int(lines.size());
        }
        stock.flush();
        tx.commit();
        return PostingOutcome::success({}, result);
    });
}

Outcome<> PostingBook::deleteIssueLine(qint64 id)
{
    return deleteLine(QStringLiteral("LLD"), id,
                      QStringLiteral("UPDATE LLD SET CZBZ = 0 WHERE ZJZC = 0 AND SJSL > 0 AND CZBZ <> 0 "
                                     "AND NOT EXISTS (SELECT 1 FROM LLD C WHERE C.CLBH = LLD.CLBH "
                                     "AND C.YSDJH = CAST(LLD.XTBH AS TEXT) || '冲帐')"));
}

// --- returns from units -------------------------------------------------------------------

VoucherList PostingBook::unpostedUnitReturns(const QString& issueKind)
{
    return readRows<UnpostedVoucher>(session_.DbConnection,
                                     QStringLiteral("SELECT DISTINCT T.XTBH, T.YSBH, TRIM(W.MC), T.CZRQ, NULL, NULL, NULL, NULL, T.ZL FROM TKD T "
                                                    "INNER JOIN LLDW W ON W.BH = T.LLDWBH WHERE T.ZL = ? AND T.JZBZ = 0 ORDER BY T.XTBH"),
                                     {issueKind}, voucherFrom);
}

LineList PostingBook::unitReturnLines(qint64 systemNumber)
{
    return readRows<UnpostedLine>(session_.DbConnection,
                                  QStringLiteral("SELECT T.ID, 0, TRIM(C.CLBH), TRIM(C.CLMC), TRIM(C.CLGG), TRIM(C.JZDW), 0, "
                                                 "CASE WHEN T.THSL <> 0 THEN T.THJE / T.THSL ELSE 0 END, T.THSL, T.THJE, 0, NULL, "
                                                 "0, 0, 0, 0 FROM TKD T INNER JOIN CLJBXXB C ON T.CLBH = C.CLBH "
                                                 "WHERE T.XTBH = ? ORDER BY T.ID"),
                                  {systemNumber}, lineFrom);
}

PostingOutcome PostingBook::postUnitReturns(const std::vector<qint64>& systemNumbers)
{
    return guarded<PostingResult>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        StockBook stock(session_);
        PostingResult result;
        QSqlQuery read = db.prepare(
            QStringLiteral("SELECT CLBH, THDJ, THSL, THJE FROM TKD WHERE XTBH = ? AND JZBZ = 0 ORDER BY ID"));
        QSqlQuery flag = db.prepare(QStringLiteral("UPDATE TKD SET JZBZ = 1 WHERE XTBH = ? AND JZBZ = 0"));
        // Under first-in first-out what comes back is a cost layer of its own, taken after the older ones.
        std::optional<QSqlQuery> layer;
        if (session_.fifo())
            layer = db.prepare(QStringLiteral("INSERT INTO RKD (SJDJ, SJSL, SJJE, CLBH, CZRQ, JZBZ) VALUES (?, ?, ?, ?, ?, 1)"));
        const QString today = dateText(session_.clock.today());
        for (qint64 xtbh : distinct(systemNumbers)) {
            Database::run(read, {xtbh});
            int n = 0;
            while (read.next()) {
                const QString material = read.value(0).toString();
                const double qty = read.value(2).toDouble();
                const double value = read.value(3).toDouble();
                stock.move(material, qty, value);
                if (layer)
                    Database::run(*layer, {read.value(1), qty, value, material, today});
                ++n;
            }
            read.finish();
            if (n == 0)
                continue;
            Database::run(flag, {xtbh});
            ++result.vouchersPosted;
            result.linesPosted += n;
        }
        stock.flush();
        tx.commit();
        return PostingOutcome::success({}, result);
    });
}

Outcome<> PostingBook::deleteUnitReturnLine(qint64 id)
{
    return deleteLine(QStringLiteral("TKD"), id,
                      QStringLiteral("UPDATE LLD SET THBZ = 0 WHERE THBZ <> 0 "
                                     "AND NOT EXISTS (SELECT 1 FROM TKD T WHERE T.LLID = LLD.ID)"));
}

} // namespace morvane
