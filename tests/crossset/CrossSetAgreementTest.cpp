#include "crossset/CrossSetReports.h"
#include "inventory/OpeningBalanceBook.h"
#include "inventory/StockCountBook.h"
#include "inventory/ValueAdjustmentBook.h"
#include "posting/PostingBook.h"
#include "reports/BalanceReports.h"
#include "reports/QueryReports.h"
#include "reports/ReportFixture.h"

#include <functional>
#include <map>
#include <set>

namespace morvane::test {
namespace {

double num(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

// Figures per row key, summed where a key comes more than once.
using Figures = std::map<QString, std::vector<double>>;

void add(Figures& into, const QString& key, const std::vector<double>& figures)
{
    std::vector<double>& sum = into[key];
    sum.resize(figures.size());
    for (size_t i = 0; i < figures.size(); ++i)
        sum[i] += figures[i];
}

// "key|figure|figure..." to the cent, in key order.
QStringList lines(const Figures& f)
{
    QStringList out;
    for (const auto& [key, values] : f) {
        QStringList cells{key};
        for (double v : values)
            cells << figure(v);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Three sets worked through the books that post, count and adjust: one under moving average, one
// under first-in first-out with the same month, and one first-in first-out set whose counts go
// both ways, with a unit return, a value adjustment and a planned-price material. Every
// cross-set report must show each set as that set's own report of the same period shows it, and
// the gathered rows must add up to the sum of the sets.
class CrossSetAgreementTest : public ReportRows<AccountSetTest> {
protected:
    struct Worked {
        qint64 number;
        QString name;
        CostingMethod method;
        std::set<QString> leaves;
    };
    std::vector<Worked> sets;

    void post(const PostingOutcome& o) { ASSERT_TRUE(o.done()) << o.message.toStdString(); }
    void counted(const QString& code, const char* count, const char* price = "")
    {
        const QString shown = db().scalar("SELECT KCSL FROM KC WHERE CLBH = ?", {code}).toString();
        const CountOutcome c = StockCountBook(*session).book({{code, "", "", shown, count, price, 1}});
        ASSERT_TRUE(c.done()) << c.message.toStdString();
    }
    void adjusted(const QString& code, const char* date, const char* amount)
    {
        const auto a = ValueAdjustmentBook(*session).saveNew(QDate::fromString(date, Qt::ISODate), {{0, code, amount, ""}});
        ASSERT_TRUE(a.done()) << a.message.toStdString();
    }
    qint64 requisition(const QString& code, const char* date, double qty, qint64 xtbh, const char* kind = "1")
    {
        return rows().issue({.material = code, .qty = qty, .date = date, .systemNumber = xtbh, .kind = kind, .unit = "U"});
    }
    void unitReturned(qint64 issueLine, const QString& code, const char* date, double qty, qint64 xtbh)
    {
        const double price = db().scalar("SELECT SJJE / SJSL FROM LLD WHERE ID = ?", {issueLine}).toDouble();
        rows().unitReturn({.material = code, .qty = qty, .amount = session->roundMoney(price * qty), .price = price,
                           .date = date, .systemNumber = xtbh, .unit = "U", .issueLine = issueLine});
        post(PostingBook(*session).postUnitReturns({xtbh}));
    }
    void keep()
    {
        std::set<QString> leaves;
        for (const Row& r : db().rows("SELECT CLBH FROM CLJBXXB WHERE SFMJ <> 0"))
            leaves.insert(r[0].toString());
        sets.push_back({set.number, set.name, set.costingMode, leaves});
    }

    // A month of every kind of line, the same under either method.
    void workMonth()
    {
        catalogue();
        db().exec("INSERT INTO GYS (BH, MC, ZGCP, CSQK) VALUES ('S1', '恒昌', '钢材', 100), ('S2', '通达', '水泥', 0)");
        ASSERT_TRUE(OpeningBalanceBook(*session)
                        .add({{0, A, "螺纹钢", "Φ12", "5", "10", "50", 1}, {0, B, "水泥", "Φ12", "9", "4", "36", 2},
                              {0, D, "扣件", "Φ12", "3", "2", "6", 3}})
                        .done());
        const qint64 r1 = receipt(A, "2026-11-20", 5, 30, false, 1, "采购入库", "S1", 10);
        receipt(B, "2026-12-02", 2, 19, false, 2, "采购入库", "S2");
        receipt(A, "2026-12-06", 4, 28, false, 3, "调拨入库", "S1");
        post(PostingBook(*session).postReceipts({1, 2, 3}));
        rows().supplierReturn({.material = A, .qty = 2, .amount = 12, .date = "2026-12-03", .supplier = "S1", .receiptLine = r1});
        post(PostingBook(*session).postReturns({1}, false));
        db().exec("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('S1', 15, '2026-12-07')");
        // Left unposted in the period.
        receipt(A, "2026-12-07", 1, 8, false, 4, "采购入库", "S1");
        rows().supplierReturn({.material = B, .qty = 1, .amount = 9, .date = "2026-12-07", .systemNumber = 2, .supplier = "S2"});
        const qint64 l1 = requisition(A, "2026-11-25", 6, 1);
        requisition(B, "2026-12-04", 3, 2);
        requisition(A, "2026-12-08", 1, 3, "2"); // a transfer: balances only
        requisition(D, "2026-12-08", 1, 3);
        post(PostingBook(*session).postIssues({1, 2, 3}));
        unitReturned(l1, A, "2026-12-05", 1, 1);
        adjusted(A, "2026-12-03", "3");
        adjusted(D, "2026-12-09", "-0.5");
        counted(A, "3");
        keep();
    }

    // Receive 5 @ 5, issue 5, receive 4 @ 12, adjust +3.33, count to 2, take 1 back from the unit;
    // the planned-price material is counted up at a price of its own.
    void workCountsBothWays()
    {
        catalogue();
        receipt(A, "2026-11-20", 5, 25, false, 1);
        const qint64 l1 = requisition(A, "2026-11-25", 5, 1);
        post(PostingBook(*session).postReceipts({1}));
        post(PostingBook(*session).postIssues({1}));
        receipt(A, "2026-12-02", 4, 48, false, 2);
        receipt(B, "2026-12-02", 3, 39, false, 2);
        post(PostingBook(*session).postReceipts({2}));
        adjusted(A, "2026-12-03", "3.33");
        counted(A, "2");
        counted(B, "5", "11");
        unitReturned(l1, A, "2026-12-10", 1, 1);
        keep();
    }

    void SetUp() override
    {
        ReportRows<AccountSetTest>::SetUp();
        if (HasFatalFailure())
            return;
        workMonth();
        useSet(CostingFifo);
        workMonth();
        useSet(CostingFifo);
        workCountsBothWays();
    }

    // A writable connection to a set, for its own reports.
    template <class F> void own(const Worked& s, F&& build)
    {
        Database db(QStringLiteral("own"));
        QString error;
        ASSERT_TRUE(db.open(session->paths.setDatabase(s.number), Database::OpenMode::MustExist, &error))
            << error.toStdString();
        build(db);
    }
    SetRows crossRows(const Worked& s, const std::function<SetRows(Database&, CostingMethod)>& reader)
    {
        Database db(QStringLiteral("reader"));
        QString error;
        EXPECT_TRUE(db.open(session->paths.setDatabase(s.number), Database::OpenMode::ReadOnly, &error))
            << error.toStdString();
        return reader(db, s.method);
    }
    std::vector<CrossSetEntry> entries() const
    {
        std::vector<CrossSetEntry> out;
        for (size_t i = 0; i < sets.size(); ++i)
            out.push_back({sets[i].number, sets[i].name, static_cast<int>(i) + 1});
        return out;
    }

    // Figures of rows: the key from keyOf, the figures from the columns given.
    static Figures figuresOf(const std::vector<Row>& rows, const std::function<QString(const Row&)>& keyOf,
                             const std::vector<int>& columns)
    {
        Figures out;
        for (const Row& r : rows) {
            const QString key = keyOf(r);
            if (key.isEmpty())
                continue;
            std::vector<double> values;
            for (int c : columns)
                values.push_back(num(r[c]));
            add(out, key, values);
        }
        return out;
    }
    static QString code(const Row& r) { return r[0].toString(); }

    // Checks one report kind over every set and period: `ownFigures` reads a set's own report
    // (built on its connection), `crossFigures` the rows the cross-set reader gives for it; then the
    // master's rows after a run over all sets, summed per key, against the sum of the sets.
    void expectAgreement(const CrossSetTarget& target,
                         const std::function<Figures(Database&, const Worked&, const ReportPeriod&)>& ownFigures,
                         const std::function<SetRows(Database&, CostingMethod, const ReportPeriod&)>& reader,
                         const std::function<Figures(const std::vector<Row>&, const Worked*)>& crossFigures)
    {
        for (const ReportPeriod& p : {ReportPeriod{"2026-12-01", "2026-12-14"}, ReportPeriod{"2026-12-05", "2026-12-09"}}) {
            SCOPED_TRACE((p.start + u' ' + p.end).toStdString());
            Figures total;
            for (const Worked& s : sets) {
                SCOPED_TRACE(s.name.toStdString());
                Figures mine;
                own(s, [&](Database& db) { mine = ownFigures(db, s, p); });
                const Figures theirs = crossFigures(crossRows(s, [&](Database& db, CostingMethod m) { return reader(db, m, p); }), &s);
                EXPECT_EQ(lines(theirs), lines(mine));
                // Over all sets a run's rows carry no costing method: they are summed per code.
                for (const auto& [key, values] : mine)
                    add(total, key.section(u'@', 0, 0), values);
            }
            ASSERT_FALSE(total.empty());
            ASSERT_TRUE(CrossSetRun::run(*session, entries(), target, [&](VisitedSet& v) { return reader(*v.db, v.method, p); })
                            .done());
            std::vector<Row> gathered = session->RootConnection.rows(
                QStringLiteral("SELECT %1 FROM %2").arg(target.columns.join(QStringLiteral(", ")), target.table));
            EXPECT_EQ(lines(crossFigures(gathered, nullptr)), lines(total));
        }
    }
};

const UnitPlaces kNoUnits{};

TEST_F(CrossSetAgreementTest, SummaryShowsEachSetAsItsOwnSummaryWithItsValueAdjustments)
{
    // CLBH, SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, BYSL, BYJE, YJE, KJE
    const auto own = [](Database& db, const Worked& s, const ReportPeriod& p) {
        EXPECT_TRUE(ReportBuild::run(db, jxcSummaryBuilder(s.method, p, kNoUnits)).done());
        Figures f = figuresOf(db.rows("SELECT CLBH, SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, BYSL, BYJE, YJE, KJE "
                                      "FROM JXCHZ_TEMP WHERE CLBH <> '0'"),
                              code, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        if (s.method == CostingFifo) {
            // The cost-layer summary leaves value adjustments out; over several sets they join the
            // balances of the category and of its top-level category, and show in YJE and KJE.
            for (const Row& r : db.rows("SELECT K, SUM(CASE WHEN D < ? THEN JE ELSE 0 END), SUM(JE), "
                                        "SUM(CASE WHEN D >= ? AND JE > 0 THEN JE ELSE 0 END), "
                                        "SUM(CASE WHEN D >= ? AND JE < 0 THEN JE ELSE 0 END) FROM ("
                                        "SELECT C.SJBH AS K, S.CZRQ AS D, S.JE FROM CLSJCL S JOIN CLJBXXB C ON C.CLBH = S.CLBH "
                                        "UNION ALL SELECT P.SJBH, S.CZRQ, S.JE FROM CLSJCL S JOIN CLJBXXB C ON C.CLBH = S.CLBH "
                                        "JOIN CLJBXXB P ON P.CLBH = C.SJBH WHERE P.SJBH <> '0') WHERE D <= ? GROUP BY K",
                                        {p.start, p.start, p.start, p.end})) {
                auto found = f.find(r[0].toString());
                if (found == f.end())
                    continue;
                found->second[1] += num(r[1]);
                found->second[7] += num(r[2]);
                found->second[8] = num(r[3]);
                found->second[9] = num(r[4]);
            }
        }
        return f;
    };
    const auto cross = [](const std::vector<Row>& rows, const Worked*) {
        return figuresOf(rows, code, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    };
    expectAgreement(BalanceSummaryReport::target(), own,
                    [](Database& db, CostingMethod m, const ReportPeriod& p) { return BalanceSummaryReport::rows(db, p, m); },
                    cross);

    // And what the last set's books hold: 3 / 32.33 of 螺纹钢 (4 @ 12 + 3.33 - 2 @ 12 + 1 @ 5) and
    // 5 / 61 of 水泥 (3 @ 13 + 2 @ 11) in 钢材.
    const SetRows last = crossRows(sets.back(), [](Database& db, CostingMethod m) {
        return BalanceSummaryReport::rows(db, {"2026-12-01", "2026-12-14"}, m);
    });
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front()[0].toString(), QStringLiteral("1001"));
    EXPECT_EQ(figure(last.front()[8]) + u'|' + figure(last.front()[9]), QStringLiteral("8|93.33"));
}

TEST_F(CrossSetAgreementTest, DetailShowsEachSetAsItsOwnDetail)
{
    // Material rows per material (and price under first-in first-out), category rows per code.
    const auto keyOf = [](const Worked& s, const QString& code, const QVariant& price) {
        return s.method == CostingFifo && s.leaves.count(code) ? code + u'@' + figure(price) : code;
    };
    const auto own = [&](Database& db, const Worked& s, const ReportPeriod& p) {
        EXPECT_TRUE(ReportBuild::run(db, jxcDetailBuilder(s.method, p, kNoUnits, {}, {})).done());
        Figures f;
        for (const Row& r : db.rows("SELECT CLBH, DJ, SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, BYSL, BYJE FROM JXCMX_TEMP "
                                    "WHERE CLBH <> '0'"))
            add(f, keyOf(s, r[0].toString(), r[1]),
                {num(r[2]), num(r[3]), num(r[4]), num(r[5]), num(r[6]), num(r[7]), num(r[8]), num(r[9])});
        return f;
    };
    const auto cross = [&](const std::vector<Row>& rows, const Worked* s) {
        Figures f;
        for (const Row& r : rows)
            add(f, s ? keyOf(*s, r[0].toString(), r[4]) : r[0].toString(),
                {num(r[5]), num(r[6]), num(r[7]), num(r[8]), num(r[9]), num(r[10]), num(r[11]), num(r[12])});
        return f;
    };
    expectAgreement(BalanceDetailReport::target(), own,
                    [](Database& db, CostingMethod m, const ReportPeriod& p) {
                        return BalanceDetailReport::rows(db, p, m, {}, {});
                    },
                    cross);

    // In the last set the adjustment of 12-03 sits on 螺纹钢's lowest price, 5, of which nothing is
    // left by 12-05 and nothing moves until 12-09: the row stays, and its opening carries the 3.33.
    QStringList atFive;
    for (const Row& r : crossRows(sets.back(), [](Database& db, CostingMethod m) {
             return BalanceDetailReport::rows(db, {"2026-12-05", "2026-12-09"}, m, {}, {});
         }))
        if (r[0].toString() == A && figure(r[4]) == QStringLiteral("5"))
            atFive << figure(r[5]) + u'|' + figure(r[6]) + u'|' + figure(r[11]) + u'|' + figure(r[12]);
    EXPECT_EQ(atFive, QStringList{QStringLiteral("0|3.33|0|3.33")});
}

TEST_F(CrossSetAgreementTest, StockListArrearsAndInOutTotalsShowEachSetAsItsOwnReports)
{
    const auto table = [](Database& db, const QString& sql) { return figuresOf(db.rows(sql), code, {1, 2}); };
    {
        SCOPED_TRACE("stock list");
        expectAgreement(
            StockListReport::target(),
            [&](Database& db, const Worked&, const ReportPeriod&) {
                EXPECT_TRUE(ReportBuild::run(db, [](Database& d) { buildStockList(d, StockListLevel::AllMaterials); }).done());
                return table(db, "SELECT CLBH, KCSL, KCJE FROM KCPD_TEMP WHERE CLBH <> '0'");
            },
            [](Database& db, CostingMethod, const ReportPeriod&) { return StockListReport::rows(db, CrossStockLevel::AllMaterials); },
            [](const std::vector<Row>& rows, const Worked*) { return figuresOf(rows, code, {4, 5}); });
    }
    {
        SCOPED_TRACE("arrears");
        expectAgreement(
            ArrearsReport::target(),
            [](Database& db, const Worked&, const ReportPeriod& p) {
                EXPECT_TRUE(ReportBuild::run(db, [&](Database& d) { buildSupplierArrears(d, p); }).done());
                return figuresOf(db.rows("SELECT GYSMC, SYJE, BYQK, BYHK, BYJE, HZ FROM GYSQK_TEMP WHERE GYSMC <> '总计'"),
                                 code, {1, 2, 3, 4, 5});
            },
            [](Database& db, CostingMethod, const ReportPeriod& p) { return ArrearsReport::rows(db, p); },
            [](const std::vector<Row>& rows, const Worked*) { return figuresOf(rows, code, {2, 3, 4, 5, 6}); });
    }
    for (InOutKind kind : {InOutKind::Receipts, InOutKind::Issues}) {
        SCOPED_TRACE(static_cast<int>(kind));
        expectAgreement(
            InOutTotalsReport::target(),
            [&](Database& db, const Worked& s, const ReportPeriod& p) {
                const ReportBuilder build = kind == InOutKind::Receipts
                                                ? receiptQueryBuilder(s.method, p, MaterialLevel::AllMaterials)
                                                : issueQueryBuilder(s.method, p, MaterialLevel::AllMaterials);
                EXPECT_TRUE(ReportBuild::run(db, build).done());
                // Material rows (layer prices summed) and the subtotals of their parents.
                return table(db, "SELECT W.CLBH, SUM(W.SJSL), SUM(W.SJJE) FROM RKCX_TEMP W JOIN CLJBXXB C "
                                 "ON C.CLBH = W.CLBH WHERE C.SFMJ <> 0 OR W.CLMC LIKE '% 小计' OR W.CLMC LIKE '  %' "
                                 "GROUP BY W.CLBH");
            },
            [&](Database& db, CostingMethod m, const ReportPeriod& p) { return InOutTotalsReport::rows(db, p, kind, m); },
            [](const std::vector<Row>& rows, const Worked*) {
                Figures f;
                for (const Row& r : rows)
                    if (!r[1].toString().endsWith(QStringLiteral(" 合计")) && r[0].toString() != QStringLiteral("0"))
                        add(f, r[0].toString(), {num(r[5]), num(r[6])});
                return f;
            });
    }
}

} // namespace
} // namespace morvane::test
