#include "inventory/FifoAllocator.h"

#include "common/Database.h"
#include "common/Session.h"

#include <QSqlRecord>
#include <cmath>

namespace morvane {

namespace {
constexpr double kEpsilon = 1e-9;
bool covers(double held, double wanted) { return held >= wanted - kEpsilon; }
bool isZero(double v) { return std::fabs(v) < kEpsilon; }

// Receipt layers of a material above a given line: posted, not reversed, less what was
// returned against them (posted or not).
const char* const kReceiptLayers =
    "SELECT R.ID, R.SJSL, R.SJJE, "
    "COALESCE((SELECT SUM(T.THSL) FROM THD T WHERE T.RKID = R.ID), 0), "
    "COALESCE((SELECT SUM(T.THJE) FROM THD T WHERE T.RKID = R.ID), 0) "
    "FROM RKD R WHERE R.CLBH = ? AND R.ID > ? AND COALESCE(R.CZBZ, 0) = 0 AND COALESCE(R.JZBZ, 0) <> 0 "
    "ORDER BY R.ID";
const char* const kOpeningLayers = "SELECT ID, KCSL, KCJE FROM ZWCSH WHERE CLBH = ? AND ID > ? ORDER BY ID";
} // namespace

FifoAllocator::FifoAllocator(Session& session) : session_(session) {}
FifoAllocator::~FifoAllocator() = default;

std::vector<QVariantList> FifoAllocator::read(int which, const QString& sql, const QVariantList& values)
{
    // Each lookup is prepared once per allocator and reused for every material.
    std::optional<QSqlQuery>& q = lookups_[which];
    if (!q)
        q = session_.DbConnection.prepare(sql);
    Database::run(*q, values);
    std::vector<Row> out;
    const int columns = q->record().count();
    while (q->next()) {
        Row r;
        for (int c = 0; c < columns; ++c)
            r.push_back(q->value(c));
        out.push_back(std::move(r));
    }
    q->finish();
    return out;
}

void FifoAllocator::loadLayers(const QString& material, MaterialState& s)
{
    auto receiptLayers = [&](qint64 after) {
        for (const Row& r : read(0, QString::fromLatin1(kReceiptLayers), {material, after})) {
            const double returned = session_.roundQty(r.at(3).toDouble());
            s.layers.push_back({r.at(0).toLongLong(), false, r.at(1).toDouble() - returned,
                                r.at(2).toDouble() - r.at(4).toDouble()});
        }
    };
    auto openingLayers = [&](qint64 after) {
        for (const Row& r : read(1, QString::fromLatin1(kOpeningLayers), {material, after}))
            s.layers.push_back({r.at(0).toLongLong(), true, r.at(1).toDouble(), r.at(2).toDouble()});
    };

    // The material stands at the layer of its newest take that took something or nothing;
    // reversal rows (negative takes) never move it.
    const auto current = read(2, QStringLiteral("SELECT SYSL, RKID, CSHID FROM XJXCSJB WHERE CLBH = ? AND CKSL >= 0 "
                                                "ORDER BY ID DESC LIMIT 1"),
                              {material});
    if (current.empty()) {
        openingLayers(0);
        receiptLayers(0);
        return;
    }
    const Row& c = current.front();
    const double held = session_.roundQty(c.at(0).toDouble());
    if (!c.at(1).isNull() && c.at(1).toLongLong() != 0) {
        const qint64 receipt = c.at(1).toLongLong();
        const auto source = read(
            3, QStringLiteral("SELECT R.SJSL, R.SJJE, COALESCE((SELECT SUM(T.THSL) FROM THD T WHERE T.RKID = R.ID), 0), "
                              "COALESCE((SELECT SUM(T.THJE) FROM THD T WHERE T.RKID = R.ID), 0) FROM RKD R WHERE R.ID = ?"),
            {receipt});
        if (source.empty()) {
            damaged_ = QStringLiteral("材料%1的先进先出成本数据已损坏：找不到入库行 %2").arg(material).arg(receipt);
            return;
        }
        const Row& r = source.front();
        s.layers.push_back({receipt, false, r.at(0).toDouble() - session_.roundQty(r.at(2).toDouble()),
                            r.at(1).toDouble() - r.at(3).toDouble()});
        receiptLayers(receipt);
    } else if (!c.at(2).isNull() && c.at(2).toLongLong() != 0) {
        const qint64 opening = c.at(2).toLongLong();
        const auto source = read(4, QStringLiteral("SELECT KCSL, KCJE FROM ZWCSH WHERE ID = ?"), {opening});
        if (source.empty()) {
            damaged_ = QStringLiteral("材料%1的先进先出成本数据已损坏：找不到期初行 %2").arg(material).arg(opening);
            return;
        }
        s.layers.push_back({opening, true, source.front().at(0).toDouble(), source.front().at(1).toDouble()});
        openingLayers(opening);
        receiptLayers(0);
    } else {
        damaged_ = QStringLiteral("材料%1的先进先出成本数据已损坏：出库记录没有来源").arg(material);
        return;
    }
    s.started = true;
    s.next = 0;
    s.remaining = held;
}

FifoAllocator::MaterialState* FifoAllocator::state(const QString& material)
{
    auto it = materials_.find(material);
    if (it != materials_.end())
        return &it.value();
    MaterialState loaded;
    damaged_.clear();
    loadLayers(material, loaded);
    if (!damaged_.isEmpty())
        return nullptr;
    return &materials_.insert(material, std::move(loaded)).value();
}

FifoTake FifoAllocator::take(const Layer& layer, double before, double quantity)
{
    FifoTake t;
    (layer.opening ? t.openingId : t.receiptId) = layer.id;
    t.quantity = session_.roundQty(quantity);
    t.remaining = session_.roundQty(before - quantity);
    if (isZero(layer.quantity)) {
        t.amount = 0; // a layer without quantity has no unit price
        return t;
    }
    // Values are cumulative within a layer, and the take that empties it carries what is left,
    // so a layer's takes always add up to its value.
    const double unit = layer.value / layer.quantity;
    const double takenBefore = layer.quantity - before;
    const double valueBefore = session_.roundMoney(unit * takenBefore);
    if (isZero(t.remaining) && t.quantity > 0)
        t.amount = session_.roundMoney(layer.value - valueBefore);
    else
        t.amount = session_.roundMoney(session_.roundMoney(unit * (takenBefore + t.quantity)) - valueBefore);
    return t;
}

FifoAllocation FifoAllocator::allocate(qint64 lineId, const QString& material, double quantity)
{
    FifoAllocation result;
    result.requested = session_.roundQty(quantity);
    MaterialState* found = state(material);
    if (!found) {
        result.error = damaged_;
        return result;
    }
    MaterialState& s = *found;
    if (s.layers.empty()) {
        // No layer at all: nothing to take, and a positive quantity is not covered.
        result.shortfall = result.requested > kEpsilon;
        return result;
    }
    const MaterialState saved = s;
    if (!s.started) {
        s.started = true;
        s.next = 0;
        s.remaining = session_.roundQty(s.layers.front().quantity);
    }
    double wanted = result.requested;
    for (;;) {
        const Layer& layer = s.layers[s.next];
        const double held = s.remaining;
        if (covers(held, wanted)) {
            result.takes.push_back(take(layer, held, wanted));
            s.remaining = result.takes.back().remaining;
            wanted = 0;
            break;
        }
        result.takes.push_back(take(layer, held, held));
        wanted = session_.roundQty(wanted - held);
        s.remaining = 0;
        if (s.next + 1 >= s.layers.size()) {
            result.shortfall = true;
            break;
        }
        ++s.next;
        s.remaining = session_.roundQty(s.layers[s.next].quantity);
    }
    for (const FifoTake& t : result.takes) {
        result.allocated = session_.roundQty(result.allocated + t.quantity);
        result.amount = session_.roundMoney(result.amount + t.amount);
    }
    if (result.shortfall) {
        // Nothing is written for a line the layers cannot cover; the caller tells the user.
        s = saved;
        return result;
    }

    Database& db = session_.DbConnection;
    if (!insertTake_) {
        insertTake_ = db.prepare(QStringLiteral(
            "INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        updateLine_ = db.prepare(QStringLiteral("UPDATE LLD SET SJJE = ? WHERE ID = ?"));
    }
    // The caller's transaction brackets these writes: a failure rolls back the whole command.
    try {
        for (const FifoTake& t : result.takes)
            Database::run(*insertTake_, {material, t.receiptId ? QVariant(t.receiptId) : QVariant(),
                                         t.openingId ? QVariant(t.openingId) : QVariant(), lineId, t.quantity,
                                         t.remaining, t.amount});
        Database::run(*updateLine_, {result.amount, lineId});
    } catch (...) {
        s = saved;
        throw;
    }
    return result;
}

FifoAllocation AllocateIssueFifo(Session& session, qint64 lineId, const QString& material, double quantity)
{
    FifoAllocator allocator(session);
    return allocator.allocate(lineId, material, quantity);
}

} // namespace morvane
