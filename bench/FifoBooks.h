#pragma once
// Books of realistic size for the benchmarks: 5,000 materials and 1,000,000 receipt and issue
// lines over several years, the issues costed first-in first-out as the allocator would.
#include "common/Database.h"

#include <QSqlQuery>

#include <QDate>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

namespace morvane::bench {

constexpr int kMaterials = 5000;
constexpr int kHistoryLines = 1000000;

struct Layer {
    qint64 receipt = 0, opening = 0;
    double left = 0, price = 0;
};

inline QString code(int m) { return QStringLiteral("1%1").arg(m, 6, 10, QLatin1Char('0')); }

inline double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The days the default books span, ending where they end; longer books start earlier and keep
// the same lines a day, so that a month holds the same work whatever the history's length.
constexpr qint64 kHistoryDays = 2538;
inline const QDate kHistoryStart(2020, 1, 1);

// Writes the books: opening layers, then `lines` receipts and issues in date order, the issues
// costed by a FIFO walk so the take rows are what the allocator itself would have written.
inline void generate(Database& db, qint64 lines = kHistoryLines)
{
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1);
    std::uniform_int_distribution<int> pickQty(1, 40);
    std::uniform_int_distribution<int> pickPrice(100, 900);
    std::vector<std::deque<Layer>> layers(kMaterials);

    Transaction tx(db);
    QSqlQuery mat = db.prepare(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, '1', ?, 1)"));
    QSqlQuery open = db.prepare(QStringLiteral("INSERT INTO ZWCSH (ID, CLBH, KCDJ, KCSL, KCJE) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery rkd = db.prepare(QStringLiteral("INSERT INTO RKD (ID, XTBH, CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, ZL) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, 1, '采购入库')"));
    QSqlQuery lld = db.prepare(QStringLiteral("INSERT INTO LLD (ID, XTBH, CLBH, CZRQ, SJSL, SJJE, ZL, JZBZ) "
                                              "VALUES (?, ?, ?, ?, ?, ?, '1', 1)"));
    QSqlQuery take = db.prepare(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    std::vector<double> stock(kMaterials, 0);
    std::vector<double> basePrice(kMaterials, 0);
    for (int m = 0; m < kMaterials; ++m) {
        Database::run(mat, {code(m), QStringLiteral("材料%1").arg(m)});
        basePrice[m] = pickPrice(rng) / 100.0;
        const double price = basePrice[m];
        Database::run(open, {m + 1, code(m), price, 100.0, 100.0 * price});
        layers[m].push_back({0, m + 1, 100.0, price});
        stock[m] = 100;
    }
    const qint64 days = kHistoryDays * lines / kHistoryLines;
    const QDate start = kHistoryStart.addDays(kHistoryDays - days);
    qint64 receiptId = 0, issueId = 0;
    for (qint64 i = 0; i < lines; ++i) {
        const int m = pickMaterial(rng);
        const QString date = start.addDays(i * days / lines).toString(QStringLiteral("yyyy-MM-dd"));
        const double qty = pickQty(rng);
        if (i % 2 == 0 || stock[m] < qty) {
            // A material's price moves quarter by quarter, around its own level.
            const int quarter = int(i * 28 / lines);
            const double price = std::round(basePrice[m] * (100 + quarter + (i % 3)) ) / 100.0;
            ++receiptId;
            Database::run(rkd, {receiptId, receiptId / 10 + 1, code(m), date, price, qty, qty * price});
            layers[m].push_back({receiptId, 0, qty, price});
            stock[m] += qty;
            continue;
        }
        ++issueId;
        double wanted = qty, amount = 0;
        std::vector<QVariantList> rows;
        while (wanted > 0) {
            Layer& l = layers[m].front();
            const double t = std::min(wanted, l.left);
            l.left -= t;
            wanted -= t;
            amount += t * l.price;
            rows.push_back({code(m), l.receipt ? QVariant(l.receipt) : QVariant(), l.opening ? QVariant(l.opening) : QVariant(),
                            issueId, t, l.left, t * l.price});
            if (l.left <= 0 && layers[m].size() > 1)
                layers[m].pop_front();
        }
        stock[m] -= qty;
        Database::run(lld, {issueId, issueId / 10 + 1, code(m), date, qty, amount});
        for (const QVariantList& r : rows)
            Database::run(take, r);
    }
    db.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) SELECT CLBH, 0, 0 FROM CLJBXXB"));
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

// Every layer read in one scan and walked in memory for the given issue lines (material, one
// unit each, in posting order): the lower bound of a first-in first-out allocation's reading.
inline double fifoWalkBound(Database& db, const std::vector<QString>& lines)
{
    std::unordered_map<QString, std::deque<Layer>> layers;
    for (const Row& r : db.rows(QStringLiteral("SELECT CLBH, ID, KCSL, KCJE, 1 FROM ZWCSH UNION ALL "
                                               "SELECT CLBH, ID, SJSL, SJJE, 0 FROM RKD WHERE JZBZ <> 0 ORDER BY 5 DESC, 2")))
        layers[r[0].toString()].push_back({r[4].toInt() ? 0 : r[1].toLongLong(), r[4].toInt() ? r[1].toLongLong() : 0,
                                           r[2].toDouble(), r[2].toDouble() ? r[3].toDouble() / r[2].toDouble() : 0});
    double total = 0;
    for (const QString& material : lines) {
        std::deque<Layer>& q = layers[material];
        double wanted = 1;
        while (wanted > 0 && !q.empty()) {
            const double t = std::min(wanted, q.front().left);
            q.front().left -= t;
            wanted -= t;
            total += t * q.front().price;
            if (q.front().left <= 0)
                q.pop_front();
        }
    }
    return total;
}

// The lower bound of what an allocation writes, once it has written it: the takes of the issue
// lines from `firstLine` on written again in one INSERT ... SELECT, and every such line's value
// and posted flag in one UPDATE, taken back afterwards. Seconds.
inline double fifoWriteBound(Database& db, qint64 firstLine)
{
    const auto t0 = std::chrono::steady_clock::now();
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) "
                           "SELECT CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE FROM XJXCSJB WHERE CKID >= ?"),
            {firstLine});
    db.exec(QStringLiteral("UPDATE LLD SET SJJE = SJJE + 0, JZBZ = JZBZ + 0 WHERE ID >= ?"), {firstLine});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace morvane::bench
