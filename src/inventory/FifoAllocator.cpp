#include "inventory/FifoAllocator.h"

#include "common/Database.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "ledger/Quantities.h"
#include "ledger/VoucherTables.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>

namespace morvane {

namespace {
constexpr double kEpsilon = 1e-9;
bool covers(double held, double wanted) { return held >= wanted - kEpsilon; }
bool isZero(double v) { return std::fabs(v) < kEpsilon; }

// A receipt line that is a layer: posted, not reversed. A direct in-out receipt (CKID set) is
// no layer: its own issue line used it up when posted.
QString layer()
{
    const QString r = QStringLiteral("R");
    return ledger::notReversed(r) + QStringLiteral(" AND ") + ledger::posted(r) + QStringLiteral(" AND ") +
           ledger::notDirectPairReceipt(r);
}

// The takes of a material are read through the index on (CLBH, RKID, CSHID, CKSL): those of one
// layer lie together, and so do those of all layers below a given one. Reversal rows (negative
// takes) are left out: the reversal gives the quantity back as receipt lines of its own.

// The layer of the material's newest take that took something or nothing, read from the newest
// take back through the index on (CLBH, ID): the first that qualifies ends the read. The take of
// a direct in-out pair is passed over: it never moves the material's walk.
struct NewestTake {
    QVariant receipt, opening; // RKID, CSHID
};

const RowShape<NewestTake> newestTakeRow{
    {"X.RKID", &NewestTake::receipt}, {"X.CSHID", &NewestTake::opening},
};

QString newestTake()
{
    return QStringLiteral("SELECT %1 FROM XJXCSJB X WHERE X.CLBH = ? AND X.CKSL >= 0 AND NOT EXISTS "
                          "(SELECT 1 FROM RKD P WHERE P.ID = X.RKID AND %2) ORDER BY X.ID DESC LIMIT 1")
        .arg(newestTakeRow.columns(), ledger::directPairReceipt(QStringLiteral("P")));
}

// What the layers below the newest take's still hold, opening layers and receipt layers: their
// quantities less returns less takes, summed. The walk empties every layer it passes, so this
// is nothing unless a receipt was posted late or a layer was passed over; then every layer is
// read. No writer takes more than a layer holds, so no remainder hides another.
struct HeldBelow {
    double openings = 0, receipts = 0;
};

// Lines that are no layer count with what was taken from them or returned against them.
const RowShape<HeldBelow> heldBelowRow{
    {QStringLiteral("(SELECT COALESCE(SUM(Z.KCSL), 0) FROM ZWCSH Z WHERE Z.CLBH = ? AND Z.ID < ?) - "
                    "(SELECT COALESCE(SUM(X.CKSL), 0) FROM XJXCSJB X WHERE X.CLBH = ? AND X.RKID IS NULL AND X.CSHID < ? "
                    "AND X.CKSL >= 0)"),
     &HeldBelow::openings},
    {QStringLiteral("(SELECT COALESCE(SUM(CASE WHEN %1 THEN R.SJSL ELSE "
                    "COALESCE((SELECT SUM(X.CKSL) FROM XJXCSJB X WHERE X.CLBH = R.CLBH AND X.RKID = R.ID AND X.CKSL >= 0), 0) + "
                    "COALESCE((SELECT SUM(T.THSL) FROM THD T WHERE T.RKID = R.ID), 0) END), 0) "
                    "FROM RKD R WHERE R.CLBH = ? AND R.ID < ?) - "
                    "(SELECT COALESCE(SUM(T.THSL), 0) FROM THD T WHERE T.CLBH = ? AND T.RKID < ?) - "
                    "(SELECT COALESCE(SUM(X.CKSL), 0) FROM XJXCSJB X WHERE X.CLBH = ? AND X.RKID < ? AND X.CKSL >= 0)")
         .arg(layer()),
     &HeldBelow::receipts},
};

QString belowNewestTake() { return QStringLiteral("SELECT ") + heldBelowRow.columns(); }

// A layer as stored: its ID and figures, what was returned against it (a receipt's, posted or
// not) and the sum of the takes from it (null when none).
struct StoredLayer {
    qint64 id = 0;
    double qty = 0, value = 0, returnedQty = 0, returnedValue = 0;
    QVariant taken;
};

RowShape<StoredLayer> storedLayerShape(bool opening)
{
    RowShape<StoredLayer> s;
    if (opening)
        s.integer(QStringLiteral("Z.ID"), &StoredLayer::id)
            .real(QStringLiteral("Z.KCSL"), &StoredLayer::qty)
            .real(QStringLiteral("Z.KCJE"), &StoredLayer::value)
            .value(QStringLiteral("(SELECT SUM(X.CKSL) FROM XJXCSJB X WHERE X.CLBH = Z.CLBH AND X.RKID IS NULL "
                                  "AND X.CSHID = Z.ID AND X.CKSL >= 0)"),
                   &StoredLayer::taken);
    else
        s.integer(QStringLiteral("R.ID"), &StoredLayer::id)
            .real(QStringLiteral("R.SJSL"), &StoredLayer::qty)
            .real(QStringLiteral("R.SJJE"), &StoredLayer::value)
            .real(QStringLiteral("COALESCE((SELECT SUM(T.THSL) FROM THD T WHERE T.RKID = R.ID), 0)"), &StoredLayer::returnedQty)
            .real(QStringLiteral("COALESCE((SELECT SUM(T.THJE) FROM THD T WHERE T.RKID = R.ID), 0)"), &StoredLayer::returnedValue)
            .value(QStringLiteral("(SELECT SUM(X.CKSL) FROM XJXCSJB X WHERE X.CLBH = R.CLBH AND X.RKID = R.ID AND X.CKSL >= 0)"),
                   &StoredLayer::taken);
    return s;
}

const RowShape<StoredLayer>& storedLayerRow(bool opening)
{
    static const RowShape<StoredLayer> openings = storedLayerShape(true), receipts = storedLayerShape(false);
    return opening ? openings : receipts;
}

// Opening layers from a given ID on.
QString openingLayers()
{
    return QStringLiteral("SELECT %1 FROM ZWCSH Z WHERE Z.CLBH = ? AND Z.ID >= ? ORDER BY Z.ID").arg(storedLayerRow(true).columns());
}
// Receipt layers from a given ID on: posted, not reversed.
QString receiptLayers()
{
    return QStringLiteral("SELECT %1 FROM RKD R WHERE R.CLBH = ? AND R.ID >= ? AND %2 ORDER BY R.ID")
        .arg(storedLayerRow(false).columns(), layer());
}

// The newest take of an issue line, whose amount takes what the issue moved beyond the layers.
struct LastTake {
    qint64 id = 0;
    double amount = 0;
};

const RowShape<LastTake> lastTakeRow{
    {"ID", &LastTake::id}, {"CKJE", &LastTake::amount},
};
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
    const auto newest = read(0, newestTake(), {material});
    qint64 currentReceipt = 0, currentOpening = 0;
    if (!newest.empty()) {
        const NewestTake c = newestTakeRow.read(newest.front());
        if (!c.receipt.isNull() && c.receipt.toLongLong() != 0)
            currentReceipt = c.receipt.toLongLong();
        else if (!c.opening.isNull() && c.opening.toLongLong() != 0)
            currentOpening = c.opening.toLongLong();
        else {
            damaged_ = QStringLiteral("材料%1的先进先出成本数据已损坏：出库记录没有来源").arg(material);
            return;
        }
    }

