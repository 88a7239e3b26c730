#include "common/CostingMethod.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "crossset/CrossSetReports.h"
#include "inventory/MonthEndBook.h"
#include "inventory/RollbackBook.h"
#include "inventory/ValueAdjustmentBook.h"
#include "issues/IssueBook.h"
#include "payables/SupplierPaymentBook.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"
#include "receipts/ReceiptBook.h"
#include "reports/SupplierArrears.h"
#include "returns/ReturnBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <functional>
#include <optional>

using namespace morvane;
using namespace morvane::test;

namespace {

const QString kCaseSupplier = QStringLiteral("G01");
const QString kSteel = QStringLiteral("1001");

QString caseMoney(double v) { return QString::number(v, 'f', 2); }

// The supplier line a case is about, and the amount it must hold.
struct SupplierLine {
    QString table;
    qint64 line = 0;
    double amount = 0;
};
using CountRows = std::vector<std::pair<QString, double>>; // value alone: RQ, PDJE

} // namespace

// Moves that empty the stock while a supplier's line is on them: the line keeps the amount its
// saving wrote, the value the stock still held goes to a count row of its own, and the payment
// window and both arrears reports show the supplier the same figure.
class SupplierFiguresTest : public AccountSetTest {
public: // the cases' steps call the helpers through the fixture they are given
    Database& db() { return session->DbConnection; }

    void start(CostingMethod method)
    {
        useSet(method);
        ASSERT_FALSE(HasFatalFailure());
        day = QDate(2026, 12, 1);
        clock.set(day, kNow);
        LedgerRows(db()).material({.code = kSteel, .name = QStringLiteral("螺纹钢"), .parent = QStringLiteral("1")});
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, '东方建材')"), {kCaseSupplier});
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
    }
    void nextDay()
    {
        day = day.addDays(1);
        clock.set(day, kNow);
    }

    // A receipt voucher of the kind, posted; answers its system number and line IDs.
    std::pair<qint64, std::vector<qint64>> receive(const QString& kind, const std::vector<std::pair<double, double>>& lines)
    {
        ReceiptVoucherInput v{{kind, QStringLiteral("R1"), kCaseSupplier, QStringLiteral("FP"), QStringLiteral("ZP"), dateText(day)}, {}};
        for (const auto& [qty, price] : lines)
            v.lines.push_back({0, kSteel, QString(), caseMoney(price), QString::number(qty), caseMoney(qty * price), QString(), QString()});
        const ReceiptOutcome saved = ReceiptBook(*session).saveNew(v);
        EXPECT_TRUE(saved.done()) << saved.message.toStdString();
        const qint64 xtbh = saved.detail.systemNumber;
        const PostingOutcome posted = PostingBook(*session).postReceipts({xtbh});
        EXPECT_TRUE(posted.done()) << posted.message.toStdString();
        std::vector<qint64> ids;
        for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM RKD WHERE XTBH = ? ORDER BY ID"), {xtbh}))
            ids.push_back(r[0].toLongLong());
        return {xtbh, ids};
    }
    void adjust(double amount)
    {
        const Outcome<> o = ValueAdjustmentBook(*session).saveNew(day, {{0, kSteel, caseMoney(amount), QStringLiteral("调整")}});
        EXPECT_TRUE(o.done()) << o.message.toStdString();
    }
    // An issue to the unit, posted: under moving average at the stock's average price, as the
    // window fills it; under first-in first-out the layers price it.
    void issue(double qty)
    {
        IssueVoucherInput v;
        v.kind = 1;
        v.voucherNumber = QStringLiteral("L1");
        v.unitCode = QStringLiteral("D01");
        v.dateText = dateText(day);
        QString price, amount;
        if (!session->fifo()) {
            const Row k = db().rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"), {kSteel}).front();
            const double p = session->roundMoney(k[1].toDouble() / k[0].toDouble());
            price = caseMoney(p);
            amount = caseMoney(session->roundMoney(p * qty));
        }
        v.lines.push_back({kSteel, price, QString::number(qty), amount, QString(), QString()});
        const IssueOutcome saved = IssueBook(*session).saveNew(v);
        ASSERT_TRUE(saved.done()) << saved.message.toStdString();
        const PostingOutcome posted = PostingBook(*session).postIssues({saved.detail.systemNumber});
        ASSERT_TRUE(posted.done() && posted.detail.vouchersPosted == 1) << posted.message.toStdString();
    }
    // Returns part of a receipt line to the supplier at the amount typed, posted; answers the return line.
    qint64 giveBack(qint64 receipt, qint64 line, const QString& kind, double qty, double amount)
    {
        ReturnVoucherInput v{{kind, QStringLiteral("T1"), QStringLiteral("FP"), kCaseSupplier, QString::number(receipt), dateText(day)},
                             {{line, kSteel, QString::number(qty), caseMoney(amount)}}};
        const ReturnOutcome saved = ReturnBook(*session).saveNew(v);
        EXPECT_TRUE(saved.done()) << saved.message.toStdString();
        const PostingOutcome posted = PostingBook(*session).postReturns({saved.detail.systemNumber}, false);
        EXPECT_TRUE(posted.done()) << posted.message.toStdString();
        return db().scalar(QStringLiteral("SELECT ID FROM THD WHERE XTBH = ?"), {saved.detail.systemNumber}).toLongLong();
    }
    // The counter line a reversal or settlement wrote under its system number.
    qint64 counterLine(qint64 counterNumber)
    {
        return db().scalar(QStringLiteral("SELECT ID FROM RKD WHERE XTBH = ? AND YSDJH LIKE '%冲帐'"), {counterNumber}).toLongLong();
    }
    qint64 reverse(qint64 line)
    {
        const CorrectionOutcome o = CorrectionBook(*session).reverseReceiptLine(line, day);
        EXPECT_TRUE(o.done()) << o.message.toStdString();
        return counterLine(o.detail.counterNumber);
    }
    qint64 settle(qint64 line, double qty, double price)
    {
        const SettlementInput in{caseMoney(price), QString::number(qty), caseMoney(qty * price), QStringLiteral("0"), QString(),
                                 QString(), kCaseSupplier, QStringLiteral("FP"), QString()};
        const CorrectionOutcome o = CorrectionBook(*session).settleProvisionalLine(line, in);
        EXPECT_TRUE(o.done()) << o.message.toStdString();
        return counterLine(o.detail.counterNumber);
    }
    void close()
    {
        const MonthEndResult o = MonthEndBook(*session).close();
        ASSERT_TRUE(o.done()) << o.message.toStdString();
        nextDay();
    }

    // What the supplier is owed as the payment window, the arrears report and the cross-set
    // arrears report show it.
    std::vector<double> owed()
    {
        const ReportPeriod all{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")};
        buildSupplierArrears(db(), all);
        const QVariant report = db().scalar(QStringLiteral("SELECT BYJE FROM GYSQK_TEMP WHERE GYSBH = ?"), {kCaseSupplier});
        const SetRows cross = ArrearsReport::rows(db(), all);
        // A supplier owed nothing and without movement in the period is left out of the cross-set rows.
        return {SupplierPaymentBook(*session).balance(kCaseSupplier).detail.rest, report.toDouble(),
                cross.empty() ? 0.0 : cross.front().at(5).toDouble()};
    }

    QDate day;
};

