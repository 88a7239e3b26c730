/*
 * Stores value adjustments in CLSJCL and keeps KC's stock value in step through StockBook, which
 * is always moved by amount with quantity 0 and flushed before commit. The query side builds its
 * SQL from the conditions and reads catalogue and adjustment rows. Each RowShape names the columns
 * it selects and reads them back into a struct, so every SELECT lists exactly what its shape
 * reads. The write commands run inside guarded and a Transaction and check PeriodLock against the
 * dates involved before writing. A refusal returns before commit.
 */
#include "inventory/ValueAdjustmentBook.h"

#include "common/DateText.h"
#include "common/Database.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/TypedNumber.h"
#include "ledger/StockBook.h"

#include <optional>

namespace morvane {

namespace {
// Sign::Any lets an adjustment be negative, lowering the material's stock value.
const NumberField kAmount{QStringLiteral("处理金额"), NumberField::Sign::Any};

struct Stored {
    QString material;
    QString date;
    double amount = 0;
};

// The stored material, date and amount are what a modification or deletion needs to reverse the
// old amount.
const RowShape<Stored> storedRow{
    {"CLBH", &Stored::material}, {"CZRQ", &Stored::date}, {"JE", &Stored::amount},
};

// Returns nullopt when no row has the id; the callers treat that as an adjustment already removed.
std::optional<Stored> stored(Database& db, qint64 id)
{
    const auto rows = db.rows(QStringLiteral("SELECT %1 FROM CLSJCL WHERE ID = ?").arg(storedRow.columns()), {id});
    if (rows.empty())
        return std::nullopt;
    return storedRow.read(rows.front());
}

// An adjustment as the query lists it (A, its material M); the adjustment window's list
// reads its ID and the material's stock value (K) as well.
RowShape<ListedAdjustment> adjustmentShape(bool withStock)
{
    RowShape<ListedAdjustment> s{
        {"A.CLBH", &ListedAdjustment::material}, {"M.CLMC", &ListedAdjustment::name}, {"M.CLGG", &ListedAdjustment::grade},
        {"M.JZDW", &ListedAdjustment::unit}, {"A.JE", &ListedAdjustment::amount}, {"A.BZ", &ListedAdjustment::remark},
        {"A.CZRQ", &ListedAdjustment::date},
    };
    // The ID and KC.KCJE columns are added only for the window's list; the query shape leaves them
    // out, so run leaves id and stockAmount at 0.
    if (withStock)
        s.integer(QStringLiteral("A.ID"), &ListedAdjustment::id).real(QStringLiteral("K.KCJE"), &ListedAdjustment::stockAmount);
    return s;
}

const RowShape<ListedAdjustment>& queriedAdjustment()
{
    // Built once on first use and shared by every later call.
    static const RowShape<ListedAdjustment> shape = adjustmentShape(false);
    return shape;
}

const RowShape<ListedAdjustment>& adjustmentInStock()
{
    static const RowShape<ListedAdjustment> shape = adjustmentShape(true);
    return shape;
}

// A catalogue row of the query's tree and material lists.
struct CatalogueEntry {
    QString code, name, grade;
};

const RowShape<CatalogueEntry>& catalogueEntry(const QString& alias)
{
    auto make = [](const QString& a) {
        // An empty alias gives bare names such as CLBH, and "M" gives M.CLBH. The prefix is needed
        // where CLJBXXB is joined to itself and bare names would be ambiguous.
        const QString p = a.isEmpty() ? QString() : a + u'.';
        RowShape<CatalogueEntry> s{
            {p + QStringLiteral("CLBH"), &CatalogueEntry::code}, {p + QStringLiteral("CLMC"), &CatalogueEntry::name},
            {p + QStringLiteral("CLGG"), &CatalogueEntry::grade},
        };
        return s;
    };
    // Only two shapes exist; any non-empty alias gets the "M" one.
    static const RowShape<CatalogueEntry> bare = make({}), underM = make(QStringLiteral("M"));
    return alias.isEmpty() ? bare : underM;
}

bool inStock(Database& db, const QString& material)
{
    // The scalar is valid only when KC holds a row for the material; a material with no stock row
    // gives an invalid value.
    return db.scalar(QStringLiteral("SELECT 1 FROM KC WHERE CLBH = ?"), {material}).isValid();
}
} // namespace

Outcome<std::vector<ListedAdjustment>> ValueAdjustmentBook::listOn(const QDate& date)
{
    using Result = Outcome<std::vector<ListedAdjustment>>;
    return guarded<std::vector<ListedAdjustment>>([&] {
        std::vector<ListedAdjustment> out;
        // The inner joins drop adjustments whose material lacks a CLJBXXB or KC row. Ordering by
        // A.ID keeps entry order within a material.
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT %1 FROM CLSJCL A "
                                "INNER JOIN CLJBXXB M ON M.CLBH = A.CLBH INNER JOIN KC K ON K.CLBH = A.CLBH "
                                "WHERE A.CZRQ = ? ORDER BY A.CLBH, A.ID")
                     .arg(adjustmentInStock().columns()),
                 {dateText(date)})) {
            ListedAdjustment a = adjustmentInStock().read(r);
            a.date.clear(); // the list is of one day
            out.push_back(a);
        }
        return Result::success({}, out);
    });
}

