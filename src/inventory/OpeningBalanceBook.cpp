/*
 * Keeps the opening-balance rows (ZWCSH) and each material's stock row (KC) in step. add inserts
 * new rows, modify rewrites stored ones and remove deletes one, and each of them moves KC by the
 * change through addToStock inside one transaction. add and modify parse all typed figures with
 * readFigures before the transaction opens, so a cell that does not read is refused before
 * anything is written. Each operation checks the month-end lock inside its transaction. Refusals
 * and failures come back through stopped with whatever was told before, and successes say whether
 * the window reloads its list.
 */
#include "inventory/OpeningBalanceBook.h"

#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "shell/MonthEndGuard.h"

#include <cmath>

namespace morvane {

namespace {

// A cell of blanks alone counts as empty.
bool emptyCell(const QString& text) { return text.trimmed().isEmpty(); }

// True at the first row with a blank price, quantity or amount; an empty list gives false.
bool anyEmpty(const std::vector<OpeningRowInput>& rows)
{
    for (const OpeningRowInput& r : rows)
        if (emptyCell(r.priceText) || emptyCell(r.qtyText) || emptyCell(r.amountText))
            return true;
    return false;
}

struct OpeningFigures {
    double price = 0, qty = 0, amount = 0;
};

// Reads the number cells of every row through the one parser; the first refusal stops the
// whole save before anything is written. Empty cells read as 0 here: the empty check tells them.
bool readFigures(const std::vector<OpeningRowInput>& rows, std::vector<OpeningFigures>& out, QString& message)
{
    out.clear();
    out.reserve(rows.size());
    for (const OpeningRowInput& r : rows) {
        const TypedNumber price = parseTypedNumber(r.priceText, OpeningBalanceBook::priceField(), r.row);
        const TypedNumber qty = parseTypedNumber(r.qtyText, OpeningBalanceBook::qtyField(), r.row);
        const TypedNumber amount = parseTypedNumber(r.amountText, OpeningBalanceBook::amountField(), r.row);
        for (const TypedNumber* n : {&price, &qty, &amount})
            if (!n->ok) {
                message = n->message;
                return false;
            }
        // The figures line up with the rows by index, so add and modify read figures[i] for
        // rows[i].
        out.push_back({price.value, qty.value, amount.value});
    }
    return true;
}

// A material's stock row as it stands.
struct StockFigures {
    double qty = 0, amount = 0;
};

const RowShape<StockFigures> stockFiguresRow{
    {"KCSL", &StockFigures::qty}, {"KCJE", &StockFigures::amount},
};

// A stored opening row (Z) with its catalogue row (C), which may be gone.
const RowShape<OpeningRow> openingRow{
    {"Z.ID", &OpeningRow::id}, {"Z.CLBH", &OpeningRow::code}, {"C.CLMC", &OpeningRow::name},
    {"C.CLGG", &OpeningRow::grade}, {"C.JZDW", &OpeningRow::unit}, {"Z.KCDJ", &OpeningRow::price},
    {"Z.KCSL", &OpeningRow::qty}, {"Z.KCJE", &OpeningRow::amount}, {"C.JJFS", &OpeningRow::planned},
    {"C.CLBH IS NOT NULL", &OpeningRow::inCatalogue},
};

// The opening rows `where` keeps, in list order.
std::vector<OpeningRow> openingRows(Database& db, const QString& where, const QVariantList& values = {})
{
    // The where text is pasted in after the join, and its values are bound. The LEFT JOIN keeps
    // opening rows whose catalogue row is gone, and those rows read inCatalogue as false.
    return openingRow.readAll(db.rows(QStringLiteral("SELECT %1 FROM ZWCSH Z LEFT JOIN CLJBXXB C ON C.CLBH = Z.CLBH %2 "
                                                       "ORDER BY Z.CLBH, Z.ID")
                                            .arg(openingRow.columns(), where),
                                        values));
}

// KC holds one row per material; opening changes move it by their difference.
void addToStock(Database& db, const QString& code, double qty, double amount, Session& s)
{
    const auto kc = db.rows(QStringLiteral("SELECT %1 FROM KC WHERE CLBH = ?").arg(stockFiguresRow.columns()), {code});
    // With no KC row yet, the change becomes the whole stock row: adding 5 at 50 to a material
    // without stock writes 5 and 50.
    if (kc.empty()) {
        db.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES (?, ?, ?)"),
                {code, s.roundQty(qty), s.roundMoney(amount)});
        return;
    }
    const StockFigures now = stockFiguresRow.read(kc.front());
    // The sums are rounded after adding: stored 3 and 30 plus 2 and 20 give 5 and 50. The negative
    // changes from modify and remove lower them the same way.
    db.exec(QStringLiteral("UPDATE KC SET KCSL = ?, KCJE = ? WHERE CLBH = ?"),
            {s.roundQty(now.qty + qty), s.roundMoney(now.amount + amount), code});
}

} // namespace

