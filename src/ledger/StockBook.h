#pragma once
#include "common/CostingMethod.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Session;
struct MaterialLine;

// The stock table KC: one row per material with its quantity and value. Every poster moves
// stock through one StockBook inside its own transaction: each move lands rounded through the
// set's patterns, in order, and flush() writes every changed row once.
class StockBook {
public:
    struct Level {
        double qty = 0;
        double amount = 0;
        bool exists = false; // the material has a KC row
    };

    explicit StockBook(Session& session);

    // The material's stock as the moves so far leave it; read once, then kept.
    Level level(const QString& material);

    // Adds (or with negative figures takes away) quantity and value, and answers the value it
    // moved: the amount rounded through the money pattern, but when the move changes the quantity
    // and leaves none, minus all the value there was, so no value stays behind at zero stock. The
    // line that moved keeps the answer as its amount. A move of value alone (quantity 0) moves
    // exactly that value. A material without a row gets one.
    // `quantityLine`: the move is a line's whose quantity rounds to nothing on the pattern; it
    // still moves as a line of quantity, not as value alone.
    double move(const QString& material, double qty, double amount, bool quantityLine = false);
    // Takes an issue out of stock and answers the value it took (move with the signs turned).
    double issue(const QString& material, double qty, double amount);
    // Moves a line that must keep its own value: one a supplier's account reads (a receipt, its
    // counter or settled line, a return to the supplier) or one valued at quantity × planned
    // price. When the move leaves no quantity, the value still in stock beyond the line's is
    // booked beside it as a count row of value alone (PYK), dated `date`, so no value stays at
    // zero stock and every move stays on a row. Answers the line's own value, rounded.
    double moveKeeping(const QString& material, double qty, double value, const QString& date, bool quantityLine = false);
    // Settles a provisional line: its counter line and the settled line move stock once, by their
    // difference, so a settlement never passes through zero stock on its way. Both lines keep
    // their own amounts, each valued and rounded as it would be posted alone.
    void settle(const MaterialLine& counter, const MaterialLine& settled, CostingMethod method, const QString& date);

    // The quantity a line posted moves stock by: its own on the quantity pattern. A line stored
    // past the pattern (saved under a finer one, or written by an earlier version) is put on it
    // by flush(), so the line and the stock move by one figure.
    double postedQty(const ledger::VoucherTable& table, qint64 lineId, double stored);

    // Writes every changed row and every line put on the pattern; throws DbError when a
    // statement fails.
    void flush();

private:
    struct Entry {
        Level level;
        bool changed = false;
    };
    Entry& entry(const QString& material);

    struct LineQty {
        const ledger::VoucherTable* table;
        qint64 id;
        double qty;
    };

    Session& session_;
    QHash<QString, Entry> entries_;
    std::vector<LineQty> lineQtys_;
    std::optional<QSqlQuery> read_, update_, insert_, rest_;
};

} // namespace morvane