    // Layers below the newest take's are read only when they still hold something.
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    qint64 openingsFrom = currentOpening ? currentOpening : (currentReceipt ? kNone : 0);
    qint64 receiptsFrom = currentReceipt;
    if (openingsFrom != 0 || receiptsFrom != 0) {
        const auto below = read(1, belowNewestTake(),
                                {material, openingsFrom, material, openingsFrom, material, receiptsFrom, material,
                                 receiptsFrom, material, receiptsFrom});
        const HeldBelow b = heldBelowRow.read(below.front());
        if (b.openings > kEpsilon || b.receipts > kEpsilon)
            openingsFrom = receiptsFrom = 0;
    }

    // A layer that is used up and is not the newest take's is left out.
    auto add = [&](qint64 id, bool opening, double quantity, double value, const QVariant& taken) {
        Layer l{id, opening, quantity, value, 0, 0, !taken.isNull()};
        l.remaining = exactSum(quantity, -taken.toDouble());
        const bool current = (opening ? currentOpening : currentReceipt) == id;
        if (l.drawn && !(l.remaining > kEpsilon) && !current)
            return;
        if (current)
            s.current = long(s.layers.size());
        s.layers.push_back(l);
    };
    if (openingsFrom != kNone)
        for (const StoredLayer& l : storedLayerRow(true).readAll(read(2, openingLayers(), {material, openingsFrom})))
            add(l.id, true, l.qty, l.value, l.taken);
    for (const StoredLayer& l : storedLayerRow(false).readAll(read(3, receiptLayers(), {material, receiptsFrom})))
        add(l.id, false, exactSum(l.qty, -l.returnedQty), l.value - l.returnedValue, l.taken);