QString OpeningBalanceBook::usedMessage(const QString& name, const QString& grade)
{
    return QStringLiteral("%1 %2的期初数据已经被出库使用，不允许修改或删除！").arg(name, grade);
}

bool OpeningBalanceBook::locked() { return monthEndExists(session_); }

std::vector<OpeningRow> OpeningBalanceBook::list()
{
    return openingRows(session_.DbConnection, {});
}

QVariant OpeningBalanceBook::total()
{
    return session_.DbConnection.scalar(QStringLiteral("SELECT SUM(KCJE) FROM ZWCSH"));
}

qint64 OpeningBalanceBook::count()
{
    return session_.DbConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM ZWCSH")).toLongLong();
}

namespace {
// Refused or failed, after whatever was told before it.
OpeningOutcome stopped(OpeningOutcome::Status status, QStringList told, const QString& message)
{
    told << message;
    return {status, message, {told, false}};
}
OpeningOutcome refusedWith(const QStringList& told, const QString& message)
{
    return stopped(OpeningOutcome::Status::Refused, told, message);
}
OpeningOutcome failedWith(const QStringList& told, const QString& message)
{
    return stopped(OpeningOutcome::Status::Failed, told, message);
}
} // namespace

OpeningOutcome OpeningBalanceBook::add(const std::vector<OpeningRowInput>& rows)
{
    QStringList told;
    Database& db = session_.DbConnection;
    Session& s = session_;
    // An empty batch succeeds with nothing told and reload set.
    if (rows.empty())
        return OpeningOutcome::success({}, {{}, true});
    std::vector<OpeningFigures> figures;
    QString refusal;
    if (!readFigures(rows, figures, refusal))
        return refusedWith(told, refusal);
    try {
        Transaction tx(db);
        // The lock is read inside the transaction, and a locked book returns before commit.
        if (locked())
            return refusedWith(told, lockedMessage());
        const bool fifo = s.CostingMode == CostingFifo;
        bool checkedEmpty = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const OpeningRowInput& r = rows[i];
            const auto [price, qty, amount] = figures[i];
            // First-in first-out stores the price on the money pattern, because its duplicate
            // check compares prices at those decimals. Moving average stores the price as parsed.
            const double storedPrice = fifo ? s.roundMoney(price) : price;
            // First-in first-out counts rows of the same material at the same rounded price. With
            // 2.50 stored, a typed 2.5 is a duplicate and 2.60 is a new row. Moving average counts
            // any row of the material.
            const qint64 repeats =
                fifo ? db.scalar(QStringLiteral("SELECT count(*) FROM ZWCSH WHERE CLBH = ? AND round(KCDJ, ?) = round(?, ?)"),
                                 {r.code, patternDecimals(s.MoneyFormat), storedPrice, patternDecimals(s.MoneyFormat)})
                             .toLongLong()
                     : db.scalar(QStringLiteral("SELECT count(*) FROM ZWCSH WHERE CLBH = ?"), {r.code}).toLongLong();
            // A duplicate is told and skipped, and the rows after it are still saved.
            if (repeats != 0) {
                told << (fifo ? QStringLiteral("%1 %2单价为%3已经做过初始化！").arg(r.name, r.grade, r.priceText)
                                      : QStringLiteral("%1 %2已经做过初始化！").arg(r.name, r.grade));
                continue;
            }
            // The empty check looks at every row before the first one is written.
            if (!checkedEmpty) {
                checkedEmpty = true;
                // The check covers duplicates too, but only once some row is about to be written,
                // so a batch made only of duplicates is never checked.
                if (anyEmpty(rows))
                    return refusedWith(told, emptyMessage());
            }
            db.exec(QStringLiteral("INSERT INTO ZWCSH (CLBH, KCDJ, KCSL, KCJE) VALUES (?, ?, ?, ?)"),
                    {r.code, storedPrice, s.roundQty(qty), s.roundMoney(amount)});
            // addToStock receives the parsed figures and rounds the sums itself.
            addToStock(db, r.code, qty, amount, s);
        }
        tx.commit();
    } catch (const DbError& e) {
        return failedWith(told, QStringLiteral("期初数据保存失败：%1").arg(e.message()));
    }
    return OpeningOutcome::success({}, {told, true});
}

