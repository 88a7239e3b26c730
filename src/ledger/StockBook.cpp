/*
 * Keeps a per-material cache of KC rows for one posting. entry() reads a row the first time a
 * material is asked for and keeps it; move() and its wrappers change the cached level and mark it
 * changed; flush() writes the changed rows and the line quantities that postedQty() queued.
 * Nothing reaches KC until flush(), so level() sees the book's earlier moves rather than the
 * table. Each prepared statement is made on first use and reused.
 */
#include "ledger/StockBook.h"

#include "common/Database.h"
#include "common/Session.h"
#include "ledger/MaterialLine.h"

namespace morvane {

StockBook::StockBook(Session& session) : session_(session) {}

StockBook::Entry& StockBook::entry(const QString& material)
{
    auto it = entries_.find(material);
    if (it != entries_.end())
        return it.value();
    if (!read_)
        read_ = session_.DbConnection.prepare(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"));
    Database::run(*read_, {material});
    // A material with no KC row is cached at zero with exists false, so flush() inserts it rather
    // than updating it.
    Entry e;
    if (read_->next()) {
        e.level = {read_->value(0).toDouble(), read_->value(1).toDouble(), true};
    }
    // Releases the result so the same prepared query can run again for the next material.
    read_->finish();
    return entries_.insert(material, e).value();
}

StockBook::Level StockBook::level(const QString& material) { return entry(material).level; }

double StockBook::move(const QString& material, double qty, double amount, bool quantityLine)
{
    Entry& e = entry(material);
    // Stock is kept on the quantity pattern, so what a window shows can be issued to exactly
    // nothing. A quantity stored past the pattern (books kept under a finer one) lands on it at
    // its next movement, with the value it carries; a move of value alone leaves it as it is.
    const double left = qty == 0 ? e.level.qty : session_.roundQty(e.level.qty + qty);
    const bool emptied = left == 0 && (qty != 0 || quantityLine);
    // Example: stock 2 worth 30, a move of -2 with amount -28 leaves 0, so the move answers -30
    // and the level ends at 0 and 0.
    const double moved = emptied ? -e.level.amount : session_.roundMoney(amount);
    e.level.qty = left;
    e.level.amount = emptied ? 0 : session_.roundMoney(e.level.amount + moved);
    e.changed = true;
    return moved;
}

// The signs are turned twice: stock takes -qty and -amount, and the answer is negated back, so an
// issue that empties 30 of value answers 30.
double StockBook::issue(const QString& material, double qty, double amount) { return -move(material, -qty, -amount); }

double StockBook::moveKeeping(const QString& material, double qty, double value, const QString& date, bool quantityLine)
{
    const double own = session_.roundMoney(value);
    // rest is what move() took beyond the line's own value, nonzero only when the move emptied
    // stock. Example: stock 2 at 30 and a line of -2 valued -28 give a move of -30 and a rest of
    // -2, booked to PYK with zero price and quantity.
    const double rest = session_.roundMoney(move(material, qty, own, quantityLine) - own);
    if (rest != 0) {
        if (!rest_)
            rest_ = session_.DbConnection.prepare(
                QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, 0, 0, ?)"));
        Database::run(*rest_, {material, date, rest});
    }
    return own;
}

double StockBook::postedQty(const ledger::VoucherTable& table, qint64 lineId, double stored)
{
    // A stored quantity that differs from its rounded figure is queued, so flush() rewrites the
    // line to the same figure the stock moved by.
    const double qty = session_.roundQty(stored);
    if (qty != stored)
        lineQtys_.push_back({&table, lineId, qty});
    return qty;
}

void StockBook::flush()
{
    Database& db = session_.DbConnection;
    for (const LineQty& l : lineQtys_)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(QLatin1String(l.table->name), QLatin1String(l.table->qty)),
                {l.qty, l.id});
    lineQtys_.clear();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        Entry& e = it.value();
        if (!e.changed)
            continue;
        if (e.level.exists) {
            if (!update_)
                update_ = db.prepare(QStringLiteral("UPDATE KC SET KCSL = ?, KCJE = ? WHERE CLBH = ?"));
            Database::run(*update_, {e.level.qty, e.level.amount, it.key()});
        } else {
            if (!insert_)
                insert_ = db.prepare(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES (?, ?, ?)"));
            Database::run(*insert_, {it.key(), e.level.qty, e.level.amount});
            // Once inserted the row exists, so a later flush of the same book updates it.
            e.level.exists = true;
        }
        e.changed = false;
    }
}

void StockBook::settle(const MaterialLine& counter, const MaterialLine& settled, CostingMethod method, const QString& date)
{
    // Each line's value is rounded on its own before the two are added, so the single move carries
    // the sum that each line would post alone, while their quantities net to the difference.
    moveKeeping(counter.code, counter.qty + settled.qty,
                session_.roundMoney(counter.value(method)) + session_.roundMoney(settled.value(method)), date);
}

} // namespace morvane
