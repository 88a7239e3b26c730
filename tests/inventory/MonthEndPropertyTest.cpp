/*
 * Runs a seeded random walk of 160 steps over five materials for each seed and costing mode. Each
 * step is a movement dated `day` or an attempt to close. Movements write ledger lines through the
 * fixture, and moveStock applies the same change to KC, since no posting code runs here. `latest`
 * tracks the last movement or close for the date guard, and `xtbh` hands out each line's system
 * number. Each close that succeeds is checked at once by verify, which adds up the movement lines
 * up to its date and compares the sums with what the close wrote.
 */
#include "InventoryFixture.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "inventory/FifoAllocator.h"
#include "inventory/MonthEndBook.h"
#include "common/PeriodLock.h"
#include "inventory/StockCountBook.h"

#include <map>
#include <random>

using namespace morvane;
using namespace morvane::test;

// Generated books with random movements and closes attempted at random dates, some of them on
// or before the last close or on the day of a movement. Every close that is written must hold
// exactly the sum over every movement up to its date: by material (YJKCB) and, by first in
// first out, by material and price (XJXCYJKCB), however the closes before it were built.
class MonthEndPropertyTest : public InventoryTest {
protected:
    using Figures = std::map<std::pair<QString, double>, std::pair<double, double>>;

    void run(CostingMethod costingMode, unsigned seed)
    {
        useSet(costingMode);
        // useSet can fail with a fatal assertion, and that assertion returns only from useSet, so
        // the result is checked here.
        if (HasFatalFailure())
            return;
        db().exec(QStringLiteral("PRAGMA synchronous = OFF")); // thousands of small commits; no crash to survive here
        // run is called several times on one fixture object, so all walk state is reset here.
        mode = costingMode;
        rng.seed(seed);
        xtbh = 0;
        closes = 0;
        day = QDate(2026, 1, 5);
        latest = QDate();
        const QString codes[] = {"1001", "1002", "1003", "1004", "1005"};
        for (const QString& code : codes) {
            // Only 1005 is a planned-price material, at 4.
            const bool planned = code == QStringLiteral("1005");
            material(code, QStringLiteral("材料") + code, planned, 4);
            materials << code;
        }
        // Opening balances, entered before the first close; some materials start with none.
        for (const QString& code : codes) {
            // Each material gets 0 to 2 opening rows, with quantities from 0 to 10 in steps of
            // 2.5, so a row may hold nothing.
            const int rows = pick(0, 2);
            for (int i = 0; i < rows; ++i) {
                const double qty = pick(0, 4) * 2.5;
                const double price = price_();
                opening(code, qty, session->roundMoney(qty * price), price);
            }
            // KC starts at the sum of the material's opening rows. COALESCE gives 0 and 0 when it
            // has none.
            db().exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) SELECT ?, COALESCE(SUM(KCSL), 0), "
                                     "COALESCE(SUM(KCJE), 0) FROM ZWCSH WHERE CLBH = ?"),
                      {code, code});
        }
        // The loop stops on a fatal failure, because an ASSERT inside a helper returns only from
        // that helper.
        for (int step = 0; step < 160 && !HasFatalFailure(); ++step) {
            // A step moves 0 to 2 days, so several movements can share a day.
            day = day.addDays(pick(0, 2));
            ASSERT_TRUE(PeriodLock(db()).isAfterLastClose(day)) << dateText(day).toStdString();
            const QString m = materials.at(pick(0, int(materials.size()) - 1));
            // Out of 100: 28 receipts, 27 issues, 8 supplier returns, 8 unit returns, 10 counts, 5
            // adjustments and 14 close attempts.
            const int what = pick(0, 99);
            if (what < 28)
                receive(m);
            else if (what < 55)
                issue(m);
            else if (what < 63)
                returnToSupplier(m);
            else if (what < 71)
                returnFromUnit(m);
            else if (what < 81)
                stockCount(m);
            else if (what < 86)
                adjust(m);
            else
                attemptClose();
        }
        attemptClose();
        // The fixed seeds are chosen to carry closes forward; an extra seed may close less often.
        if (seed < 1000) {
            EXPECT_GE(closes, 3) << "seed " << seed << ": too few closes to carry one forward";
        }
    }

    // Both bounds are inclusive.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    double price_()
    {
        const double prices[] = {2.5, 3, 3.33, 4, 5.55};
        return prices[pick(0, 4)];
    }
    // Every movement is dated `day`; the stock moves as its posting would move it.
    void moveStock(const QString& code, double qty, double amount)
    {
        // latest tells attemptClose which day the guard must refuse.
        latest = day;
        db().exec(QStringLiteral("UPDATE KC SET KCSL = KCSL + ?, KCJE = KCJE + ? WHERE CLBH = ?"), {qty, amount, code});
    }
    std::pair<double, double> stockOf(const QString& code) { return kc(code); }

    void receive(const QString& code)
    {
        // Receipts are 0.5 to 8 units, with amounts rounded to money.
        const double qty = pick(1, 16) * 0.5;
        const double price = price_();
        const double amount = session->roundMoney(qty * price);
        rows().receipt({.material = code, .qty = qty, .amount = amount, .price = price, .date = dateText(day),
                        .systemNumber = ++xtbh, .posted = true});
        moveStock(code, qty, amount);
    }
    void issue(const QString& code)
    {
        const double qty = pick(1, 12) * 0.5;
        const auto [held, value] = stockOf(code);
        // Issues beyond the stock are skipped. The 1e-9 tolerance absorbs float error in the
        // running stock.
        if (qty > held + 1e-9)
            return;
        // The issue line and its allocation commit together.
        Transaction tx(db());
        const qint64 line =
            rows().issue({.material = code, .qty = qty, .date = dateText(day), .systemNumber = ++xtbh, .posted = true});
        if (mode == CostingFifo) {
            const FifoAllocation a = FifoAllocator(*session).allocate(line, code, qty);
            ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
            ASSERT_FALSE(a.shortfall) << code.toStdString() << " " << qty << " of " << held;
            // Under first-in-first-out costing, the stock moves by what the allocator reports, not
            // by the quantity asked for.
            moveStock(code, -a.allocated, -a.amount);
        } else {
            // The issue is valued at the average cost: 10 units worth 25, issuing 4, gives 25 / 10
            // × 4 = 10. held is at least 0.5 here, because qty ≤ held.
            const double amount = session->roundMoney(value / held * qty);
            db().exec(QStringLiteral("UPDATE LLD SET SJJE = ? WHERE ID = ?"), {amount, line});
            moveStock(code, -qty, -amount);
        }
        tx.commit();
    }
    void returnToSupplier(const QString& code)
    {
        // Only what was received, not returned yet and not drawn on by an issue.
        const auto lines = db().rows(QStringLiteral(
            "SELECT R.ID, R.SJDJ, R.SJSL - COALESCE((SELECT SUM(T.THSL) FROM THD T WHERE T.RKID = R.ID), 0) FROM RKD R "
            "WHERE R.CLBH = ? AND R.XTBH IS NOT NULL AND NOT EXISTS (SELECT 1 FROM XJXCSJB X WHERE X.RKID = R.ID) "
            "ORDER BY R.ID"),
            {code});
        if (lines.empty())
            return;
        const Row& r = lines.at(size_t(pick(0, int(lines.size()) - 1)));
        // The return takes the smallest of what is left on the line, 0.5 to 2, and the material's
        // stock quantity.
        const double qty = std::min({r[2].toDouble(), pick(1, 4) * 0.5, stockOf(code).first});
        // A fully returned line leaves 0, so nothing is written.
        if (qty <= 0)
            return;
        const double amount = session->roundMoney(qty * r[1].toDouble());
        rows().supplierReturn({.material = code, .qty = qty, .amount = amount, .price = r[1].toDouble(),
                               .date = dateText(day), .systemNumber = ++xtbh, .receiptLine = r[0].toLongLong(),
                               .posted = true});
        moveStock(code, -qty, -amount);
    }
    void returnFromUnit(const QString& code)
    {
        // Only issues with a system number and a positive quantity are offered, together with what
        // is left after earlier returns.
        const auto lines = db().rows(
            QStringLiteral("SELECT L.ID, L.SJSL, L.SJJE, L.SJSL - COALESCE((SELECT SUM(T.THSL) FROM TKD T WHERE T.LLID = L.ID), 0) "
                           "FROM LLD L WHERE L.CLBH = ? AND L.XTBH IS NOT NULL AND L.SJSL > 0 ORDER BY L.ID"),
            {code});
        if (lines.empty())
            return;
        const Row& l = lines.at(size_t(pick(0, int(lines.size()) - 1)));
        const double qty = std::min(l[3].toDouble(), pick(1, 4) * 0.5);
        if (qty <= 0)
            return;
        // The price comes from the issue's amount per unit, rounded, and the amount is then the
        // rounded price × qty.
        const double price = session->roundMoney(l[2].toDouble() / l[1].toDouble());
        const double amount = session->roundMoney(price * qty);
        rows().unitReturn({.material = code, .qty = qty, .amount = amount, .price = price, .date = dateText(day),
                           .systemNumber = ++xtbh, .issueLine = l[0].toLongLong(), .posted = true});
        if (mode == CostingFifo) // what comes back is a layer of its own, drawn on like any receipt
            rows().receipt({.material = code, .qty = qty, .amount = amount, .price = price, .date = dateText(day),
                            .systemNumber = std::nullopt, .kind = QString(), .posted = true});
        moveStock(code, qty, amount);
    }
    void stockCount(const QString& code)
    {
        // The clock is set to day before the count is booked; latest then records day, as for any
        // movement.
        clock.set(day, kNow);
        const double held = stockOf(code).first;
        // The count lies within 2 units of the book quantity and is never negative.
        const double counted = std::max(0.0, held + pick(-4, 4) * 0.5);
        // The book quantity is passed as text in the session's quantity format.
        const QString shown = formatTo(held, session->QtyFormat);
        const CountOutcome o = StockCountBook(*session).book(
            {{code, code, QString(), shown, QString::number(counted, 'g', 15), QStringLiteral("3.33"), 1}});
        ASSERT_TRUE(o.done()) << o.message.toStdString();
        latest = day;
    }
    void adjust(const QString& code)
    {
        const double amounts[] = {-5, 3.5, 10};
        const double amount = amounts[pick(0, 2)];
        // An adjustment changes only the amount; its quantity is 0.
        db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES (?, ?, ?)"), {code, dateText(day), amount});
        moveStock(code, 0, amount);
    }

    void attemptClose()
    {
        // The three tables are counted together, so each refused attempt can be checked to have
        // written nothing.
        const qint64 before = count(QStringLiteral("YJSJB")) + count(QStringLiteral("YJKCB")) + count(QStringLiteral("XJXCYJKCB"));
        const std::optional<QDate> last = PeriodLock(db()).lastClose();
        // 0–2 sets the clock back (only once a close exists), 3–4 tries a day too early, 5 leaves
        // a line unposted, and 6–9 closes. Without a close, 0–2 fall to the too-early branch.
        const int variant = pick(0, 9);
        if (last && variant < 3) {
            // The clock set back to the last close or before it: the close itself refuses.
            clock.set(last->addDays(-pick(0, 20)), kNow);
            const MonthEndResult r = MonthEndBook(*session).close();
            EXPECT_FALSE(r.done());
            EXPECT_TRUE(r.detail.refusal == MonthEndCheckResult::BeforeLastClose || r.detail.refusal == MonthEndCheckResult::SameDay);
        } else if (variant < 5 && latest.isValid()) {
            // On the day of the latest movement or before it the guard refuses.
            const QDate today = latest.addDays(-pick(0, 3));
            clock.set(today, kNow);
            EXPECT_EQ(PeriodLock(db()).checkMonthEndDate(today), MonthEndCheck::TooEarly);
        } else if (variant == 5) {
            // A line saved but not posted: the close refuses inside its transaction.
            day = day.addDays(1);
            // Without the posted flag, the issue stays unposted, and KC is not moved for it.
            rows().issue({.material = QStringLiteral("1001"), .qty = 1, .date = dateText(day), .systemNumber = ++xtbh});
            clock.set(day.addDays(1), kNow);
            const MonthEndResult r = MonthEndBook(*session).close();
            EXPECT_EQ(r.detail.refusal, MonthEndCheckResult::Unposted);
            // Removing the unposted line lets later closes go through.
            db().exec(QStringLiteral("DELETE FROM LLD WHERE JZBZ = 0"));
        } else {
            // 1 to 6 days after the last movement, which the guard lets through.
            const QDate today = day.addDays(pick(1, 6));
            clock.set(today, kNow);
            ASSERT_EQ(PeriodLock(db()).checkMonthEndDate(today), MonthEndCheck::Proceed);
            const MonthEndResult r = MonthEndBook(*session).close();
            ASSERT_TRUE(r.done()) << r.message.toStdString();
            ++closes;
            verify(r.detail.closeId, today);
            latest = today;
            // The next movements are dated after this close.
            day = today.addDays(1);
            // This branch writes a close, so it returns before the no-change check below.
            return;
        }
        EXPECT_EQ(count(QStringLiteral("YJSJB")) + count(QStringLiteral("YJKCB")) + count(QStringLiteral("XJXCYJKCB")), before);
    }

    // The sum over every movement dated on or before the close, read line by line.
    void verify(qint64 id, const QDate& closeDate)
    {
        // Dates are compared as text, which keeps the order of the date format.
        const QString d = dateText(closeDate);
        Figures byPrice;
        std::map<QString, std::pair<double, double>> byMaterial;
        for (const QString& code : materials)
            byMaterial[code] = {0, 0};
        // fifo adds to the by-price sums, and stock adds to the by-material sums.
        auto add = [&](const QVariant& code, const QVariant& price, double qty, double amount, bool stock = true,
                       bool fifo = true) {
            if (fifo) {
                auto& f = byPrice[{code.toString(), price.toDouble()}];
                f.first += qty;
                f.second += amount;
            }
            if (stock) {
                auto& s = byMaterial[code.toString()];
                s.first += qty;
                s.second += amount;
            }
        };
        // Opening rows carry no date, so every close counts all of them.
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, KCDJ, KCSL, KCJE FROM ZWCSH")))
            add(r[0], r[1], r[2].toDouble(), r[3].toDouble());
        // NULL system numbers fail XTBH <> 0, so return layers are not counted as receipts.
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, SJDJ, SJSL, SJJE FROM RKD WHERE XTBH <> 0 AND CZRQ <= ?"), {d}))
            add(r[0], r[1], r[2].toDouble(), r[3].toDouble());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, THDJ, THSL, THJE FROM THD WHERE CZRQ <= ?"), {d}))
            add(r[0], r[1], -r[2].toDouble(), -r[3].toDouble());
        // First-in-first-out draws are priced at their receipt's or opening row's price, and are
        // dated and filtered through their issue line. Under moving average no draws exist, and
        // this adds nothing.
        for (const Row& r : db().rows(QStringLiteral(
                 "SELECT X.CLBH, COALESCE(R.SJDJ, Z.KCDJ), X.CKSL, X.CKJE FROM XJXCSJB X JOIN LLD L ON X.CKID = L.ID "
                 "LEFT JOIN RKD R ON X.RKID = R.ID LEFT JOIN ZWCSH Z ON X.CSHID = Z.ID WHERE L.XTBH <> 0 AND L.CZRQ <= ?"),
                 {d}))
            add(r[0], r[1], -r[2].toDouble(), -r[3].toDouble());
        // Under moving average, issues reduce only the by-material sums, at the amounts set in
        // issue.
        if (mode != CostingFifo)
            for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, SJSL, SJJE FROM LLD WHERE XTBH <> 0 AND CZRQ <= ?"), {d}))
                add(r[0], {}, -r[1].toDouble(), -r[2].toDouble(), true, false);
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, THDJ, THSL, THJE FROM TKD WHERE CZRQ <= ?"), {d}))
            add(r[0], r[1], r[2].toDouble(), r[3].toDouble());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, PDDJ, PDSL, PDJE FROM PYK WHERE RQ <= ?"), {d}))
            add(r[0], r[1], r[2].toDouble(), r[3].toDouble());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, JE FROM CLSJCL WHERE CZRQ <= ?"), {d}))
            add(r[0], {}, 0, r[1].toDouble(), true, false);

        const auto stock = db().rows(QStringLiteral("SELECT CLBH, JCSL, JCJE FROM YJKCB WHERE YJID = ? ORDER BY CLBH"), {id});
        // Every material has a snapshot row, including materials with zero stock.
        ASSERT_EQ(stock.size(), byMaterial.size()) << "close " << id;
        for (const Row& r : stock) {
            const auto& expected = byMaterial[r[0].toString()];
            EXPECT_NEAR(r[1].toDouble(), expected.first, 1e-6) << "close " << id << " " << r[0].toString().toStdString();
            EXPECT_NEAR(r[2].toDouble(), expected.second, 1e-6) << "close " << id << " " << r[0].toString().toStdString();
        }

        const auto layers = db().rows(QStringLiteral("SELECT CLBH, JCDJ, JCSL, JCJE FROM XJXCYJKCB WHERE YJID = ?"), {id});
        if (mode != CostingFifo) {
            EXPECT_TRUE(layers.empty());
            return;
        }
        Figures written;
        for (const Row& r : layers)
            written[{r[0].toString(), r[1].toDouble()}] = {r[2].toDouble(), r[3].toDouble()};
        // Equal sizes, with every expected key found, means that the written keys are exactly the
        // expected ones.
        ASSERT_EQ(written.size(), byPrice.size()) << "close " << id;
        for (const auto& [key, figures] : byPrice) {
            const auto it = written.find(key);
            ASSERT_NE(it, written.end()) << "close " << id << " " << key.first.toStdString() << "@" << key.second;
            EXPECT_NEAR(it->second.first, figures.first, 1e-6) << key.first.toStdString() << "@" << key.second;
            EXPECT_NEAR(it->second.second, figures.second, 1e-6) << key.first.toStdString() << "@" << key.second;
        }
    }

    CostingMethod mode = CostingMovingAverage;
    std::mt19937 rng;
    // The last system number handed out; each new line takes the next one.
    qint64 xtbh = 0;
    int closes = 0;
    QDate day;    // the date of the next movement
    QDate latest; // the latest movement or close
    QStringList materials;
};

TEST_F(MonthEndPropertyTest, EveryCloseHoldsTheSumOfEveryMovementUpToIt)
{
    // MORVANE_PROPERTY_SEEDS=N runs N more seeds besides the three fixed ones, for a long run by hand.
    std::vector<unsigned> seeds{11u, 23u, 47u};
    // qEnvironmentVariableIntValue gives 0 when the variable is unset, so only the three fixed
    // seeds run. Extra seeds start at 1001.
    for (unsigned more = qEnvironmentVariableIntValue("MORVANE_PROPERTY_SEEDS"), s = 1; s <= more; ++s)
        seeds.push_back(1000 + s);
    for (CostingMethod mode : {CostingFifo, CostingMovingAverage})
        for (unsigned seed : seeds) {
            SCOPED_TRACE(testing::Message() << "costing mode " << int(mode) << ", seed " << seed);
            // run appends the five codes, so the list is cleared before each run.
            materials.clear();
            run(mode, seed);
            // After a fatal failure the remaining runs are skipped.
            if (HasFatalFailure())
                return;
        }
}