    // What each layer holds on the quantity pattern. Books kept under a finer pattern may hold
    // remainders past it; each layer holds what the running total shows less what the layers
    // before it show, so the layers together hold exactly the stock shown, to the last digit.
    double total = 0, shownBefore = 0;
    for (Layer& l : s.layers) {
        total = exactSum(total, std::max(l.remaining, 0.0));
        const double shown = session_.roundQty(total);
        l.held = session_.roundQty(shown - shownBefore);
        shownBefore = shown;
    }

    // The newest take names a row that is no layer: a reversed receipt line steps the walk off
    // it, a row that no longer exists means the cost data is damaged.
    if (s.current < 0 && (currentReceipt || currentOpening)) {
        const bool exists =
            currentReceipt
                ? read(4, QStringLiteral("SELECT 1 FROM RKD WHERE ID = ?"), {currentReceipt}).size() == 1
                : read(5, QStringLiteral("SELECT 1 FROM ZWCSH WHERE ID = ?"), {currentOpening}).size() == 1;
        if (!exists)
            damaged_ = currentReceipt
                           ? QStringLiteral("材料%1的先进先出成本数据已损坏：找不到入库行 %2").arg(material).arg(currentReceipt)
                           : QStringLiteral("材料%1的先进先出成本数据已损坏：找不到期初行 %2").arg(material).arg(currentOpening);
    }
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

FifoTake FifoAllocator::take(const Layer& layer, double quantity)
{
    FifoTake t;
    (layer.opening ? t.openingId : t.receiptId) = layer.id;
    t.quantity = session_.roundQty(quantity);
    t.remaining = session_.roundQty(layer.held - t.quantity);
    if (isZero(layer.quantity)) {
        t.amount = 0; // a layer without quantity has no unit price
        return t;
    }
    // Values are cumulative within a layer, over what its takes really took, and the take that
    // empties it carries what is left, so a layer's takes always add up to its value.
    const double unit = layer.value / layer.quantity;
    const double takenBefore = exactSum(layer.quantity, -layer.remaining);
    const double valueBefore = session_.roundMoney(unit * takenBefore);
    if (t.remaining == 0 && t.quantity > 0)
        t.amount = session_.roundMoney(layer.value - valueBefore);
    else
        t.amount = session_.roundMoney(session_.roundMoney(unit * exactSum(takenBefore, t.quantity)) - valueBefore);
    return t;
}

FifoAllocation FifoAllocator::allocate(qint64 lineId, const QString& material, double quantity)
{
    FifoAllocation result;
    // Lines, takes and what a layer holds are all on the quantity pattern, so the takes add up
    // to the line and a layer shown holding a quantity can give exactly that.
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

    // The takes are planned first and applied to the layers only when the line is covered.
    std::vector<size_t> taken; // the layer of each take
    double wanted = result.requested;
    bool covered = false;
    auto takeFrom = [&](size_t i, double q) {
        result.takes.push_back(take(s.layers[i], q));
        taken.push_back(i);
    };
    long skip = -1;
    if (s.current >= 0 && !(s.layers[size_t(s.current)].held > 0)) {
        // The newest take emptied its layer: step off it with a take of nothing.
        const size_t c = size_t(s.current);
        covered = covers(0, wanted);
        takeFrom(c, covered ? wanted : 0);
        skip = s.current;
    }
    for (size_t i = s.front; !covered && i < s.layers.size(); ++i) {
        const Layer& layer = s.layers[i];
        if (long(i) == skip || (layer.drawn && !(layer.held > 0)))
            continue; // used up
        if (covers(layer.held, wanted)) {
            takeFrom(i, std::min(wanted, layer.held)); // never more than it holds
            covered = true;
        } else {
            takeFrom(i, layer.held);
            wanted = session_.roundQty(wanted - layer.held);
        }
    }
    for (const FifoTake& t : result.takes) {
        result.allocated = session_.roundQty(result.allocated + t.quantity);
        result.amount = session_.roundMoney(result.amount + t.amount);
    }
    if (!covered) {
        // Nothing is written for a line the layers cannot cover; the caller tells the user.
        result.shortfall = true;
        return result;
    }

    Database& db = session_.DbConnection;
    if (!updateLine_)
        updateLine_ = db.prepare(QStringLiteral("UPDATE LLD SET SJJE = ? WHERE ID = ?"));
    // The caller's transaction brackets these writes: a failure rolls back the whole command.
    // The takes of a line go in as few statements as they fit, in the order taken.
    for (size_t from = 0; from < result.takes.size(); from += kRowsPerInsert) {
        const size_t n = std::min(kRowsPerInsert, result.takes.size() - from);
        std::optional<QSqlQuery>& insert = insertTakes_[n - 1];
        if (!insert)
            insert = db.prepare(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) VALUES ") +
                                QStringList(qsizetype(n), QStringLiteral("(?, ?, ?, ?, ?, ?, ?)")).join(QStringLiteral(", ")));
        QVariantList values;
        for (size_t k = from; k < from + n; ++k) {
            const FifoTake& t = result.takes[k];
            values << material << (t.receiptId ? QVariant(t.receiptId) : QVariant())
                   << (t.openingId ? QVariant(t.openingId) : QVariant()) << lineId << t.quantity << t.remaining << t.amount;
        }
        Database::run(*insert, values);
    }
    Database::run(*updateLine_, {result.amount, lineId});

