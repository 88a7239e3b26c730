#include "inventory/ValueAdjustmentBook.h"

#include "common/DateText.h"
#include "common/Database.h"
#include "common/PeriodLock.h"
#include "common/Session.h"
#include "common/TypedNumber.h"
#include "ledger/StockBook.h"

#include <optional>

namespace morvane {

namespace {
const NumberField kAmount{QStringLiteral("处理金额"), NumberField::Sign::Any};

struct Stored {
    QString material;
    QString date;
    double amount = 0;
};

std::optional<Stored> stored(Database& db, qint64 id)
{
    const auto rows = db.rows(QStringLiteral("SELECT CLBH, CZRQ, JE FROM CLSJCL WHERE ID = ?"), {id});
    if (rows.empty())
        return std::nullopt;
    return Stored{rows[0].at(0).toString(), rows[0].at(1).toString(), rows[0].at(2).toDouble()};
}

bool inStock(Database& db, const QString& material)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM KC WHERE CLBH = ?"), {material}).isValid();
}
} // namespace

Outcome<std::vector<ListedAdjustment>> ValueAdjustmentBook::listOn(const QDate& date)
{
    using Result = Outcome<std::vector<ListedAdjustment>>;
    return guarded<std::vector<ListedAdjustment>>([&] {
        std::vector<ListedAdjustment> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT A.ID, A.CLBH, M.CLMC, M.CLGG, M.JZDW, K.KCJE, A.JE, A.BZ FROM CLSJCL A "
                                "INNER JOIN CLJBXXB M ON M.CLBH = A.CLBH INNER JOIN KC K ON K.CLBH = A.CLBH "
                                "WHERE A.CZRQ = ? ORDER BY A.CLBH, A.ID"),
                 {dateText(date)})) {
            ListedAdjustment a;
            a.id = r.at(0).toLongLong();
            a.material = r.at(1).toString();
            a.name = r.at(2).toString();
            a.grade = r.at(3).toString();
            a.unit = r.at(4).toString();
            a.stockAmount = r.at(5).toDouble();
            a.amount = r.at(6).toDouble();
            a.remark = r.at(7).toString();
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
        if (!PeriodLock(db).isAfterLastClose(date))
            return Outcome<>::refused(dateMessage());
        StockBook stock(session_);
        int row = 0;
        for (const AdjustmentEntry& l : lines) {
            ++row;
            if (l.id != 0 || l.material.trimmed().isEmpty())
                continue;
            const TypedNumber n = parseTypedNumber(l.amountText, kAmount, row);
            if (!n.ok)
                return Outcome<>::refused(n.message);
            if (!inStock(db, l.material))
                return Outcome<>::refused(noStockMessage());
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
            if (l.id == 0)
                continue;
            const auto before = stored(db, l.id);
            if (!before)
                continue; // deleted meanwhile: nothing of it is left to change
            if (!lock.isAfterLastClose(dateFromColumn(before->date)))
                return Outcome<>::refused(dateMessage());
            const TypedNumber n = parseTypedNumber(l.amountText, kAmount, row);
            if (!n.ok)
                return Outcome<>::refused(n.message);
            if (l.material != before->material && !inStock(db, l.material))
                return Outcome<>::refused(noStockMessage());
            const double amount = session_.roundMoney(n.value);
            db.exec(QStringLiteral("UPDATE CLSJCL SET CLBH = ?, CZRQ = ?, JE = ?, BZ = ? WHERE ID = ?"),
                    {l.material, dateText(date), amount, l.remark, l.id});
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
        if (!before)
            return Outcome<>::success();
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

QueryStatement adjustmentQuery(const AdjustmentQueryConditions& c)
{
    using Node = AdjustmentQueryConditions::Node;
    const QString select = QStringLiteral("SELECT A.CLBH, M.CLMC, M.CLGG, M.JZDW, A.JE, A.BZ, A.CZRQ ");
    const QString range = QStringLiteral("A.CZRQ BETWEEN ? AND ?");
    const QString from = dateText(c.from), to = dateText(c.to);
    const bool material = !c.material.isEmpty(), remark = !c.remark.isEmpty();
    if (material && !remark)
        return {select + QStringLiteral("FROM CLJBXXB M INNER JOIN CLSJCL A ON M.CLBH = A.CLBH WHERE ") + range +
                    QStringLiteral(" AND M.CLBH = ? ORDER BY M.CLBH"),
                {from, to, c.material}};
    if (remark && !material)
        return {select + QStringLiteral("FROM CLJBXXB M INNER JOIN CLSJCL A ON M.CLBH = A.CLBH WHERE A.BZ = ? AND ") +
                    range + QStringLiteral(" ORDER BY A.CLBH"),
                {c.remark, from, to}};
    if (c.node == Node::FirstLevel)
        // The materials two levels below the category.
        return {select + QStringLiteral("FROM (CLJBXXB M INNER JOIN CLJBXXB P ON M.SJBH = P.CLBH) INNER JOIN CLSJCL A "
                                        "ON M.CLBH = A.CLBH WHERE ") +
                    range + QStringLiteral(" AND P.SJBH = ?"),
                {from, to, c.nodeCode}};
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

Outcome<std::vector<CategoryNode>> AdjustmentQueryBook::categoryTree()
{
    using Result = Outcome<std::vector<CategoryNode>>;
    return guarded<std::vector<CategoryNode>>([&] {
        Database& db = session_.DbConnection;
        std::vector<CategoryNode> out;
        for (const Row& r : db.rows(QStringLiteral("SELECT CLBH, CLMC FROM CLJBXXB WHERE SJBH = '0' ORDER BY CLBH")))
            out.push_back({r.at(0).toString(), r.at(1).toString(), {}});
        for (CategoryNode& n : out)
            for (const Row& r : db.rows(QStringLiteral("SELECT CLBH, CLMC FROM CLJBXXB WHERE SJBH = ? ORDER BY CLBH"), {n.code}))
                n.children.push_back({r.at(0).toString(), r.at(1).toString(), {}});
        return Result::success({}, out);
    });
}

Outcome<std::vector<QueryMaterial>> AdjustmentQueryBook::materialsUnder(AdjustmentQueryConditions::Node node,
                                                                      const QString& code)
{
    using Node = AdjustmentQueryConditions::Node;
    using Result = Outcome<std::vector<QueryMaterial>>;
    return guarded<std::vector<QueryMaterial>>([&] {
        QueryStatement q;
        if (node == Node::Root)
            q = {QStringLiteral("SELECT CLBH, CLMC, CLGG FROM CLJBXXB WHERE SFMJ <> 0 ORDER BY CLBH"), {}};
        else if (node == Node::FirstLevel)
            q = {QStringLiteral("SELECT M.CLBH, M.CLMC, M.CLGG FROM CLJBXXB M INNER JOIN CLJBXXB P ON M.SJBH = P.CLBH "
                                "WHERE P.SJBH = ? ORDER BY M.CLBH"),
                 {code}};
        else
            q = {QStringLiteral("SELECT CLBH, CLMC, CLGG FROM CLJBXXB WHERE SFMJ <> 0 AND SJBH = ? ORDER BY CLBH"), {code}};
        std::vector<QueryMaterial> out;
        for (const Row& r : session_.DbConnection.rows(q.sql, q.values))
            out.push_back({r.at(1).toString(), r.at(2).toString(), r.at(0).toString()});
        return Result::success({}, out);
    });
}

Outcome<std::vector<ListedAdjustment>> AdjustmentQueryBook::run(const QueryStatement& statement)
{
    using Result = Outcome<std::vector<ListedAdjustment>>;
    return guarded<std::vector<ListedAdjustment>>([&] {
        std::vector<ListedAdjustment> out;
        for (const Row& r : session_.DbConnection.rows(statement.sql, statement.values)) {
            ListedAdjustment a;
            a.material = r.at(0).toString();
            a.name = r.at(1).toString();
            a.grade = r.at(2).toString();
            a.unit = r.at(3).toString();
            a.amount = r.at(4).toDouble();
            a.remark = r.at(5).toString();
            a.date = r.at(6).toString();
            out.push_back(a);
        }
        return Result::success({}, out);
    });
}

} // namespace morvane