Outcome<> ValueAdjustmentBook::saveNew(const QDate& date, const std::vector<AdjustmentEntry>& lines)
{
    return guarded([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // The date is checked inside the transaction before any insert.
        if (!PeriodLock(db).isAfterLastClose(date))
            return Outcome<>::refused(dateMessage());
        StockBook stock(session_);
        int row = 0;
        for (const AdjustmentEntry& l : lines) {
            ++row;
            // Lines with an id are already stored and lines with a blank material are empty rows;
            // both are skipped after the counter is increased, so refusals still name the right
            // grid row.
            if (l.id != 0 || l.material.trimmed().isEmpty())
                continue;
            const TypedNumber n = parseTypedNumber(l.amountText, kAmount, row);
            if (!n.ok)
                return Outcome<>::refused(n.message);
            if (!inStock(db, l.material))
                return Outcome<>::refused(noStockMessage());
            // The rounded amount is both stored and moved, so the CLSJCL row and the change to KC
            // carry the same value.
            const double amount = session_.roundMoney(n.value);
            db.exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE, BZ) VALUES (?, ?, ?, ?)"),
                    {l.material, dateText(date), amount, l.remark});
            stock.move(l.material, 0, amount);
        }
        stock.flush();
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<> ValueAdjustmentBook::saveModified(const QDate& date, const std::vector<AdjustmentEntry>& lines)
{
    return guarded([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        PeriodLock lock(db);
        if (!lock.isAfterLastClose(date))
            return Outcome<>::refused(dateMessage());
        StockBook stock(session_);
        int row = 0;
        for (const AdjustmentEntry& l : lines) {
            ++row;
            // New lines are left to saveNew.
            if (l.id == 0)
                continue;
            const auto before = stored(db, l.id);
            if (!before)
                continue; // deleted meanwhile: nothing of it is left to change
            // Both the stored date and the new date must lie after the last close, since the old
            // amount is reversed as well as the new one applied.
            if (!lock.isAfterLastClose(dateFromColumn(before->date)))
                return Outcome<>::refused(dateMessage());
            const TypedNumber n = parseTypedNumber(l.amountText, kAmount, row);
            if (!n.ok)
                return Outcome<>::refused(n.message);
            // The stock check runs only when the material changes; the stored adjustment's
            // material has already passed it.
            if (l.material != before->material && !inStock(db, l.material))
                return Outcome<>::refused(noStockMessage());
            const double amount = session_.roundMoney(n.value);
            db.exec(QStringLiteral("UPDATE CLSJCL SET CLBH = ?, CZRQ = ?, JE = ?, BZ = ? WHERE ID = ?"),
                    {l.material, dateText(date), amount, l.remark, l.id});
            // The old amount is taken back and the new one applied. For example, 100 stored on M1
            // and changed to 80 on M2 moves M1 by -100 and M2 by +80; on the same material the net
            // move is -20.
            stock.move(before->material, 0, -before->amount);
            stock.move(l.material, 0, amount);
        }
        stock.flush();
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<> ValueAdjustmentBook::remove(qint64 id)
{
    return guarded([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const auto before = stored(db, id);
        // A row that is already gone counts as removed and nothing moves.
        if (!before)
            return Outcome<>::success();
        // The stored date is checked, not today's date, so an adjustment in a closed period cannot
        // be removed.
        if (!PeriodLock(db).isAfterLastClose(dateFromColumn(before->date)))
            return Outcome<>::refused(dateMessage());
        db.exec(QStringLiteral("DELETE FROM CLSJCL WHERE ID = ?"), {id});
        StockBook stock(session_);
        stock.move(before->material, 0, -before->amount);
        stock.flush();
        tx.commit();
        return Outcome<>::success();
    });
}

// Picks one of five statements from which of material and remark are set and from the tree node.
// The values follow the order of the ? marks: with a material only, that is from, to, material.
QueryStatement adjustmentQuery(const AdjustmentQueryConditions& c)
{
    using Node = AdjustmentQueryConditions::Node;
    const QString select = QStringLiteral("SELECT %1 ").arg(queriedAdjustment().columns());
    const QString range = QStringLiteral("A.CZRQ BETWEEN ? AND ?");
    const QString from = dateText(c.from), to = dateText(c.to);
    const bool material = !c.material.isEmpty(), remark = !c.remark.isEmpty();
    if (material && !remark)
        return {select + QStringLiteral("FROM CLJBXXB M INNER JOIN CLSJCL A ON M.CLBH = A.CLBH WHERE ") + range +
                    QStringLiteral(" AND M.CLBH = ? ORDER BY M.CLBH"),
                {from, to, c.material}};
    // Here the remark's ? comes before the range, so c.remark leads the values.
    if (remark && !material)
        return {select + QStringLiteral("FROM CLJBXXB M INNER JOIN CLSJCL A ON M.CLBH = A.CLBH WHERE A.BZ = ? AND ") +
                    range + QStringLiteral(" ORDER BY A.CLBH"),
                {c.remark, from, to}};
    // This point is reached only when both or neither of material and remark are set. A
    // first-level node then wins and ignores both, and this statement has no ORDER BY.
    if (c.node == Node::FirstLevel)
        // The materials two levels below the category.
        return {select + QStringLiteral("FROM (CLJBXXB M INNER JOIN CLJBXXB P ON M.SJBH = P.CLBH) INNER JOIN CLSJCL A "
                                        "ON M.CLBH = A.CLBH WHERE ") +
                    range + QStringLiteral(" AND P.SJBH = ?"),
                {from, to, c.nodeCode}};
    // With neither set and no first-level node, only the date range filters.
    if (!material && !remark)
        return {select + QStringLiteral("FROM CLJBXXB M INNER JOIN CLSJCL A ON M.CLBH = A.CLBH WHERE ") + range +
                    QStringLiteral(" ORDER BY A.CLBH"),
                {from, to}};
    // Both given: the materials directly below the selected node; the root's code "材料" names none.
    return {select + QStringLiteral("FROM CLSJCL A INNER JOIN CLJBXXB M ON A.CLBH = M.CLBH WHERE M.SJBH = ? AND ") + range,
            {c.node == Node::None ? QString() : c.nodeCode, from, to}};
}

} // namespace morvane

namespace morvane {

// Builds exactly two levels. The top rows are those whose SJBH is "0", and one further query per
// top row reads its direct children, each left with no children.
Outcome<std::vector<CategoryNode>> AdjustmentQueryBook::categoryTree()
{
    using Result = Outcome<std::vector<CategoryNode>>;
    return guarded<std::vector<CategoryNode>>([&] {
        Database& db = session_.DbConnection;
        std::vector<CategoryNode> out;
        const RowShape<CatalogueEntry>& entry = catalogueEntry({});
        const QString sql = QStringLiteral("SELECT %1 FROM CLJBXXB WHERE SJBH = ? ORDER BY CLBH").arg(entry.columns());
        for (const CatalogueEntry& e : entry.readAll(db.rows(sql, {QStringLiteral("0")})))
            out.push_back({e.code, e.name, {}});
        for (CategoryNode& n : out)
            for (const CatalogueEntry& e : entry.readAll(db.rows(sql, {n.code})))
                n.children.push_back({e.code, e.name, {}});
        return Result::success({}, out);
    });
}

Outcome<std::vector<QueryMaterial>> AdjustmentQueryBook::materialsUnder(AdjustmentQueryConditions::Node node,
                                                                      const QString& code)
{
    using Node = AdjustmentQueryConditions::Node;
    using Result = Outcome<std::vector<QueryMaterial>>;
    return guarded<std::vector<QueryMaterial>>([&] {
        // The first-level query joins CLJBXXB to itself, so its columns need the M prefix.
        const RowShape<CatalogueEntry>& entry = catalogueEntry(node == Node::FirstLevel ? QStringLiteral("M") : QString());
        QueryStatement q;
        // Root and the other nodes keep only rows with SFMJ <> 0, while the first-level join reads
        // the rows two levels down with no such filter.
        if (node == Node::Root)
            q = {QStringLiteral("SELECT %1 FROM CLJBXXB WHERE SFMJ <> 0 ORDER BY CLBH").arg(entry.columns()), {}};
        else if (node == Node::FirstLevel)
            q = {QStringLiteral("SELECT %1 FROM CLJBXXB M INNER JOIN CLJBXXB P ON M.SJBH = P.CLBH "
                                "WHERE P.SJBH = ? ORDER BY M.CLBH")
                     .arg(entry.columns()),
                 {code}};
        else
            q = {QStringLiteral("SELECT %1 FROM CLJBXXB WHERE SFMJ <> 0 AND SJBH = ? ORDER BY CLBH").arg(entry.columns()), {code}};
        std::vector<QueryMaterial> out;
        for (const CatalogueEntry& e : entry.readAll(session_.DbConnection.rows(q.sql, q.values)))
            out.push_back({e.name, e.grade, e.code});
        return Result::success({}, out);
    });
}

Outcome<std::vector<ListedAdjustment>> AdjustmentQueryBook::run(const QueryStatement& statement)
{
    using Result = Outcome<std::vector<ListedAdjustment>>;
    return guarded<std::vector<ListedAdjustment>>([&] {
        std::vector<ListedAdjustment> out;
        // Every row is read with the query shape, so the statement must select its seven columns
        // in that order, as adjustmentQuery does.
        for (const Row& r : session_.DbConnection.rows(statement.sql, statement.values))
            out.push_back(queriedAdjustment().read(r));
        return Result::success({}, out);
    });
}

} // namespace morvane