TEST_F(SupplierFiguresTest, ALineTheSupplierReadsKeepsItsAmountWhenItEmptiesTheStock)
{
    using Steps = std::function<SupplierLine(SupplierFiguresTest&)>;
    struct Case {
        const char* name;
        double owed;
        Steps steps;
        CountRows restAverage;
        // First-in first-out refuses to settle a line issues drew on: no such case.
        std::optional<CountRows> restFifo;
    };
    const QString purchase = QStringLiteral("采购入库"), provisional = QStringLiteral("暂估入库");
    const std::vector<Case> cases{
        {"receive 10 @ 10, adjust +5, return all 10", 0,
         [&](SupplierFiguresTest& t) {
             const auto [xtbh, lines] = t.receive(purchase, {{10, 10}});
             t.adjust(5);
             return SupplierLine{QStringLiteral("THD"), t.giveBack(xtbh, lines[0], QStringLiteral("采购退货"), 10, 100), 100};
         },
         {{QStringLiteral("2026-12-01"), -5}}, CountRows{{QStringLiteral("2026-12-01"), -5}}},
        {"receive 10 @ 10 and 10 @ 12, issue 10, return the second line", 100,
         [&](SupplierFiguresTest& t) {
             const auto [xtbh, lines] = t.receive(purchase, {{10, 10}, {10, 12}});
             t.issue(10);
             return SupplierLine{QStringLiteral("THD"), t.giveBack(xtbh, lines[1], QStringLiteral("采购退货"), 10, 120), 120};
         },
         {{QStringLiteral("2026-12-01"), 10}}, CountRows{}},
        {"receive 10 @ 10 and 10 @ 12, issue 10, reverse the second line", 100,
         [&](SupplierFiguresTest& t) {
             const auto [xtbh, lines] = t.receive(purchase, {{10, 10}, {10, 12}});
             t.issue(10);
             return SupplierLine{QStringLiteral("RKD"), t.reverse(lines[1]), -120};
         },
         {{QStringLiteral("2026-12-01"), 10}}, CountRows{}},
        {"provisional 10 @ 5, issue 4, settle as 4 @ 6", 24,
         [&](SupplierFiguresTest& t) {
             const auto [xtbh, lines] = t.receive(provisional, {{10, 5}});
             t.issue(4);
             return SupplierLine{QStringLiteral("RKD"), t.settle(lines[0], 4, 6), -50};
         },
         {{QStringLiteral("2026-12-01"), -4}}, std::nullopt},
        {"provisional 10 @ 5 and 5 @ 7, close, issue 12, settle the first as 10 @ 6, return 3 @ 7", 74,
         [&](SupplierFiguresTest& t) {
             const auto [xtbh, lines] = t.receive(provisional, {{10, 5}, {5, 7}});
             t.close();
             t.issue(12); // 12 at 5.67 of 15 worth 85: 3 worth 16.96 left
             t.settle(lines[0], 10, 6);
             return SupplierLine{QStringLiteral("THD"), t.giveBack(xtbh, lines[1], QStringLiteral("暂估退货"), 3, 21), 21};
         },
         {{QStringLiteral("2026-12-02"), -5.96}}, std::nullopt},
    };
    for (const CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        for (const Case& c : cases) {
            if (method == CostingFifo && !c.restFifo)
                continue;
            SCOPED_TRACE(std::string(c.name) + (method == CostingFifo ? " (first-in first-out)" : " (moving average)"));
            start(method);
            const SupplierLine out = c.steps(*this);
            if (HasFailure())
                return;
            const QString column = out.table == QStringLiteral("THD") ? QStringLiteral("THJE") : QStringLiteral("SJJE");
            EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, out.table), {out.line})
                                 .toDouble(),
                             out.amount);
            EXPECT_EQ(owed(), std::vector<double>(3, c.owed));
            // The stock is empty, of value too; what it held beyond the line is a count row of
            // value alone on the line's date.
            EXPECT_EQ(db().rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"), {kSteel}),
                      (std::vector<Row>{{0.0, 0.0}}));
            CountRows rest;
            for (const Row& r : db().rows(QStringLiteral("SELECT RQ, PDDJ, PDSL, PDJE FROM PYK ORDER BY rowid"))) {
                EXPECT_EQ(r[1].toDouble(), 0);
                EXPECT_EQ(r[2].toDouble(), 0);
                rest.push_back({r[0].toString(), r[3].toDouble()});
            }
            EXPECT_EQ(rest, method == CostingFifo ? *c.restFifo : c.restAverage);
        }
    }
}