    for (size_t k = 0; k < taken.size(); ++k) {
        Layer& layer = s.layers[taken[k]];
        layer.remaining = exactSum(layer.remaining, -result.takes[k].quantity);
        layer.held = result.takes[k].remaining;
        layer.drawn = true;
        if (result.takes[k].quantity >= 0)
            s.current = long(taken[k]); // a negative take never becomes the newest take
    }
    while (s.front < s.layers.size() && s.layers[s.front].drawn && !(s.layers[s.front].held > 0))
        ++s.front;
    return result;
}

FifoAllocation AllocateIssueFifo(Session& session, qint64 lineId, const QString& material, double quantity)
{
    FifoAllocator allocator(session);
    return allocator.allocate(lineId, material, quantity);
}

void CarryIntoLastTake(Session& session, qint64 lineId, double extra)
{
    if (extra == 0)
        return;
    Database& db = session.DbConnection;
    const auto last = db.rows(QStringLiteral("SELECT %1 FROM XJXCSJB WHERE ID = (SELECT MAX(ID) FROM XJXCSJB WHERE CKID = ?)")
                                  .arg(lastTakeRow.columns()),
                              {lineId});
    if (!last.empty()) {
        const LastTake take = lastTakeRow.read(last.front());
        db.exec(QStringLiteral("UPDATE XJXCSJB SET CKJE = ? WHERE ID = ?"), {session.roundMoney(take.amount + extra), take.id});
    }
}

} // namespace morvane
