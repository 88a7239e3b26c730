#include "common/CostingMethod.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "directinout/DirectInOutBook.h"
#include "inventory/MonthEndBook.h"
#include "inventory/OpeningBalanceBook.h"
#include "inventory/RollbackBook.h"
#include "inventory/StockCountBook.h"
#include "inventory/ValueAdjustmentBook.h"
#include "issues/IssueBook.h"
#include "issues/UnitReturnBook.h"
#include "ledger/KeptTables.h"
#include "crossset/CrossSetReports.h"
#include "payables/SupplierPaymentBook.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"
#include "receipts/ReceiptBook.h"
#include "reports/SupplierArrears.h"
#include "returns/ReturnBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <iostream>
#include <optional>
#include <random>
#include <set>

using namespace morvane;
using namespace morvane::test;

// Random voucher sequences driven through the books' own commands, both costing methods, with
// the laws of the books checked after every command by reading the tables directly:
//   L1  KC of every material is the sum of its posted movements, each at the value its line stores;
//   L2  first-in first-out: KC equals what the layers still hold, and an issue line is its takes;
//   L3  no value is left at zero quantity (but after an adjustment or settlement of value alone);
//   L4  a refused command changes nothing, stock never goes below zero, nothing is dated on or
//       before the last close;
//   L5  a rollback gives back the books as they stood after the last close, and posting again what
//       it unposted gives back the books as they stood before it;
//   L6  supplier figures are what was entered: every receipt line (counter and settled lines too)
//       and every return to the supplier holds the amount its saving wrote, a counter line minus
//       the line it takes back, and the payment window, the arrears report and the cross-set
//       arrears report show the supplier the same figure.
//   L7  every quantity in KC, on a line or in a take is on the quantity pattern (a line saved
//       under a finer pattern from when it is posted), and an issue of exactly the stock a window
//       shows empties it;
//   L8  every kept table (numbers, heads, price counts, close sums) equals its derivation.
// Each method runs under the quantity pattern "0.00" and under whole units "0".
// A sequence is a list of step descriptors made from its seed; a failure is shrunk to the
// shortest sequence that still breaks the same law and printed with what each step did.
// MORVANE_BOOKS_SEEDS=N runs N more seeds per costing method (seeds 1000 on); MORVANE_BOOKS_SEED=N
// runs seed N alone. A failure is shown once per law and kind of command, the other seeds that
// broke it are named; every failure fails the test.

namespace {

constexpr double kQtyTolerance = 0.0005;   // quantities are kept to 0.00
constexpr double kMoneyTolerance = 0.0005; // values are kept to the cent, exactly
const QString kSupplier = QStringLiteral("G01");

struct Material {
    QString code;
    QString name;
    bool planned = false;
    double plannedPrice = 0;
    QString conversionUnit;
    double factor = 0;
};

const std::vector<Material>& materials()
{
    static const std::vector<Material> all{
        {QStringLiteral("1001"), QStringLiteral("螺纹钢"), false, 0, {}, 0},
        {QStringLiteral("1002"), QStringLiteral("水泥"), false, 0, QStringLiteral("袋"), 2.5},
        {QStringLiteral("1003"), QStringLiteral("砂"), true, 11.5, {}, 0},
        {QStringLiteral("1004"), QStringLiteral("碎石"), true, 4.37, {}, 0},
    };
    return all;
}

const QStringList kReceiptKinds{QStringLiteral("采购入库"), QStringLiteral("调拨入库"), QStringLiteral("暂估入库"),
                                QStringLiteral("甲方供给")};
const QStringList kReturnKinds{QStringLiteral("采购退货"), QStringLiteral("调拨退货"), QStringLiteral("暂估退货"),
                               QStringLiteral("甲供退货")};
const double kPrices[] = {43.01, 14.71, 3.33, 6.67, 2.5, 11.5, 20.97, 0.35, 7.125};
const double kAdjustments[] = {-5, 3.5, 10, 0.01, -0.37, 1.005};
// The voucher lines and their quantities.
const std::pair<const char*, const char*> kLineQuantities[] = {{"RKD", "SJSL"}, {"LLD", "SJSL"}, {"THD", "THSL"}, {"TKD", "THSL"}};

enum class Op {
    Opening,
    Advance,
    Receipt,
    PostPending,
    SupplierReturn,
    Issue,
    Direct,
    UnitReturn,
    ReverseReceipt,
    ReverseIssue,
    Settle,
    Count,
    Adjust,
    Close,
    Rollback
};

// One step as drawn from the seed: what to do, on which material, and raw draws the step reads
// its figures and choices from when it runs, so a step still means something when steps before
// it are dropped.
struct Step {
    Op op = Op::Advance;
    int material = 0;
    int a = 0, b = 0, c = 0;
    int dateShift = 0; // days from today the command is dated; negative: back-dated
    int index = 0;     // its place in the sequence the seed made
};

struct Failure {
    int step = -1;
    QString law;
    QString text;
    QString command; // the kind of command after which the law broke
    QString signature() const { return law + QStringLiteral(" after ") + command; }
};

// The kind of a command from its description: its words up to the first that names a figure.
QString commandKind(const QString& what)
{
    QStringList words;
    for (const QString& w : what.split(u' ', Qt::SkipEmptyParts)) {
        if (std::any_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); }))
            break;
        words << w;
    }
    return words.join(u' ');
}

// Thrown by a check; the sequence stops at the step that broke a law.
struct Broken {
    QString law;
    QString text;
};

std::vector<Step> generate(unsigned seed, int length)
{
    std::mt19937 rng(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::vector<Step> steps;
    const int openings = pick(0, 4);
    for (int i = 0; i < openings; ++i)
        steps.push_back({Op::Opening, pick(0, 3), pick(0, 99), pick(0, 99), pick(0, 99), 0});
    struct Weighted {
        Op op;
        int weight;
    };
    static const Weighted table[] = {{Op::Receipt, 20},       {Op::Issue, 15},         {Op::PostPending, 3},
                                     {Op::SupplierReturn, 8}, {Op::Direct, 5},         {Op::UnitReturn, 7},
                                     {Op::ReverseReceipt, 6}, {Op::ReverseIssue, 6},   {Op::Settle, 5},
                                     {Op::Count, 6},          {Op::Adjust, 5},         {Op::Close, 7},
                                     {Op::Rollback, 4},       {Op::Advance, 10}};
    int total = 0;
    for (const Weighted& w : table)
        total += w.weight;
    for (int i = 0; i < length; ++i) {
        int r = pick(0, total - 1);
        Op op = Op::Advance;
        for (const Weighted& w : table) {
            if (r < w.weight) {
                op = w.op;
                break;
            }
            r -= w.weight;
        }
        const int d = pick(0, 99);
        const int shift = d < 80 ? 0 : d < 90 ? -pick(1, 6) : d < 95 ? pick(1, 2) : -pick(10, 30);
        steps.push_back({op, pick(0, 3), pick(0, 99), pick(0, 99), pick(0, 99), shift});
    }
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i].index = int(i);
    return steps;
}

QString money(double v) { return QString::number(v, 'f', 2); }
QString qtyText(double v) { return QString::number(v, 'g', 12); }
// Rounding to the cent on the decimal value, halves up (away from zero).
double cents(double v)
{
    const double scaled = std::fabs(v) * 100;
    const double r = std::floor(scaled + 0.5 + 1e-7) / 100;
    return v < 0 ? -r : r;
}
bool flag(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }

// The books as L5 compares them.
struct BookState {
    std::map<QString, std::pair<double, double>> stock;
    std::map<QString, std::multiset<QString>> posted; // by table; voucher lines by ID, layer rows by figures
    std::multiset<QString> takes, counts;
    std::map<qint64, std::pair<QString, double>> adjustments;
};

} // namespace

class BooksPropertyTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }

    // --- the sequence ---------------------------------------------------------------------

    std::optional<Failure> play(CostingMethod method, const std::vector<Step>& steps, QStringList* log)
    {
        useSet(method);
        if (HasFatalFailure())
            return Failure{-1, QStringLiteral("setup"), QStringLiteral("the account set could not be made"), QString()};
        db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
        session->QtyFormat = qtyPattern;
        fifo = method == CostingFifo;
        log_ = log;
        day = QDate(2026, 1, 5);
        clock.set(day, kNow);
        snapshot.reset();
        postings.clear();
        valueAlone.clear();
        entered.clear();
        pastPattern.clear();
        stockOnlySinceClose = 0;
        for (const Material& m : materials()) {
            LedgerRows(db()).material({.code = m.code, .name = m.name, .parent = QStringLiteral("1"),
                                       .planned = m.planned, .plannedPrice = m.plannedPrice});
            if (!m.conversionUnit.isEmpty())
                db().exec(QStringLiteral("UPDATE CLJBXXB SET HSDW = ?, HSXS = ? WHERE CLBH = ?"),
                          {m.conversionUnit, m.factor, m.code});
        }
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
        for (size_t i = 0; i < steps.size(); ++i) {
            stepNo = int(i);
            try {
                run(steps[i]);
            } catch (const Broken& b) {
                note(QStringLiteral("  !! %1: %2").arg(b.law, b.text));
                return Failure{int(i), b.law, b.text, commandKind(currentCommand)};
            }
        }
        return std::nullopt;
    }

    void note(const QString& text)
    {
        if (log_)
            *log_ << text;
    }

    QDate dated(const Step& s) const { return day.addDays(s.dateShift); }
    const Material& materialOf(const Step& s) const { return materials()[size_t(s.material) % materials().size()]; }
    // The date of the last close as a day number, 0 before the first close.
    qint64 lastClose()
    {
        const QVariant v = db().scalar(QStringLiteral("SELECT MAX(YJSJ) FROM YJSJB"));
        return v.isNull() ? 0 : parseDate(v.toString()).toJulianDay();
    }
    bool onOrBeforeClose(const QDate& date) { return lastClose() != 0 && date.toJulianDay() <= lastClose(); }

    void run(const Step& s)
    {
        const Material& m = materialOf(s);
        switch (s.op) {
        case Op::Opening: opening(s, m); break;
        case Op::Advance:
            day = day.addDays(s.a % 5 + 1);
            clock.set(day, kNow);
            note(QStringLiteral("%1. today is %2").arg(stepNo).arg(dateText(day)));
            break;
        case Op::Receipt: receipt(s, m); break;
        case Op::PostPending: postPending(s.a % 2 == 0); break;
        case Op::SupplierReturn: supplierReturn(s); break;
        case Op::Issue: issue(s, m); break;
        case Op::Direct: direct(s, m); break;
        case Op::UnitReturn: unitReturn(s); break;
        case Op::ReverseReceipt: reverseReceipt(s); break;
        case Op::ReverseIssue: reverseIssue(s); break;
        case Op::Settle: settle(s); break;
        case Op::Count: count(s, m); break;
        case Op::Adjust: adjust(s, m); break;
        case Op::Close: close(s); break;
        case Op::Rollback: rollback(); break;
        }
    }

    // Runs one command of a book: on a refusal nothing may have changed; after it every law is
    // checked. `date` is the date the command is dated, if any; `alone` the material of a
    // command that may move value alone (an adjustment, a settlement).
    template <class Command>
    bool command(const QString& what, Command&& c, std::optional<QDate> date = std::nullopt, const QString& alone = {})
    {
        currentCommand = what;
        const auto before = dump();
        const auto stockBefore = stockMap();
        const auto [done, message] = c();
        note(QStringLiteral("%1. %2 -> %3").arg(stepNo).arg(what, done ? QStringLiteral("done")
                                                                     : QStringLiteral("refused: ") + message));
        if (!done) {
            const auto after = dump();
            for (const auto& [table, rows] : before)
                if (after.at(table) != rows)
                    throw Broken{QStringLiteral("L4 refused command changed the books"),
                                 QStringLiteral("%1 was refused (%2) but changed %3").arg(what, message, table)};
            return false;
        }
        if (date && onOrBeforeClose(*date))
            throw Broken{QStringLiteral("L4 dated on or before the last close"),
                         QStringLiteral("%1 dated %2 was accepted on or before the last close").arg(what, dateText(*date))};
        const auto stockAfter = stockMap();
        for (const auto& [code, figures] : stockAfter) {
            const auto old = stockBefore.find(code);
            const double oldQty = old == stockBefore.end() ? 0 : old->second.first;
            if (std::fabs(figures.first - oldQty) > kQtyTolerance)
                valueAlone[code] = false;
            else if (code == alone && std::fabs(figures.first) < kQtyTolerance)
                valueAlone[code] = true;
        }
        if (beforeChecks) {
            beforeChecks();
            beforeChecks = nullptr;
        }
        recordEntered();
        checkLaws(what);
        return true;
    }

    // --- lines saved past the pattern ----------------------------------------------------------

    // Now and then a voucher is saved under a finer quantity pattern than the set's, as before
    // the setting changed (or by an earlier release): its lines sit past the pattern until
    // posting puts them on it. `draw` is one of the step's draws.
    static bool savedFiner(int draw) { return draw / 20 % 4 == 1; }
    static QString finerNote(bool finer) { return finer ? QStringLiteral(" (saved under a finer pattern)") : QString(); }
    template <class Save> auto underPattern(bool finer, Save&& save)
    {
        if (!finer)
            return save();
        session->QtyFormat = qtyPattern == QLatin1String("0") ? QStringLiteral("0.00") : QStringLiteral("0.000");
        const auto outcome = save();
        session->QtyFormat = qtyPattern;
        for (const auto& [table, column] : kLineQuantities)
            for (const Row& r : db().rows(QStringLiteral("SELECT ID, %1 FROM %2 WHERE COALESCE(JZBZ, 0) = 0")
                                              .arg(QLatin1String(column), QLatin1String(table))))
                if (const double v = r[1].toDouble(); std::fabs(v - onPattern(v)) > 1e-9)
                    pastPattern.insert({QLatin1String(table), r[0].toLongLong()});
        return outcome;
    }

    // --- the steps --------------------------------------------------------------------------

    void opening(const Step& s, const Material& m)
    {
        const double price = kPrices[s.a % std::size(kPrices)];
        const double qty = (s.b % 12 + 1) * 0.5;
        command(QStringLiteral("opening %1 %2 @ %3").arg(m.code, qtyText(qty), money(price)), [&] {
            const OpeningOutcome o = OpeningBalanceBook(*session).add(
                {{0, m.code, m.name, QString(), money(price), qtyText(qty), money(cents(price * qty)), 1}});
            return std::pair{o.done(), o.message + o.detail.told.join(QStringLiteral("; "))};
        });
    }

    std::optional<qint64> receipt(const Step& s, const Material& m)
    {
        const QString kind = kReceiptKinds[s.a % 4];
        const double price = kPrices[s.b % std::size(kPrices)];
        double qty = (s.c % 16 + 1) * 0.5;
        if (s.c % 7 == 3)
            qty += 0.125; // more decimals than the quantity pattern keeps
        const bool converted = !m.conversionUnit.isEmpty() && s.b % 2 == 0;
        if (converted && s.c % 3 == 1)
            qty += 0.01; // in the main unit a digit past the pattern
        const bool finer = savedFiner(s.a);
        if (finer && s.c % 7 != 3)
            qty += 0.005; // a half past the pattern, which posting rounds away from zero
        const QDate date = dated(s);
        ReceiptLineInput line{0, m.code, converted ? m.conversionUnit : QString(), money(price), qtyText(qty),
                              money(cents(price * qty)), QString(), QStringLiteral("凭证")};
        ReceiptVoucherInput v{{kind, QStringLiteral("R-%1").arg(stepNo), QStringLiteral("G01"), QStringLiteral("FP"),
                               QStringLiteral("ZP"), dateText(date)},
                              {line}};
        qint64 xtbh = 0;
        const bool saved = command(
            QStringLiteral("%1 %2 %3%4 @ %5 on %6%7").arg(kind, m.code, qtyText(qty), converted ? m.conversionUnit : QString(),
                                                        money(price), dateText(date), finerNote(finer)),
            [&] {
                const ReceiptOutcome o = underPattern(finer, [&] { return ReceiptBook(*session).saveNew(v); });
                xtbh = o.detail.systemNumber;
                return std::pair{o.done(), o.message};
            },
            date);
        if (!saved)
            return std::nullopt;
        if (s.a % 5 != 4) // some receipts wait for a later posting
            postReceipt(xtbh);
        return xtbh;
    }

    // What was posted, in order, each as the one command that posted it: a rollback posts again
    // in this order what it unposted.
    struct Posting {
        char table; // R receipts (counter and settlement lines too), D direct in-out, T returns, L issues, K unit returns
        std::vector<qint64> numbers;
    };

    bool post(const Posting& p, const QString& what)
    {
        // A settlement's two lines posted together move value alone when their quantities match.
        QString alone;
        if (p.table == 'R')
            for (qint64 x : p.numbers)
                for (const Row& r : db().rows(QStringLiteral("SELECT CLBH FROM RKD WHERE XTBH = ? AND YSDJH LIKE '%追加'"), {x}))
                    alone = r[0].toString();
        const bool done = command(what, [&] {
            switch (p.table) {
            case 'D': {
                const DirectOutcome o = DirectInOutBook(*session).post(p.numbers.front());
                return std::pair{o.done(), o.message};
            }
            case 'T': {
                const PostingOutcome o = PostingBook(*session).postReturns(p.numbers, false);
                return std::pair{o.done() && o.detail.vouchersPosted > 0, o.message};
            }
            case 'L': {
                const PostingOutcome o = PostingBook(*session).postIssues(p.numbers);
                return std::pair{o.done() && o.detail.vouchersPosted > 0, o.message};
            }
            case 'K': {
                const PostingOutcome o = PostingBook(*session).postUnitReturns(p.numbers);
                return std::pair{o.done() && o.detail.vouchersPosted > 0, o.message};
            }
            default: {
                const PostingOutcome o = PostingBook(*session).postReceipts(p.numbers);
                return std::pair{o.done() && o.detail.vouchersPosted > 0, o.message};
            }
            }
        }, std::nullopt, alone);
        return done;
    }

    bool postReceipt(qint64 xtbh)
    {
        const bool done = post({'R', {xtbh}}, QStringLiteral("post receipt #%1").arg(xtbh));
        if (done)
            postings.push_back({'R', {xtbh}});
        return done;
    }

    // Posts every voucher still waiting, as the posting windows would; an issue or return that
    // posting refuses is deleted, so a close is not held up by it for ever.
    // `together`: the receipts waiting are posted in one command, and so are the issues, as the
    // posting windows' "all" button does; an issue voucher that command leaves is deleted.
    void postPending(bool together)
    {
        auto numbers = [&](const QString& sql) {
            std::vector<qint64> out;
            for (const Row& r : db().rows(sql))
                out.push_back(r[0].toLongLong());
            return out;
        };
        const QString receipts = QStringLiteral("SELECT DISTINCT XTBH FROM RKD WHERE COALESCE(JZBZ, 0) = 0 AND "
                                                "(CKID IS NULL OR CKID = 0) AND XTBH IS NOT NULL ORDER BY XTBH");
        const QString issues = QStringLiteral("SELECT DISTINCT XTBH FROM LLD WHERE COALESCE(JZBZ, 0) = 0 AND "
                                              "COALESCE(ZJZC, 0) = 0 AND XTBH IS NOT NULL ORDER BY XTBH");
        if (together) {
            if (const auto all = numbers(receipts); all.size() > 1 && post({'R', all}, QStringLiteral("post every receipt waiting")))
                postings.push_back({'R', all});
            if (const auto all = numbers(issues); all.size() > 1) {
                std::vector<qint64> posted;
                command(QStringLiteral("post every issue waiting"), [&] {
                    const PostingOutcome o = PostingBook(*session).postIssues(all);
                    if (o.done())
                        for (qint64 x : all)
                            if (std::find(o.detail.refused.begin(), o.detail.refused.end(), x) == o.detail.refused.end())
                                posted.push_back(x);
                    return std::pair{o.done() && o.detail.vouchersPosted > 0, o.message};
                });
                if (!posted.empty())
                    postings.push_back({'L', posted});
            }
        }
        for (qint64 x : numbers(receipts))
            if (!postReceipt(x))
                // A counter line whose stock is gone since (a rollback took a count away) is
                // refused; deleted, the line it took back counts as not reversed again.
                for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM RKD WHERE XTBH = ? AND COALESCE(JZBZ, 0) = 0 "
                                                             "AND (CKID IS NULL OR CKID = 0)"),
                                              {x}))
                    command(QStringLiteral("delete receipt line %1").arg(r[0].toLongLong()), [&] {
                        const Outcome<> o = PostingBook(*session).deleteReceiptLine(r[0].toLongLong());
                        return std::pair{o.done(), o.message};
                    });
        for (const Row& r : db().rows(QStringLiteral("SELECT DISTINCT XTBH FROM RKD WHERE COALESCE(JZBZ, 0) = 0 AND "
                                                     "CKID IS NOT NULL AND CKID <> 0 ORDER BY XTBH")))
            postDirect(r[0].toLongLong());
        for (const Row& r : db().rows(QStringLiteral("SELECT DISTINCT XTBH FROM THD WHERE COALESCE(JZBZ, 0) = 0 ORDER BY XTBH")))
            postReturn(r[0].toLongLong());
        for (qint64 x : numbers(issues))
            postIssue(x);
        for (const Row& r : db().rows(QStringLiteral("SELECT DISTINCT XTBH FROM TKD WHERE COALESCE(JZBZ, 0) = 0 ORDER BY XTBH")))
            postUnitReturn(r[0].toLongLong());
    }

    void postReturn(qint64 xtbh)
    {
        const bool posted = post({'T', {xtbh}}, QStringLiteral("post return #%1").arg(xtbh));
        if (posted)
            postings.push_back({'T', {xtbh}});
        else
            command(QStringLiteral("delete return #%1").arg(xtbh), [&] {
                const ReturnOutcome o = ReturnBook(*session).remove(xtbh);
                return std::pair{o.done(), o.message};
            });
    }

    void postIssue(qint64 xtbh)
    {
        const bool posted = post({'L', {xtbh}}, QStringLiteral("post issue #%1").arg(xtbh));
        if (posted)
            postings.push_back({'L', {xtbh}});
        else
            for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM LLD WHERE XTBH = ? AND COALESCE(ZJZC, 0) = 0"), {xtbh}))
                command(QStringLiteral("delete issue line %1").arg(r[0].toLongLong()), [&] {
                    const Outcome<> o = PostingBook(*session).deleteIssueLine(r[0].toLongLong());
                    return std::pair{o.done(), o.message};
                });
    }

    void postDirect(qint64 receiptXtbh)
    {
        const bool posted = post({'D', {receiptXtbh}}, QStringLiteral("post direct in-out #%1").arg(receiptXtbh));
        if (posted)
            postings.push_back({'D', {receiptXtbh}});
        else
            for (const Row& r : db().rows(QStringLiteral("SELECT ID, CKID FROM RKD WHERE XTBH = ? AND CKID IS NOT NULL"), {receiptXtbh}))
                command(QStringLiteral("delete direct pair %1").arg(r[0].toLongLong()), [&] {
                    const DirectOutcome o = DirectInOutBook(*session).deletePair(r[0].toLongLong(), r[1].toLongLong());
                    return std::pair{o.done(), o.message};
                });
    }

    void postUnitReturn(qint64 xtbh)
    {
        if (post({'K', {xtbh}}, QStringLiteral("post unit return #%1").arg(xtbh)))
            postings.push_back({'K', {xtbh}});
    }

    template <class T> static const T& choose(const std::vector<T>& from, int draw) { return from[size_t(draw) % from.size()]; }

    void supplierReturn(const Step& s)
    {
        const auto lines = db().rows(QStringLiteral(
            "SELECT ID, XTBH, ZL, GYSBH, SJDJ, CLBH FROM RKD WHERE COALESCE(JZBZ, 0) <> 0 AND COALESCE(CZBZ, 0) = 0 "
            "AND (CKID IS NULL OR CKID = 0) AND XTBH IS NOT NULL AND SJSL > 0 AND ZL IN ('采购入库', '调拨入库', "
            "'暂估入库', '甲方供给') ORDER BY ID"));
        if (lines.empty())
            return note(QStringLiteral("%1. no receipt line to return").arg(stepNo));
        const Row& r = choose(lines, s.a);
        const qint64 id = r[0].toLongLong();
        const Outcome<ReturnableLines> offered = ReturnBook(*session).returnableLines(r[1].toLongLong());
        const ReturnLine* line = nullptr;
        for (const ReturnLine& l : offered.detail.lines)
            if (l.id == id)
                line = &l;
        if (!line)
            return note(QStringLiteral("%1. receipt line %2 is not offered for return").arg(stepNo).arg(id));
        const double left = line->material.qty - line->returnedSoFar;
        double qty = std::min(left, (s.b % 8 + 1) * 0.5);
        if (s.c % 7 == 0)
            qty = left + 1; // more than was received: refused
        QString typed = qtyText(qty);
        if (s.c % 7 == 1)
            typed = shownQty(qty = left); // the rest as the window shows it
        else if (s.c % 7 == 2)
            typed = qtyText(qty = left + 0.004); // the rest with a digit past the pattern
        const bool finer = savedFiner(s.b) && s.c % 7 > 2 && qty > 0.005;
        if (finer)
            typed = qtyText(qty -= 0.005); // a half below, which posting rounds back to what is left at most
        if (qty <= 0)
            return note(QStringLiteral("%1. nothing left to return of line %2").arg(stepNo).arg(id));
        const QString kind = kReturnKinds[std::max<qsizetype>(0, kReceiptKinds.indexOf(r[2].toString()))];
        const QDate date = dated(s);
        ReturnVoucherInput v{{kind, QStringLiteral("T-%1").arg(stepNo), QStringLiteral("FP"), r[3].toString(),
                              QString::number(r[1].toLongLong()), dateText(date)},
                             {{id, r[5].toString(), typed, money(cents(qty * r[4].toDouble()))}}};
        qint64 xtbh = 0;
        if (command(QStringLiteral("%1 %2 of receipt line %3 on %4%5").arg(kind, typed).arg(id).arg(dateText(date), finerNote(finer)),
                    [&] {
                        const ReturnOutcome o = underPattern(finer, [&] { return ReturnBook(*session).saveNew(v); });
                        xtbh = o.detail.systemNumber;
                        return std::pair{o.done(), o.message};
                    },
                    date))
            postReturn(xtbh);
    }

    void issue(const Step& s, const Material& m)
    {
        const int kind = s.a % 2 + 1;
        const bool finer = savedFiner(s.a);
        const double qty = (s.b % 16 + 1) * 0.5 + (finer ? (s.a % 3 == 0 ? 0.005 : 0.125) : 0);
        const bool converted = !m.conversionUnit.isEmpty() && s.c % 2 == 0;
        const QDate date = dated(s);
        IssueVoucherInput v;
        v.kind = kind;
        v.voucherNumber = QStringLiteral("L-%1").arg(stepNo);
        v.unitCode = QStringLiteral("D01");
        v.dateText = dateText(date);
        // As the window fills the line: under moving average the stock's average price (in the
        // conversion unit when the line is kept in it) and the amount it gives; under first-in
        // first-out neither, the layers price the line when it is posted.
        QString price, amount;
        if (!fifo) {
            const auto stock = stockMap();
            if (const auto k = stock.find(m.code); k != stock.end() && k->second.first != 0) {
                double p = cents(k->second.second / k->second.first);
                if (converted)
                    p = cents(p / m.factor);
                price = money(p);
                amount = money(cents(p * qty));
            }
        }
        v.lines.push_back({m.code, price, qtyText(qty), amount, converted ? QString::number(m.factor) : QString(),
                           QString()});
        qint64 xtbh = 0;
        if (command(QStringLiteral("issue (kind %1) %2 %3%4 on %5%6").arg(kind).arg(m.code, qtyText(qty),
                                                                            converted ? m.conversionUnit : QString(),
                                                                            dateText(date), finerNote(finer)),
                    [&] {
                        const IssueOutcome o = underPattern(finer, [&] { return IssueBook(*session).saveNew(v); });
                        xtbh = o.detail.systemNumber;
                        return std::pair{o.done(), o.message};
                    },
                    date) &&
            s.c % 5 != 4) // some issues wait for a later posting
            postIssue(xtbh);
    }

    void direct(const Step& s, const Material& m)
    {
        const double price = kPrices[s.a % std::size(kPrices)];
        const bool finer = savedFiner(s.c);
        const double qty = (s.b % 10 + 1) * 0.5 + (finer ? 0.125 : 0);
        const QDate date = dated(s);
        DirectVoucherInput v;
        v.header.supplierCode = QStringLiteral("G01");
        v.header.unitCode = QStringLiteral("D01");
        v.header.dateText = dateText(date);
        v.header.receiptNumber = QStringLiteral("ZR-%1").arg(stepNo);
        v.header.issueNumber = QStringLiteral("ZC-%1").arg(stepNo);
        DirectLineInput line;
        line.plannedPricing = m.planned;
        line.materialCode = m.code;
        line.priceText = money(price);
        line.qtyText = qtyText(qty);
        line.amountText = money(cents(price * qty));
        if (m.planned) {
            line.plannedPriceText = money(m.plannedPrice);
            line.plannedAmountText = money(cents(m.plannedPrice * qty));
        }
        v.lines.push_back(line);
        qint64 xtbh = 0;
        if (command(QStringLiteral("direct in-out %1 %2 @ %3 on %4%5")
                        .arg(m.code, qtyText(qty), money(price), dateText(date), finerNote(finer)),
                    [&] {
                        const DirectOutcome o = underPattern(finer, [&] { return DirectInOutBook(*session).saveNew(v); });
                        xtbh = o.detail.receiptSystemNumber;
                        return std::pair{o.done(), o.message};
                    },
                    date))
            postDirect(xtbh);
    }

    void unitReturn(const Step& s)
    {
        const auto vouchers = db().rows(QStringLiteral(
            "SELECT DISTINCT XTBH, ZL FROM LLD WHERE COALESCE(JZBZ, 0) <> 0 AND COALESCE(ZJZC, 0) = 0 AND "
            "COALESCE(CZBZ, 0) = 0 AND XTBH IS NOT NULL AND SJSL > 0 ORDER BY XTBH"));
        if (vouchers.empty())
            return note(QStringLiteral("%1. no posted issue to return from").arg(stepNo));
        const Row& v = choose(vouchers, s.a);
        const qint64 issueXtbh = v[0].toLongLong();
        const int kind = v[1].toString() == QStringLiteral("2") ? 2 : 1;
        const auto offered = UnitReturnBook(*session).returnableLines(issueXtbh, kind);
        std::vector<UnitReturnLine> open;
        for (const UnitReturnLine& l : offered.detail)
            if (l.material.qty - l.returnedBefore > kQtyTolerance)
                open.push_back(l);
        if (open.empty())
            return note(QStringLiteral("%1. nothing left to return of issue #%2").arg(stepNo).arg(issueXtbh));
        const UnitReturnLine& l = choose(open, s.b);
        const double rest = l.material.qty - l.returnedBefore;
        const double qty = std::min(rest, (s.c % 6 + 1) * 0.5);
        // Now and then the rest itself, as shown or with a digit past the pattern.
        const bool finer = savedFiner(s.b) && s.a % 5 > 2 && qty > 0.005;
        const QString typed = s.a % 5 == 1 ? shownQty(rest)
                              : s.a % 5 == 2 ? qtyText(rest + 0.004)
                              : finer        ? qtyText(qty - 0.005) // a half below, rounded back at posting
                                             : qtyText(qty);
        const QDate date = dated(s);
        UnitReturnInput in;
        in.kind = kind;
        in.voucherNumber = QStringLiteral("TK-%1").arg(stepNo);
        in.issueNumber = QString::number(issueXtbh);
        in.unitCode = QStringLiteral("D01");
        in.dateText = dateText(date);
        in.lines.push_back({l.material.code, money(l.material.price), typed, l.id});
        qint64 xtbh = 0;
        if (command(QStringLiteral("return from unit %1 %2 @ %3 of issue line %4 on %5%6")
                        .arg(l.material.code, typed, money(l.material.price))
                        .arg(l.id)
                        .arg(dateText(date), finerNote(finer)),
                    [&] {
                        const UnitReturnOutcome o = underPattern(finer, [&] { return UnitReturnBook(*session).saveNew(in); });
                        xtbh = o.detail.systemNumber;
                        return std::pair{o.done(), o.message};
                    },
                    date))
            postUnitReturn(xtbh);
    }

    void reverseReceipt(const Step& s)
    {
        const auto lines = db().rows(QStringLiteral(
            "SELECT ID FROM RKD WHERE COALESCE(JZBZ, 0) <> 0 AND COALESCE(CZBZ, 0) = 0 AND (CKID IS NULL OR CKID = 0) "
            "AND XTBH IS NOT NULL AND SJSL > 0 ORDER BY ID"));
        if (lines.empty())
            return note(QStringLiteral("%1. no receipt line to reverse").arg(stepNo));
        const qint64 id = choose(lines, s.a)[0].toLongLong();
        const QDate date = dated(s);
        command(QStringLiteral("reverse receipt line %1 on %2").arg(id).arg(dateText(date)), [&] {
            const CorrectionOutcome o = CorrectionBook(*session).reverseReceiptLine(id, date);
            if (o.done()) {
                postings.push_back({'R', {o.detail.counterNumber}});
                enterCounter(o.detail.counterNumber, id);
            }
            return std::pair{o.done(), o.message};
        }, date);
    }

    void reverseIssue(const Step& s)
    {
        const auto lines = db().rows(QStringLiteral(
            "SELECT ID FROM LLD WHERE COALESCE(JZBZ, 0) <> 0 AND COALESCE(CZBZ, 0) = 0 AND COALESCE(THBZ, 0) = 0 AND "
            "COALESCE(ZJZC, 0) = 0 AND XTBH IS NOT NULL AND SJSL > 0 ORDER BY ID"));
        if (lines.empty())
            return note(QStringLiteral("%1. no issue line to reverse").arg(stepNo));
        const qint64 id = choose(lines, s.a)[0].toLongLong();
        const QDate date = dated(s);
        command(QStringLiteral("reverse issue line %1 on %2").arg(id).arg(dateText(date)), [&] {
            const CorrectionOutcome o = CorrectionBook(*session).reverseIssueLine(id, date);
            if (o.done())
                postings.push_back({'L', {o.detail.counterNumber}});
            return std::pair{o.done(), o.message};
        }, date);
    }

    // A provisional line is settled whether its voucher is posted or still waits.
    void settle(const Step& s)
    {
        const auto lines = db().rows(QStringLiteral(
            "SELECT ID, SJSL, CLBH, COALESCE(JZBZ, 0) <> 0 FROM RKD WHERE ZL = '暂估入库' AND COALESCE(CZBZ, 0) = 0 "
            "AND COALESCE(ZJBZ, 0) = 0 AND XTBH IS NOT NULL AND SJSL > 0 ORDER BY ID"));
        if (lines.empty())
            return note(QStringLiteral("%1. no provisional line to settle").arg(stepNo));
        const Row& r = choose(lines, s.a);
        const qint64 id = r[0].toLongLong();
        const double price = kPrices[s.b % std::size(kPrices)];
        const double qty = s.c % 2 == 0 ? r[1].toDouble() : r[1].toDouble() + ((s.c / 2) % 5 - 2) * 0.5;
        if (qty <= 0)
            return note(QStringLiteral("%1. settlement quantity would be nothing").arg(stepNo));
        SettlementInput in{money(price), qtyText(qty), money(cents(price * qty)), QString(), QString(),
                           QStringLiteral("发票到"), QStringLiteral("G01"), QStringLiteral("FP"), QString()};
        const bool linePosted = flag(r[3]);
        command(QStringLiteral("settle %1 provisional line %2 at %3 @ %4 on %5")
                    .arg(linePosted ? QStringLiteral("posted") : QStringLiteral("unposted"))
                    .arg(id)
                    .arg(qtyText(qty), money(price), dateText(day)),
                [&] {
                    // A line still waiting is posted with its settlement, alone of its voucher: its
                    // voucher posted again later brings in the rest too, so the books after a
                    // rollback are then compared by the laws alone.
                    const qint64 voucher = db().scalar(QStringLiteral("SELECT XTBH FROM RKD WHERE ID = ?"), {id}).toLongLong();
                    const bool othersWaiting =
                        !linePosted && db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE XTBH = ? AND ID <> ? "
                                                                  "AND COALESCE(JZBZ, 0) = 0"),
                                                   {voucher, id}).toLongLong() > 0;
                    const CorrectionOutcome o = CorrectionBook(*session).settleProvisionalLine(id, in);
                    if (o.done()) {
                        enterCounter(o.detail.counterNumber, id);
                        const QVariant settled = db().scalar(QStringLiteral("SELECT ID FROM RKD WHERE XTBH = ?"),
                                                             {o.detail.counterNumber + 1});
                        entered[{'R', settled.toLongLong()}] = cents(price * qty); // as typed
                    }
                    // The counter line and the settled line are booked together, with the line when
                    // it was waiting.
                    if (o.done() && linePosted)
                        postings.push_back({'R', {o.detail.counterNumber, o.detail.counterNumber + 1}});
                    if (o.done() && !linePosted) {
                        postings.push_back({'R', {voucher, o.detail.counterNumber, o.detail.counterNumber + 1}});
                        if (othersWaiting)
                            ++stockOnlySinceClose;
                    }
                    return std::pair{o.done(), o.message};
                },
                day, r[2].toString());
    }

    void count(const Step& s, const Material& m)
    {
        const auto stock = stockMap();
        const auto it = stock.find(m.code);
        if (it == stock.end())
            return note(QStringLiteral("%1. %2 has no stock row to count").arg(stepNo).arg(m.code));
        const double held = it->second.first;
        double counted = std::max(0.0, held + (s.a % 9 - 4) * 0.5);
        if (s.c % 4 == 0)
            counted = 0;
        else if (s.c % 4 == 1)
            counted = std::max(0.0, held - 0.124 + (s.b % 3) * 0.25); // more decimals than the pattern keeps
        const QString shown = shownQty(held);
        const QString price = money(kPrices[s.b % std::size(kPrices)]);
        // Now and then the material is listed twice in the count, as a grid allows.
        std::vector<CountLine> lines{{m.code, m.name, QString(), shown, qtyText(counted), price, 1}};
        if (s.b % 7 == 0)
            lines.push_back({m.code, m.name, QString(), shown, qtyText(counted), price, 2});
        const bool done = command(QStringLiteral("count %1 on %2: %3 counted (%4 held), surplus at %5%6")
                                      .arg(m.code, dateText(day), qtyText(counted), shown, price,
                                           lines.size() > 1 ? QStringLiteral(", listed twice") : QString()),
                                  [&] {
                                      const CountOutcome o = StockCountBook(*session).book(lines);
                                      return std::pair{o.done(), o.message};
                                  },
                                  day);
        if (!done)
            return;
        ++stockOnlySinceClose;
        // A count leaves the stock at what was counted.
        const auto after = stockMap();
        const double now = after.count(m.code) ? after.at(m.code).first : 0;
        if (std::fabs(now - onPattern(counted)) > kQtyTolerance)
            throw Broken{QStringLiteral("L1 a count leaves the stock counted"),
                         QStringLiteral("after %1: %2 KC %3, counted %4").arg(currentCommand, m.code, qtyText(now), qtyText(counted))};
    }

    void adjust(const Step& s, const Material& m)
    {
        const double amount = kAdjustments[s.a % std::size(kAdjustments)];
        const QDate date = dated(s);
        command(QStringLiteral("adjust %1 by %2 on %3").arg(m.code, QString::number(amount), dateText(date)), [&] {
            const Outcome<> o = ValueAdjustmentBook(*session).saveNew(
                date, {{0, m.code, QString::number(amount), QStringLiteral("调整")}});
            return std::pair{o.done(), o.message};
        }, date, m.code);
    }

    void close(const Step& s)
    {
        if (s.a % 4 != 0) // now and then the close finds vouchers still waiting and refuses
            postPending(s.c % 2 == 0);
        const bool closed = command(QStringLiteral("close on %1").arg(dateText(day)), [&] {
            const MonthEndResult o = MonthEndBook(*session).close();
            return std::pair{o.done(), o.message};
        });
        if (!closed)
            return;
        snapshot = state();
        snapshotValueAlone = valueAlone;
        stockOnlySinceClose = 0;
        if (s.b % 3 != 0) {
            day = day.addDays(1);
            clock.set(day, kNow);
        }
    }

    void rollback()
    {
        const BookState before = state();
        const auto valueAloneBefore = valueAlone;
        const int counts = stockOnlySinceClose;
        // After the rollback value stands alone at zero quantity where it did at the close, and
        // where an adjustment saved since is applied again to a material that has no stock then.
        if (snapshot)
            beforeChecks = [this] {
                valueAlone = snapshotValueAlone;
                const auto stock = stockMap();
                for (const Row& r : db().rows(QStringLiteral("SELECT ID, CLBH FROM CLSJCL")))
                    if (!snapshot->adjustments.count(r[0].toLongLong())) {
                        const auto k = stock.find(r[1].toString());
                        if (k == stock.end() || std::fabs(k->second.first) < kQtyTolerance)
                            valueAlone[r[1].toString()] = true;
                    }
            };
        const bool done = command(QStringLiteral("roll back to the last close"), [&] {
            const Outcome<> o = RollbackBook(*session).rollBack();
            return std::pair{o.done(), o.message};
        });
        if (!done || !snapshot)
            return;
        beforeChecks = nullptr;
        stockOnlySinceClose = 0;
        // The books as right after the close: what was posted since is unposted and the counts
        // booked since are gone; adjustments saved since are kept and count again on top of the
        // close's stock (an adjustment saved before the close is in that stock already).
        BookState expected = *snapshot;
        const BookState now = state();
        for (const auto& [id, adjustment] : now.adjustments)
            if (!snapshot->adjustments.count(id)) {
                expected.stock[adjustment.first].second += adjustment.second;
                expected.adjustments[id] = adjustment;
            }
        if (const QString d = difference(expected, now, true); !d.isEmpty())
            throw Broken{QStringLiteral("L5 rollback"), QStringLiteral("after the rollback the books differ from the close: ") + d};

        // Posting again what the rollback unposted, in the order it was first posted, gives the
        // books as before it. Counts made after the close are gone with the rollback and cannot be
        // posted again, so an issue may rightly be refused without them: then the laws are still
        // checked after every posting, but the books are not compared with those before. An
        // adjustment saved after the close now stands before what is posted again, so a movement
        // that empties the stock may carry it: then only the posted lines are compared.
        bool adjustedSinceClose = false;
        for (const auto& [id, adjustment] : before.adjustments)
            adjustedSinceClose = adjustedSinceClose || !snapshot->adjustments.count(id);
        auto unposted = [&](const char* table, const std::vector<qint64>& numbers, const char* more) {
            for (qint64 x : numbers)
                for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM %1 WHERE COALESCE(JZBZ, 0) = 0 AND XTBH = ?%2")
                                                  .arg(QLatin1String(table), QLatin1String(more)),
                                              {x}))
                    if (before.posted.at(QLatin1String(table)).count(r[0].toString()))
                        return true;
            return false;
        };
        for (const Posting& p : postings) {
            const bool again =
                p.table == 'R'   ? unposted("RKD", p.numbers, " AND (CKID IS NULL OR CKID = 0)")
                : p.table == 'D' ? unposted("RKD", p.numbers, " AND CKID IS NOT NULL AND CKID <> 0")
                : p.table == 'T' ? unposted("THD", p.numbers, "")
                : p.table == 'L' ? unposted("LLD", p.numbers, " AND COALESCE(ZJZC, 0) = 0")
                                 : unposted("TKD", p.numbers, "");
            if (!again)
                continue;
            QStringList numbers;
            for (qint64 x : p.numbers)
                numbers << QString::number(x);
            post(p, QStringLiteral("post %1 #%2 again").arg(QChar::fromLatin1(p.table)).arg(numbers.join(u',')));
        }
        currentCommand = QStringLiteral("roll back and post again");
        if (counts == 0)
            if (const QString d = difference(before, state(), !adjustedSinceClose); !d.isEmpty())
                throw Broken{QStringLiteral("L5 posting again"),
                             QStringLiteral("posting again what the rollback unposted does not give the books before it: ") + d};
        // Where the books are the same as before, so is what stands alone at zero; otherwise
        // the commands posted again tracked it.
        if (counts == 0 && !adjustedSinceClose)
            valueAlone = valueAloneBefore;
    }

    // --- reading the books ------------------------------------------------------------------

    // A quantity as the set's pattern shows it, and rounded to it (halves away from zero).
    QString shownQty(double v) const { return formatTo(v, qtyPattern); }
    double onPattern(double v) const
    {
        const double scale = std::pow(10.0, patternDecimals(qtyPattern));
        return std::round(v * scale) / scale;
    }

    std::map<QString, QString> dump()
    {
        static const char* tables[] = {"RKD", "THD", "LLD", "TKD", "PYK", "CLSJCL", "ZWCSH", "XJXCSJB", "KC",
                                       "YJSJB", "YJKCB", "XJXCYJKCB"};
        std::map<QString, QString> out;
        for (const char* t : tables) {
            QString text;
            for (const Row& r : db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)))) {
                for (const QVariant& v : r)
                    text += (v.isNull() ? QStringLiteral("∅") : v.toString()) + u'|';
                text += u'\n';
            }
            out[QLatin1String(t)] = text;
        }
        return out;
    }

    std::map<QString, std::pair<double, double>> stockMap()
    {
        std::map<QString, std::pair<double, double>> out;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, KCSL, KCJE FROM KC")))
            out[r[0].toString()] = {r[1].toDouble(), r[2].toDouble()};
        return out;
    }

    BookState state()
    {
        BookState s;
        s.stock = stockMap();
        for (const char* t : {"RKD", "LLD"})
            for (const Row& r : db().rows(QStringLiteral("SELECT ID, XTBH, CLBH, SJSL, SJJE FROM %1 WHERE COALESCE(JZBZ, 0) <> 0")
                                              .arg(QLatin1String(t))))
                s.posted[QLatin1String(t)].insert(r[1].isNull() ? QStringLiteral("~%1 %2 / %3")
                                                                      .arg(r[2].toString(), qtyText(r[3].toDouble()),
                                                                           money(r[4].toDouble()))
                                                                : r[0].toString());
        for (const char* t : {"THD", "TKD"}) {
            s.posted[QLatin1String(t)];
            for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM %1 WHERE COALESCE(JZBZ, 0) <> 0").arg(QLatin1String(t))))
                s.posted[QLatin1String(t)].insert(r[0].toString());
        }
        s.posted["RKD"];
        s.posted["LLD"];
        for (const Row& r : db().rows(QStringLiteral(
                 "SELECT X.CLBH, CASE WHEN X.RKID IS NULL THEN 'O' || X.CSHID WHEN R.XTBH IS NULL THEN 'R~' || R.SJDJ "
                 "ELSE 'R' || X.RKID END, CASE WHEN L.XTBH IS NULL THEN 'L~' ELSE 'L' || X.CKID END, X.CKSL, X.CKJE "
                 // A take of nothing (the walk stepping off an emptied layer) moves nothing.
                 "FROM XJXCSJB X LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN LLD L ON L.ID = X.CKID "
                 "WHERE COALESCE(X.CKSL, 0) <> 0 OR COALESCE(X.CKJE, 0) <> 0")))
            s.takes.insert(QStringLiteral("%1 %2 %3 %4 = %5").arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                                                   qtyText(r[3].toDouble()), money(r[4].toDouble())));
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, PDSL, PDJE FROM PYK")))
            s.counts.insert(QStringLiteral("%1 %2 / %3").arg(r[0].toString(), qtyText(r[1].toDouble()), money(r[2].toDouble())));
        for (const Row& r : db().rows(QStringLiteral("SELECT ID, CLBH, JE FROM CLSJCL")))
            s.adjustments[r[0].toLongLong()] = {r[1].toString(), r[2].toDouble()};
        return s;
    }

    template <class Set> static QString setDifference(const Set& want, const Set& got)
    {
        QStringList missing, extra;
        for (const auto& k : want)
            if (want.count(k) > got.count(k) && !missing.contains(k))
                missing << k;
        for (const auto& k : got)
            if (got.count(k) > want.count(k) && !extra.contains(k))
                extra << k;
        if (missing.isEmpty() && extra.isEmpty())
            return {};
        return QStringLiteral("missing {%1}, extra {%2}").arg(missing.join(QStringLiteral(", ")), extra.join(QStringLiteral(", ")));
    }

    // What differs between two states; `whole`: stock, takes, counts and layer rows too, else
    // only the voucher lines posted.
    QString difference(const BookState& want, const BookState& got, bool whole)
    {
        QStringList out;
        if (whole) {
            std::set<QString> codes;
            for (const auto& [c, f] : want.stock)
                codes.insert(c);
            for (const auto& [c, f] : got.stock)
                codes.insert(c);
            for (const QString& c : codes) {
                const auto w = want.stock.count(c) ? want.stock.at(c) : std::pair<double, double>{0, 0};
                const auto g = got.stock.count(c) ? got.stock.at(c) : std::pair<double, double>{0, 0};
                if (std::fabs(w.first - g.first) > kQtyTolerance || std::fabs(w.second - g.second) > kMoneyTolerance)
                    out << QStringLiteral("KC %1 is %2 / %3, should be %4 / %5")
                               .arg(c, qtyText(g.first), money(g.second), qtyText(w.first), money(w.second));
            }
            if (const QString d = setDifference(want.takes, got.takes); !d.isEmpty())
                out << QStringLiteral("takes: ") + d;
            if (const QString d = setDifference(want.counts, got.counts); !d.isEmpty())
                out << QStringLiteral("count rows: ") + d;
            std::multiset<QString> wa, ga;
            for (const auto& [id, a] : want.adjustments)
                wa.insert(QStringLiteral("%1 %2 %3").arg(id).arg(a.first, money(a.second)));
            for (const auto& [id, a] : got.adjustments)
                ga.insert(QStringLiteral("%1 %2 %3").arg(id).arg(a.first, money(a.second)));
            if (const QString d = setDifference(wa, ga); !d.isEmpty())
                out << QStringLiteral("adjustments: ") + d;
        }
        for (const auto& [table, keys] : want.posted) {
            std::multiset<QString> w, g;
            for (const QString& k : keys)
                if (whole || !k.startsWith(u'~'))
                    w.insert(k);
            if (got.posted.count(table))
                for (const QString& k : got.posted.at(table))
                    if (whole || !k.startsWith(u'~'))
                        g.insert(k);
            if (const QString d = setDifference(w, g); !d.isEmpty())
                out << QStringLiteral("posted %1 lines: ").arg(table) + d;
        }
        return out.join(QStringLiteral("; "));
    }

    // --- the laws -----------------------------------------------------------------------------

    struct Sums {
        double qty = 0, value = 0;
        QStringList parts;
        void add(const QString& what, double q, double v)
        {
            if (q == 0 && v == 0)
                return;
            qty += q;
            value += v;
            parts << QStringLiteral("%1 %2/%3").arg(what, qtyText(q), money(v));
        }
    };

    void checkLaws(const QString& what)
    {
        std::map<QString, std::pair<bool, double>> planned;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, JJFS, JHDJ FROM CLJBXXB")))
            planned[r[0].toString()] = {flag(r[1]), r[2].toDouble()};
        const auto stock = stockMap();
        // Under moving average a planned-price material's receipts and returns to the supplier
        // move at their quantity times the planned price, rounded to the cent; under first-in
        // first-out every line moves at the amount it stores, as its layer does.
        auto atPlanned = [&](const QString& code, double qty, double stored) {
            const auto p = planned.find(code);
            return !fifo && p != planned.end() && p->second.first ? cents(qty * p->second.second) : stored;
        };

        // L1: KC is the sum of the posted movements, each at the value its line stores. Rows
        // without a system number are the cost layers and issue lines that posting a return
        // from a unit, a count or an issue reversal writes beside its own movement; they are
        // read by L2, not counted again here.
        std::map<QString, Sums> moved;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, KCSL, KCJE FROM ZWCSH")))
            moved[r[0].toString()].add(QStringLiteral("opening"), r[1].toDouble(), r[2].toDouble());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, SJSL, SJJE, ID FROM RKD WHERE COALESCE(JZBZ, 0) <> 0 "
                                                     "AND (CKID IS NULL OR CKID = 0) AND XTBH IS NOT NULL")))
            moved[r[0].toString()].add(QStringLiteral("RKD%1").arg(r[3].toLongLong()), r[1].toDouble(),
                                       atPlanned(r[0].toString(), r[1].toDouble(), r[2].toDouble()));
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, THSL, THJE, ID FROM THD WHERE COALESCE(JZBZ, 0) <> 0")))
            moved[r[0].toString()].add(QStringLiteral("THD%1").arg(r[3].toLongLong()), -r[1].toDouble(),
                                       -atPlanned(r[0].toString(), r[1].toDouble(), r[2].toDouble()));
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, SJSL, SJJE, ID FROM LLD WHERE COALESCE(JZBZ, 0) <> 0 "
                                                     "AND COALESCE(ZJZC, 0) = 0 AND XTBH IS NOT NULL")))
            moved[r[0].toString()].add(QStringLiteral("LLD%1").arg(r[3].toLongLong()), -r[1].toDouble(), -r[2].toDouble());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, THSL, THJE, ID FROM TKD WHERE COALESCE(JZBZ, 0) <> 0")))
            moved[r[0].toString()].add(QStringLiteral("TKD%1").arg(r[3].toLongLong()), r[1].toDouble(), r[2].toDouble());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, PDSL, PDJE FROM PYK")))
            moved[r[0].toString()].add(QStringLiteral("PYK"), r[1].toDouble(), r[2].toDouble());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, JE, ID FROM CLSJCL")))
            moved[r[0].toString()].add(QStringLiteral("CLSJCL%1").arg(r[2].toLongLong()), 0, r[1].toDouble());

        std::set<QString> codes;
        for (const auto& [c, f] : stock)
            codes.insert(c);
        for (const auto& [c, s] : moved)
            codes.insert(c);
        for (const QString& c : codes) {
            const auto k = stock.count(c) ? stock.at(c) : std::pair<double, double>{0, 0};
            const Sums& s = moved[c];
            if (std::fabs(k.first - s.qty) > kQtyTolerance || std::fabs(k.second - s.value) > kMoneyTolerance)
                throw Broken{std::fabs(k.first - s.qty) > kQtyTolerance
                                 ? QStringLiteral("L1 stock is the sum of its movements (quantity)")
                                 : QStringLiteral("L1 stock is the sum of its movements (value)"),
                             QStringLiteral("after %1: %2 KC %3 / %4 (%5), movements give %6 / %7: %8")
                                 .arg(what, c, qtyText(k.first), money(k.second), QString::number(k.second, 'g', 17),
                                      qtyText(s.qty), money(s.value), s.parts.join(QStringLiteral(", ")))};
            // Stock never below zero.
            if (k.first < -kQtyTolerance)
                throw Broken{QStringLiteral("L4 stock below zero"),
                             QStringLiteral("after %1: %2 KC %3 / %4").arg(what, c, qtyText(k.first), money(k.second))};
            // L3: nothing left at zero quantity.
            if (std::fabs(k.first) < kQtyTolerance && std::fabs(k.second) > kMoneyTolerance && !valueAlone[c])
                throw Broken{QStringLiteral("L3 zero quantity, zero value"),
                             QStringLiteral("after %1: %2 KC %3 / %4 (%5)")
                                 .arg(what, c, qtyText(k.first), money(k.second), QString::number(k.second, 'g', 17))};
        }
        if (fifo)
            checkLayers(what, stock);
        checkSupplierFigures(what);
        checkQuantitiesOnPattern(what, stock);
        // L8: every kept table equals its derivation from the lines.
        if (const QStringList stale = ledger::staleKeptTables(db()); !stale.isEmpty())
            throw Broken{QStringLiteral("L8 kept tables equal their derivation"),
                         QStringLiteral("after %1: %2 out of step").arg(what, stale.join(QStringLiteral(", ")))};
        // A hold never outlives the command that made it.
        if (const QStringList held = ledger::heldKeptTables(db()); !held.isEmpty())
            throw Broken{QStringLiteral("L8 kept tables equal their derivation"),
                         QStringLiteral("after %1: %2 still held").arg(what, held.join(QStringLiteral(", ")))};
    }

    // A line saved under a finer pattern and still waiting may sit past the set's pattern.
    bool savedPastPattern(const char* table, qint64 id)
    {
        return pastPattern.count({QLatin1String(table), id}) &&
               db().scalar(QStringLiteral("SELECT COALESCE(JZBZ, 0) FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {id})
                       .toLongLong() == 0;
    }

    // L7: every quantity stored in KC, on a line (posted or not, but a line saved under a finer
    // pattern while it waits) or in a take is on the quantity pattern, and an issue of exactly
    // what a window shows in stock, posted at once, empties the stock. The issue is tried inside
    // a transaction that is rolled back.
    void checkQuantitiesOnPattern(const QString& what, const std::map<QString, std::pair<double, double>>& stock)
    {
        static const char* const columns[][2] = {{"KC", "KCSL"},   {"ZWCSH", "KCSL"}, {"RKD", "SJSL"},
                                                 {"THD", "THSL"},  {"LLD", "SJSL"},   {"TKD", "THSL"},
                                                 {"PYK", "PDSL"},  {"XJXCSJB", "CKSL"}, {"XJXCSJB", "SYSL"}};
        for (const auto& [table, column] : columns)
            for (const Row& r : db().rows(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NOT NULL")
                                              .arg(QLatin1String(column), QLatin1String(table))))
                if (const double v = r[1].toDouble(); std::fabs(v - onPattern(v)) > 1e-9 && !savedPastPattern(table, r[0].toLongLong()))
                    throw Broken{QStringLiteral("L7 quantities on the pattern"),
                                 QStringLiteral("after %1: %2.%3 of row %4 is %5 under the pattern \"%6\"")
                                     .arg(what, QLatin1String(table), QLatin1String(column), r[0].toString(),
                                          QString::number(v, 'g', 17), qtyPattern)};

        // The first day an issue may be dated.
        const QDate date = lastClose() == 0 ? day : std::max(day, QDate::fromJulianDay(lastClose() + 1));
        // Under first-in first-out a return to the supplier holds its layer from the moment it is
        // saved, before posting moves the stock: those materials are tried once it is posted.
        std::set<QString> held;
        if (fifo)
            for (const Row& r : db().rows(QStringLiteral("SELECT DISTINCT CLBH FROM THD WHERE COALESCE(JZBZ, 0) = 0")))
                held.insert(r[0].toString());
        for (const auto& [code, figures] : stock) {
            const QString shown = shownQty(figures.first);
            if (onPattern(figures.first) <= 0 || held.count(code))
                continue;
            Transaction probe(db());
            IssueVoucherInput v;
            v.voucherNumber = QStringLiteral("L7-%1").arg(stepNo);
            v.unitCode = QStringLiteral("D01");
            v.dateText = dateText(date);
            QString price, amount;
            if (!fifo) {
                const double p = cents(figures.second / figures.first);
                price = money(p);
                amount = money(cents(p * onPattern(figures.first)));
            }
            v.lines.push_back({code, price, shown, amount, QString(), QString()});
            const IssueOutcome saved = IssueBook(*session).saveNew(v);
            QString refusal = saved.done() ? QString() : saved.message;
            if (saved.done()) {
                const PostingOutcome posted = PostingBook(*session).postIssues({saved.detail.systemNumber});
                if (!posted.done() || posted.detail.vouchersPosted != 1)
                    refusal = posted.message + posted.detail.layersMessage;
            }
            const auto left = stockMap()[code];
            if (!refusal.isNull() || left.first != 0 || std::fabs(left.second) > kMoneyTolerance)
                throw Broken{QStringLiteral("L7 an issue of the stock shown empties it"),
                             QStringLiteral("after %1: %2 KC %3 / %4 shown as %5; an issue of %5 %6")
                                 .arg(what, code, QString::number(figures.first, 'g', 17), money(figures.second), shown,
                                      refusal.isNull() ? QStringLiteral("leaves %1 / %2").arg(qtyText(left.first), money(left.second))
                                                       : QStringLiteral("is refused: ") + refusal)};
        }
    }

    // The supplier lines written since the last command, with what their saving wrote; a line
    // deleted is forgotten, so a later line given its ID is taken afresh. Counter and settled
    // lines are entered by the command that writes them, with what they must hold.
    void recordEntered()
    {
        std::map<std::pair<char, qint64>, double> now;
        for (const Row& r : db().rows(QStringLiteral("SELECT ID, SJJE FROM RKD WHERE XTBH IS NOT NULL")))
            now[{'R', r[0].toLongLong()}] = r[1].toDouble();
        for (const Row& r : db().rows(QStringLiteral("SELECT ID, THJE FROM THD")))
            now[{'T', r[0].toLongLong()}] = r[1].toDouble();
        for (auto it = entered.begin(); it != entered.end();)
            it = now.count(it->first) ? std::next(it) : entered.erase(it);
        for (const auto& [key, amount] : now)
            entered.try_emplace(key, amount);
    }

    // The counter line a reversal or settlement numbered `counterNumber` wrote for receipt line
    // `line` must hold minus what the line was entered with.
    void enterCounter(qint64 counterNumber, qint64 line)
    {
        const auto was = entered.find({'R', line});
        if (was == entered.end())
            return;
        const QVariant counter = db().scalar(
            QStringLiteral("SELECT MAX(ID) FROM RKD WHERE XTBH = ? AND YSDJH LIKE '%冲帐' AND CLBH = (SELECT CLBH FROM RKD WHERE ID = ?)"),
            {counterNumber, line});
        entered[{'R', counter.toLongLong()}] = -cents(was->second);
    }

    // L6: every supplier line holds what was entered, and the payment window's balance is the
    // arrears reports' closing figure.
    void checkSupplierFigures(const QString& what)
    {
        for (const auto& [table, sql] : {std::pair{'R', "SELECT ID, SJJE, YSDJH FROM RKD WHERE XTBH IS NOT NULL"},
                                         std::pair{'T', "SELECT ID, THJE, THDJH FROM THD"}})
            for (const Row& r : db().rows(QLatin1String(sql))) {
                const auto e = entered.find({table, r[0].toLongLong()});
                if (e != entered.end() && std::fabs(r[1].toDouble() - e->second) > kMoneyTolerance)
                    throw Broken{QStringLiteral("L6 supplier lines keep what was entered"),
                                 QStringLiteral("after %1: %2 line %3 (%4) holds %5, entered %6")
                                     .arg(what, table == 'R' ? QStringLiteral("receipt") : QStringLiteral("return"),
                                          r[0].toString(), r[2].toString(), money(r[1].toDouble()), money(e->second))};
            }
        const ReportPeriod all{QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31")};
        const double window = SupplierPaymentBook(*session).balance(kSupplier).detail.rest;
        buildSupplierArrears(db(), all);
        const double report = db().scalar(QStringLiteral("SELECT BYJE FROM GYSQK_TEMP WHERE GYSBH = ?"), {kSupplier}).toDouble();
        const SetRows cross = ArrearsReport::rows(db(), all);
        const double crossSet = cross.empty() ? 0 : cross.front().at(5).toDouble();
        if (std::fabs(window - report) > kMoneyTolerance || std::fabs(window - crossSet) > kMoneyTolerance)
            throw Broken{QStringLiteral("L6 the supplier's figure is the same everywhere"),
                         QStringLiteral("after %1: payment window %2, arrears report %3, cross-set arrears %4")
                             .arg(what, money(window), money(report), money(crossSet))};
    }

    // L2: the layers are the opening rows and the posted receipt lines (a reversed line and its
    // counter line cancel; a direct in-out receipt is used up by its own issue); each holds its
    // quantity and value less the returns against it and the takes from it. Negative takes (an
    // issue reversal) are records only: the reversal gives the stock back as layers of its own.
    void checkLayers(const QString& what, const std::map<QString, std::pair<double, double>>& stock)
    {
        struct Layer {
            QString code;
            double qty = 0, value = 0;
            bool live = true;
        };
        std::map<QString, Layer> layers; // "O<id>" or "R<id>"
        for (const Row& r : db().rows(QStringLiteral("SELECT ID, CLBH, KCSL, KCJE FROM ZWCSH")))
            layers[QStringLiteral("O") + r[0].toString()] = {r[1].toString(), r[2].toDouble(), r[3].toDouble(), true};
        for (const Row& r : db().rows(QStringLiteral("SELECT ID, CLBH, SJSL, SJJE, CZBZ FROM RKD WHERE COALESCE(JZBZ, 0) <> 0 "
                                                     "AND (CKID IS NULL OR CKID = 0)")))
            layers[QStringLiteral("R") + r[0].toString()] = {r[1].toString(), r[2].toDouble(), r[3].toDouble(), !flag(r[4])};
        for (const Row& r : db().rows(QStringLiteral("SELECT RKID, THSL, THJE FROM THD WHERE COALESCE(JZBZ, 0) <> 0"))) {
            const auto l = layers.find(QStringLiteral("R") + r[0].toString());
            if (l == layers.end())
                throw Broken{QStringLiteral("L2 layers"), QStringLiteral("after %1: a posted return names receipt line %2, no layer")
                                                              .arg(what, r[0].toString())};
            l->second.qty -= r[1].toDouble();
            l->second.value -= r[2].toDouble();
        }
        for (const Row& r : db().rows(QStringLiteral("SELECT RKID, CSHID, CKSL, CKJE FROM XJXCSJB WHERE CKSL > 0"))) {
            const QString key = r[0].isNull() ? QStringLiteral("O") + r[1].toString() : QStringLiteral("R") + r[0].toString();
            const auto l = layers.find(key);
            if (l == layers.end())
                continue; // the take of a direct in-out pair from its own receipt line
            l->second.qty -= r[2].toDouble();
            l->second.value -= r[3].toDouble();
        }
        // A value adjustment moves stock value beside the layers; it is counted with them, and so
        // is a count row of value alone, which takes what stock held beyond the layers when a
        // supplier's line emptied it.
        std::map<QString, std::pair<double, double>> held;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, JE FROM CLSJCL")))
            held[r[0].toString()].second += r[1].toDouble();
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, PDJE FROM PYK WHERE PDSL = 0")))
            held[r[0].toString()].second += r[1].toDouble();
        for (const auto& [key, l] : layers) {
            held[l.code].first += l.qty;
            held[l.code].second += l.value;
            if (l.live && l.qty < -kQtyTolerance)
                throw Broken{QStringLiteral("L2 layers"), QStringLiteral("after %1: layer %2 of %3 holds %4 / %5")
                                                              .arg(what, key, l.code, qtyText(l.qty), money(l.value))};
        }
        std::set<QString> codes;
        for (const auto& [c, f] : stock)
            codes.insert(c);
        for (const auto& [c, f] : held)
            codes.insert(c);
        for (const QString& c : codes) {
            const auto k = stock.count(c) ? stock.at(c) : std::pair<double, double>{0, 0};
            const auto h = held.count(c) ? held.at(c) : std::pair<double, double>{0, 0};
            if (std::fabs(k.first - h.first) > kQtyTolerance || std::fabs(k.second - h.second) > kMoneyTolerance)
                throw Broken{std::fabs(k.first - h.first) > kQtyTolerance
                                 ? QStringLiteral("L2 stock is what the layers hold (quantity)")
                                 : QStringLiteral("L2 stock is what the layers hold (value)"),
                             QStringLiteral("after %1: %2 KC %3 / %4, layers (with adjustments) hold %5 / %6")
                                 .arg(what, c, qtyText(k.first), money(k.second), qtyText(h.first), money(h.second))};
        }
        for (const Row& r : db().rows(QStringLiteral(
                 "SELECT L.ID, L.CLBH, L.SJSL, L.SJJE, COALESCE(SUM(X.CKSL), 0), COALESCE(SUM(X.CKJE), 0), count(X.ID) "
                 "FROM LLD L LEFT JOIN XJXCSJB X ON X.CKID = L.ID WHERE COALESCE(L.JZBZ, 0) <> 0 GROUP BY L.ID")))
            if (std::fabs(r[2].toDouble() - r[4].toDouble()) > kQtyTolerance ||
                std::fabs(r[3].toDouble() - r[5].toDouble()) > kMoneyTolerance)
                throw Broken{std::fabs(r[2].toDouble() - r[4].toDouble()) > kQtyTolerance
                                 ? QStringLiteral("L2 an issue line is its takes (quantity)")
                                 : QStringLiteral("L2 an issue line is its takes (value)"),
                             QStringLiteral("after %1: issue line %2 (%3) %4 / %5, its %6 takes %7 / %8")
                                 .arg(what, r[0].toString(), r[1].toString(), qtyText(r[2].toDouble()), money(r[3].toDouble()),
                                      r[6].toString(), qtyText(r[4].toDouble()), money(r[5].toDouble()))};
    }

    // --- seeds and shrinking ------------------------------------------------------------------

    static bool sameFault(const std::optional<Failure>& f, const Failure& original)
    {
        return f && f->signature() == original.signature();
    }

    // The shortest sequence found that still breaks the same law: the prefix up to the failing
    // step, then single steps dropped while the failure stays.
    std::vector<Step> shrink(CostingMethod method, std::vector<Step> steps, const Failure& failure)
    {
        steps.resize(size_t(failure.step) + 1);
        int budget = 400;
        for (bool progress = true; progress && budget > 0;) {
            progress = false;
            for (int i = int(steps.size()) - 1; i >= 0 && budget > 0; --i) {
                std::vector<Step> fewer = steps;
                fewer.erase(fewer.begin() + i);
                --budget;
                const auto f = play(method, fewer, nullptr);
                if (sameFault(f, failure)) {
                    fewer.resize(size_t(f->step) + 1);
                    steps = std::move(fewer);
                    progress = true;
                }
            }
        }
        return steps;
    }

    void runSeeds(CostingMethod method, const QString& pattern)
    {
        qtyPattern = pattern;
        std::vector<unsigned> seeds{11, 23, 37, 41, 53, 67, 79, 83, 97, 101, 113, 127, 131, 149, 157, 173};
        bool ok = false;
        const int extra = qEnvironmentVariableIntValue("MORVANE_BOOKS_SEEDS", &ok);
        for (int i = 0; ok && i < extra; ++i)
            seeds.push_back(1000 + unsigned(i));
        // MORVANE_BOOKS_SEED=N runs that one seed alone, to replay a failure.
        if (const int one = qEnvironmentVariableIntValue("MORVANE_BOOKS_SEED", &ok); ok)
            seeds = {unsigned(one)};
        const int length = 60;
        std::map<QString, std::vector<unsigned>> broken; // by signature, the seeds
        QElapsedTimer timer;
        timer.start();
        for (unsigned seed : seeds) {
            const std::vector<Step> steps = generate(seed, length);
            const auto failure = play(method, steps, nullptr);
            if (HasFatalFailure())
                return;
            if (!failure)
                continue;
            auto& seen = broken[failure->signature()];
            seen.push_back(seed);
            if (seen.size() > 1) { // shrunk and shown once per law and command kind
                ADD_FAILURE() << "seed " << seed << ", step " << failure->step << ": " << failure->signature().toStdString()
                              << " (as seed " << seen.front() << ")\n  " << failure->text.toStdString();
                continue;
            }
            const std::vector<Step> shortest = shrink(method, steps, *failure);
            QStringList log, kept;
            const auto replay = play(method, shortest, &log);
            for (const Step& s : shortest)
                kept << QString::number(s.index);
            ADD_FAILURE() << "seed " << seed << (method == CostingFifo ? " (first-in first-out" : " (moving average")
                          << ", quantities \"" << pattern.toStdString() << "\")"
                          << ", step " << failure->step << ": " << failure->signature().toStdString() << "\n  "
                          << failure->text.toStdString() << "\nshortest failing sequence (" << shortest.size()
                          << " steps" << (replay ? "" : ", did not fail again on replay") << "; the seed's steps "
                          << kept.join(u',').toStdString() << "):\n  "
                          << log.join(QStringLiteral("\n  ")).toStdString();
        }
        std::cout << "[books] " << seeds.size() << " sequences of " << length << " steps under \"" << pattern.toStdString()
                  << "\" in " << timer.elapsed() << " ms\n";
        for (const auto& [signature, which] : broken) {
            QStringList list;
            for (unsigned seed : which)
                list << QString::number(seed);
            std::cout << "[books] " << which.size() << " broke " << signature.toStdString() << ": seeds "
                      << list.join(u',').toStdString() << "\n";
        }
    }

    bool fifo = false;
    QString qtyPattern = QStringLiteral("0.00");
    QStringList* log_ = nullptr;
    QDate day;
    int stepNo = 0;
    QString currentCommand;
    std::function<void()> beforeChecks; // run once after the next command, before the laws are checked
    int stockOnlySinceClose = 0; // since the last close: counts, and settlements that posted part of a voucher
    std::optional<BookState> snapshot;
    std::vector<Posting> postings;
    std::map<QString, bool> valueAlone, snapshotValueAlone;
    std::map<std::pair<char, qint64>, double> entered; // L6: by table ('R' RKD, 'T' THD) and ID
    std::set<std::pair<QString, qint64>> pastPattern;  // lines saved under a finer pattern, by table and ID
};

TEST_F(BooksPropertyTest, MovingAverageSequencesKeepTheLaws) { runSeeds(CostingMovingAverage, QStringLiteral("0.00")); }

TEST_F(BooksPropertyTest, FirstInFirstOutSequencesKeepTheLaws) { runSeeds(CostingFifo, QStringLiteral("0.00")); }

TEST_F(BooksPropertyTest, MovingAverageSequencesInWholeUnitsKeepTheLaws) { runSeeds(CostingMovingAverage, QStringLiteral("0")); }

TEST_F(BooksPropertyTest, FirstInFirstOutSequencesInWholeUnitsKeepTheLaws) { runSeeds(CostingFifo, QStringLiteral("0")); }