// A purchase reversed in a later period than its receipt counts in no period's purchases or
// balances; a rollback to the close between them leaves the counter unposted, and the line is
// owed again. So is a provisional line whose settlement the rollback undid. The payment window and
// both arrears reports show the supplier the same figure at every step.
TEST_F(SupplierFiguresTest, AReversalCountsInNoPeriodAndALineIsOwedWhileARollbackLeavesItsCounterUnposted)
{
    using Steps = std::function<void(SupplierFiguresTest&, qint64 line)>;
    struct Case {
        const char* name;
        QString kind;
        double price;
        Steps afterClose;
        double owedAfter, owedRolledBack;
        QStringList receiptDay, rolledBackReceiptDay; // the cross-set row for 12-01 alone: SYJE|BYQK|BYHK|BYJE
    };
    const std::vector<Case> cases{
        {"purchase 10 @ 10 on 12-01, closed, reversed on 12-02", QStringLiteral("采购入库"), 10,
         [](SupplierFiguresTest& t, qint64 line) { t.reverse(line); }, 0, 100, {}, {QStringLiteral("0|100|0|100")}},
        {"provisional 10 @ 5 on 12-01, closed, settled on 12-02 as 10 @ 6", QStringLiteral("暂估入库"), 5,
         [](SupplierFiguresTest& t, qint64 line) { t.settle(line, 10, 6); }, 60, 50, {}, {QStringLiteral("0|50|0|50")}},
    };
    const ReportPeriod receiptDay{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-01")};
    const auto crossRow = [&] {
        QStringList out;
        for (const Row& r : ArrearsReport::rows(db(), receiptDay))
            out << QStringList{caseMoney(r[2].toDouble()), caseMoney(r[3].toDouble()), caseMoney(r[4].toDouble()),
                               caseMoney(r[5].toDouble())}
                       .join(u'|')
                       .replace(QStringLiteral(".00"), QString());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(CostingMovingAverage);
        const auto [xtbh, lines] = receive(c.kind, {{10, c.price}});
        close();
        c.afterClose(*this, lines[0]);
        EXPECT_EQ(owed(), std::vector<double>(3, c.owedAfter));
        EXPECT_EQ(crossRow(), c.receiptDay);
        const Outcome<> rolled = RollbackBook(*session).rollBack();
        ASSERT_TRUE(rolled.done()) << rolled.message.toStdString();
        EXPECT_EQ(owed(), std::vector<double>(3, c.owedRolledBack));
        EXPECT_EQ(crossRow(), c.rolledBackReceiptDay);
    }
}
