/*
 * Stores and reads material plan lines, each a CLJH row joined to its material in CLJBXXB. Lines
 * are read for one exact date and saved either as a new plan or as changes, always inside one
 * transaction. Every quantity must parse before any write. Lines are deleted singly by ID, and a
 * separate statement builder with a runner lists plans over a date range with optional material
 * and memo filters. Each RowShape supplies both the SELECT column list and the row reader, so
 * column order and reading always match.
 */
#include "reports/PlanBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/TypedNumber.h"

namespace morvane {

namespace {
const NumberField kQty{QStringLiteral("数量")};

const RowShape<PlanLine> planLineRow{
    {"CLJH.ID", &PlanLine::id}, {"CLJH.CLBH", &PlanLine::code}, {"CLJBXXB.CLMC", &PlanLine::name},
    {"CLJBXXB.CLGG", &PlanLine::grade}, {"CLJBXXB.JZDW", &PlanLine::unit}, {"CLJH.SL", &PlanLine::qty},
    {"CLJH.BZ", &PlanLine::remark},
};

const RowShape<ListedPlan> listedPlanRow{
    {"CLJH.CLBH", &ListedPlan::code}, {"CLJBXXB.CLMC", &ListedPlan::name}, {"CLJBXXB.CLGG", &ListedPlan::grade},
    {"CLJBXXB.JZDW", &ListedPlan::unit}, {"CLJBXXB.JHDJ", &ListedPlan::plannedPrice}, {"CLJH.SL", &ListedPlan::qty},
    {"CLJH.CZRQ", &ListedPlan::date}, {"CLJH.BZ", &ListedPlan::remark},
};
} // namespace

// Only lines on exactly this date, ordered by material code and then by ID so lines entered for
// the same material stay in entry order.
Outcome<std::vector<PlanLine>> PlanBook::listOn(const QDate& date)
{
    return readRows<PlanLine>(session_.DbConnection,
                              QStringLiteral("SELECT %1 FROM CLJH INNER JOIN CLJBXXB ON CLJH.CLBH = CLJBXXB.CLBH "
                                             "WHERE CLJH.CZRQ = ? ORDER BY CLJH.CLBH, CLJH.ID")
                                  .arg(planLineRow.columns()),
                              {dateText(date)}, [](const Row& r) { return planLineRow.read(r); });
}

Outcome<std::vector<double>> PlanBook::quantities(const std::vector<PlanEntry>& lines) const
{
    std::vector<double> out;
    int line = 0;
    for (const PlanEntry& l : lines) {
        ++line;
        const TypedNumber n = parseTypedNumber(l.qtyText, kQty, line);
        if (!n.ok)
            return Outcome<std::vector<double>>::refused(lineMessage(line));
        out.push_back(session_.roundQty(n.value));
    }
    return Outcome<std::vector<double>>::success({}, std::move(out));
}

Outcome<> PlanBook::saveNew(const QDate& date, const std::vector<PlanEntry>& lines) { return save(date, lines, false); }

Outcome<> PlanBook::saveChanged(const QDate& date, const std::vector<PlanEntry>& lines) { return save(date, lines, true); }

// Parsing runs first, so a bad line refuses the save before the transaction opens; qty.detail[i]
// matches lines[i] by position.
Outcome<> PlanBook::save(const QDate& date, const std::vector<PlanEntry>& lines, bool changeStored)
{
    const auto qty = quantities(lines);
    if (!qty.done())
        return Outcome<>::refused(qty.message);
    return guarded([&] {
        Database& db = session_.DbConnection;
        // The commit is reached only after every line's statement has run.
        Transaction tx(db);
        QSqlQuery update = db.prepare(QStringLiteral("UPDATE CLJH SET CLBH = ?, CZRQ = ?, SL = ?, BZ = ? WHERE ID = ?"));
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL, BZ) VALUES (?, ?, ?, ?)"));
        // When changing, a stored line is updated even if its code is now blank; a line without an
        // ID is inserted only when its code is not blank.
        for (size_t i = 0; i < lines.size(); ++i) {
            const PlanEntry& l = lines[i];
            // A new plan adds every line with a material, a stored line's ID or not.
            if (changeStored && l.id != 0)
                Database::run(update, {l.code, dateText(date), qty.detail[i], l.remark, l.id});
            else if (!l.code.trimmed().isEmpty())
                Database::run(insert, {l.code, dateText(date), qty.detail[i], l.remark});
        }
        tx.commit();
        return Outcome<>::success();
    });
}

// A single statement on the ID, with no transaction; an ID that matches nothing still succeeds.
Outcome<> PlanBook::deleteLine(qint64 id)
{
    return guarded([&] {
        session_.DbConnection.exec(QStringLiteral("DELETE FROM CLJH WHERE ID = ?"), {id});
        return Outcome<>::success();
    });
}

// Both dates bound inclusively through BETWEEN on their text form; each optional filter appends
// its placeholder and its value together, keeping them in the same order.
QueryStatement planQuery(const PlanQueryConditions& c)
{
    QueryStatement s;
    s.sql = QStringLiteral("SELECT %1 FROM CLJH INNER JOIN CLJBXXB ON CLJH.CLBH = CLJBXXB.CLBH "
                           "WHERE CLJH.CZRQ BETWEEN ? AND ?")
                .arg(listedPlanRow.columns());
    s.values = {dateText(c.from), dateText(c.to)};
    if (!c.material.isEmpty()) {
        s.sql += QStringLiteral(" AND CLJH.CLBH = ?");
        s.values.push_back(c.material);
    }
    if (!c.memo.isEmpty()) {
        // The memo must match in full, ignoring letter case.
        s.sql += QStringLiteral(" AND CLJH.BZ = ? COLLATE NOCASE");
        s.values.push_back(c.memo);
    }
    s.sql += QStringLiteral(" ORDER BY CLJH.CLBH, CLJH.ID");
    return s;
}

// Runs the statement as built, reading each row through the same shape whose columns planQuery
// selected.
Outcome<std::vector<ListedPlan>> runPlanQuery(Session& session, const QueryStatement& statement)
{
    return readRows<ListedPlan>(session.DbConnection, statement.sql, statement.values,
                                [](const Row& r) { return listedPlanRow.read(r); });
}

} // namespace morvane
