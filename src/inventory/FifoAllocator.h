#pragma once
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace morvane {

class Session;

// One take of an issue line from a cost layer, as written to XJXCSJB.
struct FifoTake {
    qint64 receiptId = 0; // RKD line taken from, or 0
    qint64 openingId = 0; // ZWCSH row taken from, or 0
    double quantity = 0;  // CKSL
    double remaining = 0; // SYSL: what the layer holds after the take
    double amount = 0;    // CKJE: the value of the take
};

struct FifoAllocation {
    double requested = 0;
    double allocated = 0; // the quantity the layers covered
    double amount = 0;    // the value of all takes, written to LLD.SJJE when the line is covered
    bool shortfall = false; // the layers ran out before the quantity was covered
    std::vector<FifoTake> takes;
    QString error; // damaged layer data; nothing usable was written
};

// First-in first-out costing of issue lines: a material's opening layers (ZWCSH, by ID), then
// its posted, unreversed receipt lines (RKD, by ID). What a layer still holds is its quantity
// (less returns to the supplier) less every take from it, so a receipt posted late with a
// lower ID is still taken, before the layers that follow it. A layer that has never been drawn
// on is taken even when it holds nothing (a take of nothing), and a material whose newest take
// emptied its layer steps off it with a take of nothing: in posting order this gives the same
// takes as following the material's newest take onward.
// One allocator serves one transaction: it keeps each material's layers in memory after the
// first line, so a voucher or a batch of lines costs one read per material. The caller owns
// the transaction and rolls it back when an allocation reports a shortfall or throws; a line
// the layers cannot cover writes nothing.
class FifoAllocator {
public:
    explicit FifoAllocator(Session& session);
    ~FifoAllocator();

    // Allocates one LLD line of the material; throws DbError when a statement fails. The line's
    // quantity and every take are on the quantity pattern: the takes add up to the line.
    FifoAllocation allocate(qint64 lineId, const QString& material, double quantity);

private:
    struct Layer {
        qint64 id = 0;
        bool opening = false;
        double quantity = 0;  // what the layer held when it was made (less returns)
        double value = 0;     // its value (less returns)
        double remaining = 0; // what it still holds: its quantity less the takes from it
        double held = 0;      // the same on the quantity pattern: what a take can have of it
        bool drawn = false;   // whether any take names it
    };
    struct MaterialState {
        // The layers in walking order that hold something, have never been drawn on, or are
        // the layer of the newest take.
        std::vector<Layer> layers;
        size_t front = 0;      // the layers before it are used up
        long current = -1;     // the layer of the newest take, or -1
    };

    MaterialState* state(const QString& material); // nullptr when its layer data is damaged
    void loadLayers(const QString& material, MaterialState& s);
    std::vector<QVariantList> read(int which, const QString& sql, const QVariantList& values);
    FifoTake take(const Layer& layer, double quantity);

    Session& session_;
    QHash<QString, MaterialState> materials_;
    std::optional<QSqlQuery> lookups_[6];
    static constexpr size_t kRowsPerInsert = 4;
    std::optional<QSqlQuery> insertTakes_[kRowsPerInsert]; // one statement for each number of rows
    std::optional<QSqlQuery> updateLine_;
    QString damaged_;
};

// Allocates one issue line on its own (the caller's transaction still decides).
FifoAllocation AllocateIssueFifo(Session& session, qint64 lineId, const QString& material, double quantity);

// An issue line that empties the stock takes all its value, a value adjustment's included, which
// no layer holds: its last take carries that difference, so the line stays the sum of its takes.
void CarryIntoLastTake(Session& session, qint64 lineId, double extra);

} // namespace morvane