OpeningOutcome OpeningBalanceBook::modify(const std::vector<OpeningRowInput>& rows)
{
    QStringList told;
    Database& db = session_.DbConnection;
    Session& s = session_;
    // A figure that does not read is told before an empty cell: the grid empties the amount
    // computed from it.
    std::vector<OpeningFigures> figures;
    QString refusal;
    if (!readFigures(rows, figures, refusal))
        return refusedWith(told, refusal);
    if (anyEmpty(rows))
        return refusedWith(told, emptyMessage());
    try {
        Transaction tx(db);
        if (locked())
            return refusedWith(told, lockedMessage());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const OpeningRowInput& r = rows[i];
            // Rows with no stored ID, and IDs no longer stored, are passed over.
            if (r.id <= 0)
                continue;
            const auto stored = openingRows(db, QStringLiteral("WHERE Z.ID = ?"), {r.id});
            if (stored.empty())
                continue;
            // The material is taken from the stored row, not from the grid, so an edit never moves
            // a row to another material.
            const QString code = stored.front().code;
            const double oldQty = stored.front().qty;
            const double oldAmount = stored.front().amount;
            const double price = s.roundMoney(figures[i].price);
            const double qty = s.roundQty(figures[i].qty);
            const double amount = s.roundMoney(figures[i].amount);
            // The new figures are rounded before they are compared, so a retyped 2.5 against a
            // stored 2.50 counts as unchanged. Unchanged rows never reach the usage check below.
            const bool unchanged = std::abs(qty - oldQty) < 1e-9 && std::abs(amount - oldAmount) < 1e-9 &&
                                   std::abs(price - stored.front().price) < 1e-9;
            if (unchanged)
                continue;
            // A layer that issues already drew from keeps its figures.
            if (db.scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE CSHID = ?"), {r.id}).toLongLong() != 0) {
                // The first changed row that issues drew from refuses the whole batch, and updates
                // already made are not committed.
                return refusedWith(told, usedMessage(r.name, r.grade));
            }
            db.exec(QStringLiteral("UPDATE ZWCSH SET KCDJ = ?, KCSL = ?, KCJE = ? WHERE ID = ?"), {price, qty, amount, r.id});
            // Stock moves by the difference: a row stored at 10 for 100 and edited to 8 for 80
            // takes 2 and 20 off KC.
            addToStock(db, code, qty - oldQty, amount - oldAmount, s);
        }
        tx.commit();
    } catch (const DbError& e) {
        return failedWith(told, QStringLiteral("期初数据保存失败：%1").arg(e.message()));
    }
    // The window is not told to reload after a modify.
    return OpeningOutcome::success({}, {told, false});
}

OpeningOutcome OpeningBalanceBook::remove(qint64 id)
{
    const QStringList told;
    Database& db = session_.DbConnection;
    try {
        Transaction tx(db);
        if (locked())
            return refusedWith(told, lockedMessage());
        const auto stored = openingRows(db, QStringLiteral("WHERE Z.ID = ?"), {id});
        if (stored.empty())
            return OpeningOutcome::success();
        const OpeningRow& r = stored.front();
        if (db.scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE CSHID = ?"), {id}).toLongLong() != 0) {
            return refusedWith(told, usedMessage(r.name, r.grade));
        }
        const QString code = r.code;
        db.exec(QStringLiteral("DELETE FROM ZWCSH WHERE ID = ?"), {id});
        const qint64 left = db.scalar(QStringLiteral("SELECT count(*) FROM ZWCSH WHERE CLBH = ?"), {code}).toLongLong();
        // Under moving average, deleting the material's last opening row drops its KC row.
        // Otherwise KC loses this row's stored figures, for example one price layer of two under
        // first-in first-out.
        if (session_.CostingMode != CostingFifo && left == 0)
            db.exec(QStringLiteral("DELETE FROM KC WHERE CLBH = ?"), {code}); // the stock row goes with its only opening row
        else
            addToStock(db, code, -r.qty, -r.amount, session_);
        tx.commit();
    } catch (const DbError& e) {
        return failedWith(told, QStringLiteral("期初数据删除失败：%1").arg(e.message()));
    }
    return OpeningOutcome::success({}, {{}, true});
}

} // namespace morvane
