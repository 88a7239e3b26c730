#include "crossset/CrossSetReports.h"
#include "inventory/MonthEndBook.h"
#include "inventory/OpeningBalanceBook.h"
#include "inventory/StockCountBook.h"
#include "inventory/ValueAdjustmentBook.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"
#include "reports/BalanceReports.h"
#include "reports/ReportFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace morvane::test {
namespace {

double num(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }
bool nothing(double v) { return std::fabs(v) < 0.00005; }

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

// ---------------------------------------------------------------------------------------------
// A set's tables as they stand, read row by row, and the reports' figures worked out from them
// in plain loops, as the reports over sets define them.

struct Line {
    qint64 id = 0, xtbh = 0;
    QString code, date, kind, supplier;
    double price = 0, qty = 0, amount = 0, paid = 0;
    bool posted = false, reversed = false;
    bool priced = true; // a price is stored
};
struct Take {
    QString code;
    qint64 receipt = 0, opening = 0, issue = 0;
    double qty = 0;
    QVariant value;
};
struct Material {
    QString parent, name;
    bool leaf = false, planned = false;
    double plannedPrice = 0;
};

struct Raw {
    CostingMethod method = CostingMovingAverage;
    std::map<QString, Material> catalogue;
    std::vector<Line> receipts, returns, issues, unitReturns, counts, openings, adjustments, stock;
    std::vector<Take> takes;
    std::map<QString, std::pair<QString, double>> suppliers; // code: name and opening amount
    std::vector<Line> payments, writeOffs;

    static Raw read(Database& db, CostingMethod method)
    {
        Raw r;
        r.method = method;
        for (const Row& c : db.rows("SELECT CLBH, SJBH, CLMC, SFMJ, JJFS, JHDJ FROM CLJBXXB"))
            r.catalogue[c[0].toString()] = {c[1].toString(), c[2].toString(), num(c[3]) != 0, num(c[4]) != 0, num(c[5])};
        auto lines = [&](const char* sql) {
            std::vector<Line> out;
            for (const Row& l : db.rows(QLatin1String(sql)))
                out.push_back({l[0].toLongLong(), l[1].toLongLong(), l[2].toString(), l[3].toString(), l[4].toString(),
                               l[5].toString(), num(l[6]), num(l[7]), num(l[8]), num(l[9]), num(l[10]) != 0, num(l[11]) != 0,
                               !l[6].isNull()});
            return out;
        };
        r.receipts = lines("SELECT ID, XTBH, CLBH, CZRQ, ZL, GYSBH, SJDJ, SJSL, SJJE, YFJE, JZBZ, CZBZ FROM RKD");
        r.returns = lines("SELECT ID, XTBH, CLBH, CZRQ, ZL, GYSBH, THDJ, THSL, THJE, 0, JZBZ, 0 FROM THD");
        r.issues = lines("SELECT ID, XTBH, CLBH, CZRQ, ZL, '', SJDJ, SJSL, SJJE, 0, JZBZ, CZBZ FROM LLD");
        r.unitReturns = lines("SELECT ID, XTBH, CLBH, CZRQ, ZL, '', THDJ, THSL, THJE, 0, JZBZ, CZBZ FROM TKD");
        r.counts = lines("SELECT 0, 0, CLBH, RQ, '', '', PDDJ, PDSL, PDJE, 0, 1, 0 FROM PYK");
        r.openings = lines("SELECT ID, 0, CLBH, '', '', '', KCDJ, KCSL, KCJE, 0, 1, 0 FROM ZWCSH");
        r.adjustments = lines("SELECT ID, 0, CLBH, CZRQ, '', '', 0, 0, JE, 0, 1, 0 FROM CLSJCL");
        r.stock = lines("SELECT 0, 0, CLBH, '', '', '', 0, KCSL, KCJE, 0, 1, 0 FROM KC");
        r.payments = lines("SELECT ID, 0, '', RQ, '', GYSBH, 0, 0, JE, 0, 1, 0 FROM FQFSAVE");
        r.writeOffs = lines("SELECT ID, 0, '', RQ, '', GYSBH, 0, 0, JE, 0, 1, 0 FROM HZCL");
        for (const Row& t : db.rows("SELECT CLBH, RKID, CSHID, CKID, CKSL, CKJE FROM XJXCSJB"))
            r.takes.push_back({t[0].toString(), t[1].toLongLong(), t[2].toLongLong(), t[3].toLongLong(), num(t[4]), t[5]});
        for (const Row& g : db.rows("SELECT BH, MC, CSQK FROM GYS"))
            r.suppliers[g[0].toString()] = {g[1].toString(), num(g[2])};
        return r;
    }

    const Material& material(const QString& code) const
    {
        static const Material none;
        const auto m = catalogue.find(code);
        return m == catalogue.end() ? none : m->second;
    }
    const Line* byId(const std::vector<Line>& rows, qint64 id) const
    {
        for (const Line& l : rows)
            if (l.id == id)
                return &l;
        return nullptr;
    }
    // A planned-price material at its planned price, whatever the method.
    double priceOf(const QString& code, double price) const
    {
        const Material& m = material(code);
        return m.planned ? m.plannedPrice : price;
    }
    double valueOf(const QString& code, double qty, double amount) const
    {
        const Material& m = material(code);
        return m.planned ? qty * m.plannedPrice : amount;
    }
    // A receipt line without a system number that is a stock-count gain: its count row beside it.
    bool countGain(const Line& r) const
    {
        for (const Line& c : counts)
            if (c.code == r.code && c.date == r.date && c.qty == r.qty && c.amount == r.amount)
                return true;
        return false;
    }
    // The take's layer price and its value.
    std::optional<std::pair<double, double>> layer(const Take& t) const
    {
        const Line* l = t.receipt ? byId(receipts, t.receipt) : byId(openings, t.opening);
        if (!l)
            return std::nullopt;
        return std::pair{l->price, t.value.isNull() ? t.qty * l->price : t.value.toDouble()};
    }
};

bool in(const ReportPeriod& p, const QString& d) { return !d.isEmpty() && d >= p.start && d <= p.end; }
bool before(const ReportPeriod& p, const QString& d) { return !d.isEmpty() && d < p.start; }
bool upTo(const ReportPeriod& p, const QString& d) { return !d.isEmpty() && d <= p.end; }

// Receipt or issue totals: per material, the member rows (one per member and price), then the
// plain mean of their prices and the net figures; a material netting to quantity 0 has no row.
// First-in first-out issues: per material and layer price, zero rows kept.
Figures inOutTotals(const Raw& raw, const ReportPeriod& p, InOutKind kind)
{
    // Per material, per member and price (none where the line stores none): quantity and amount.
    using Members = std::map<QString, std::map<std::tuple<int, bool, double>, std::pair<double, double>>>;
    Members members;
    auto put = [&](int member, const QString& code, double price, double qty, double amount, bool priced = true) {
        const bool shown = priced || raw.material(code).planned;
        auto& cell = members[code][{member, shown, shown ? raw.priceOf(code, price) : 0}];
        cell.first += qty;
        cell.second += raw.valueOf(code, qty, amount);
    };
    const bool average = raw.method == CostingMovingAverage;
    Figures out;
    if (kind == InOutKind::Receipts) {
        for (const Line& r : raw.receipts)
            if (r.posted && in(p, r.date) && (r.xtbh != 0 || raw.countGain(r)))
                put(1, r.code, r.price, r.qty, r.amount, r.priced);
        for (const Line& h : raw.returns)
            if (h.posted && in(p, h.date))
                put(2, h.code, h.price, -h.qty, -h.amount, h.priced);
        if (average)
            for (const Line& c : raw.counts)
                if (in(p, c.date) && c.qty > 0)
                    put(3, c.code, c.amount / c.qty, c.qty, c.amount);
    } else if (average) {
        for (const Line& l : raw.issues)
            if (l.posted && in(p, l.date))
                put(1, l.code, l.price, l.qty, l.amount, l.priced);
        for (const Line& t : raw.unitReturns)
            if (t.posted && in(p, t.date))
                put(2, t.code, t.price, -t.qty, -t.amount, t.priced);
        for (const Line& c : raw.counts)
            if (in(p, c.date) && c.qty < 0)
                put(3, c.code, c.amount / c.qty, -c.qty, -c.amount);
    } else {
        for (const Take& t : raw.takes) {
            const Line* l = raw.byId(raw.issues, t.issue);
            const auto layer = raw.layer(t);
            if (l && layer && l->posted && in(p, l->date))
                add(out, l->code + u'@' + figure(layer->first), {layer->first, t.qty, layer->second});
        }
        for (const Line& t : raw.unitReturns)
            if (t.posted && in(p, t.date))
                add(out, t.code + u'@' + figure(t.price), {t.price, -t.qty, -t.amount});
        // The price is the key's, not a sum.
        for (auto& [key, values] : out)
            values[0] = key.section(u'@', 1).toDouble();
        return out;
    }
    for (const auto& [code, rows] : members) {
        // The mean leaves out the rows without a price.
        double prices = 0, qty = 0, amount = 0;
        int priced = 0;
        for (const auto& [key, figures] : rows) {
            if (std::get<1>(key)) {
                prices += std::get<2>(key);
                ++priced;
            }
            qty += figures.first;
            amount += figures.second;
        }
        if (!nothing(qty))
            out[code] = {priced ? prices / priced : 0, qty, amount};
    }
    return out;
}

// The balance figures of one material: opening, receipts, issues, closing (quantity and amount
// each), value gains and losses.
struct Balance {
    double sq = 0, sa = 0, rq = 0, ra = 0, iq = 0, ia = 0, bq = 0, ba = 0, gain = 0, loss = 0;
    bool any = false; // some source of the balances exists
    void balance(const ReportPeriod& p, const QString& date, double q, double a)
    {
        if (before(p, date) || date.isEmpty()) {
            sq += q;
            sa += a;
        }
        if (upTo(p, date) || date.isEmpty()) {
            bq += q;
            ba += a;
            any = true;
        }
    }
};

// Per material. The summary (moving average): balances of posted lines of every kind, the
// period's receipts (with a system number) and requisitions posted or not, transfers in the
// balances only. The detail (either method): posted lines only, issues of every kind. First in,
// first out (summary and detail alike): lines at their own figures, issues by their takes, the
// receipt lines the books put back (no system number) nowhere.
std::map<QString, Balance> balances(const Raw& raw, const ReportPeriod& p, bool detail)
{
    std::map<QString, Balance> out;
    const bool fifo = raw.method == CostingFifo;
    auto value = [&](const Line& l) { return fifo ? l.amount : raw.valueOf(l.code, l.qty, l.amount); };
    for (const Line& o : raw.openings)
        out[o.code].balance(p, {}, o.qty, value(o));
    for (const Line& c : raw.counts)
        out[c.code].balance(p, c.date, c.qty, c.amount);
    for (const Line& s : raw.adjustments) {
        Balance& b = out[s.code];
        b.balance(p, s.date, 0, s.amount);
        if (in(p, s.date))
            (s.amount > 0 ? b.gain : b.loss) += s.amount;
    }
    // The period's figures: the detail's of posted lines, the summary's of lines posted or not.
    const auto counted = [&](const Line& l, bool periodLine) {
        const bool counts = periodLine && in(p, l.date) && (detail ? l.posted : true);
        if (counts)
            out[l.code].any = true;
        return counts;
    };
    for (const Line& r : raw.receipts) {
        if (fifo && r.xtbh == 0)
            continue;
        Balance& b = out[r.code];
        if (r.posted)
            b.balance(p, r.date, r.qty, value(r));
        if (counted(r, fifo || detail || r.xtbh != 0)) {
            b.rq += r.qty;
            b.ra += value(r);
        }
    }
    for (const Line& h : raw.returns) {
        Balance& b = out[h.code];
        if (h.posted)
            b.balance(p, h.date, -h.qty, -value(h));
        if (counted(h, true)) {
            b.rq -= h.qty;
            b.ra -= value(h);
        }
    }
    for (const Line& t : raw.unitReturns) {
        Balance& b = out[t.code];
        if (t.posted)
            b.balance(p, t.date, t.qty, value(t));
        if (counted(t, detail || t.kind == QStringLiteral("1"))) {
            b.iq -= t.qty;
            b.ia -= value(t);
        }
    }
    if (!fifo) {
        for (const Line& l : raw.issues) {
            Balance& b = out[l.code];
            if (l.posted)
                b.balance(p, l.date, -l.qty, -value(l));
            if (counted(l, detail || l.kind == QStringLiteral("1"))) {
                b.iq += l.qty;
                b.ia += value(l);
            }
        }
        return out;
    }
    for (const Take& t : raw.takes) {
        const Line* l = raw.byId(raw.issues, t.issue);
        const auto layer = raw.layer(t);
        if (!l || !layer || l->xtbh == 0 || !l->posted)
            continue;
        Balance& b = out[l->code];
        b.balance(p, l->date, -t.qty, -layer->second);
        if (counted(*l, detail || l->kind == QStringLiteral("1"))) {
            b.iq += t.qty;
            b.ia += layer->second;
        }
    }
    return out;
}

// The summary's category rows (per parent of a material, any quantity not 0) and their 合计 rows
// per top-level category, keyed "code" and "code 合计": SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, BYSL,
// BYJE, YJE, KJE.
Figures summary(const Raw& raw, const ReportPeriod& p)
{
    Figures categories;
    for (const auto& [code, b] : balances(raw, p, false))
        add(categories, raw.material(code).parent,
            {b.sq, b.sa, b.rq, b.ra, b.iq, b.ia, b.bq, b.ba, b.gain, b.loss});
    Figures out;
    for (const auto& [code, f] : categories) {
        if (nothing(f[0]) && nothing(f[2]) && nothing(f[4]) && nothing(f[6]))
            continue;
        out[code] = f;
        const QString parent = raw.material(code).parent;
        if (raw.catalogue.count(parent))
            add(out, parent + QStringLiteral(" 合计"), f);
    }
    return out;
}

// The moving-average detail's material rows: price, opening, receipts, issues, closing (0 where
// nothing is left and the price comes from the receipts or the issues), gains and losses; and
// the subtotals per parent and totals per grandparent of those rows, keyed "code 小计"/"code 合计".
Figures averageDetail(const Raw& raw, const ReportPeriod& p)
{
    Figures out;
    for (const auto& [code, b] : balances(raw, p, true)) {
        if (!raw.material(code).leaf)
            continue;
        double price = 0;
        bool keepClosing = true;
        if (!nothing(b.rq) && nothing(b.bq)) {
            price = b.ra / b.rq;
            keepClosing = false;
        } else if (!nothing(b.iq) && nothing(b.bq) && nothing(b.rq)) {
            price = b.ia / b.iq;
            keepClosing = false;
        } else if (!nothing(b.bq)) {
            price = b.ba / b.bq;
        } else {
            continue;
        }
        const std::vector<double> row{b.sq, b.sa, b.rq, b.ra, b.iq, b.ia, keepClosing ? b.bq : 0, keepClosing ? b.ba : 0,
                                      b.gain, b.loss};
        std::vector<double> priced{price};
        priced.insert(priced.end(), row.begin(), row.end());
        out[code] = priced;
        std::vector<double> sums{0};
        sums.insert(sums.end(), row.begin(), row.end());
        const QString parent = raw.material(code).parent;
        if (raw.catalogue.count(parent)) {
            add(out, parent + QStringLiteral(" 小计"), sums);
            const QString grand = raw.material(parent).parent;
            if (raw.catalogue.count(grand))
                add(out, grand + QStringLiteral(" 合计"), sums);
        }
    }
    return out;
}

// The first-in first-out detail per material, its prices summed: opening, receipts, issues,
// closing.
Figures fifoDetailPerMaterial(const Raw& raw, const ReportPeriod& p)
{
    Figures out;
    for (const auto& [code, b] : balances(raw, p, true))
        if (raw.material(code).leaf && b.any)
            out[code] = {b.sq, b.sa, b.rq, b.ra, b.iq, b.ia, b.bq, b.ba};
    return out;
}

// Supplier arrears per supplier name: SYJE, BYQK, BYHK, BYJE, HZ. Purchases are posted lines of the
// purchase kinds that are not reversed (a reversed line and its counter count nowhere); amounts
// paid on posted receipt lines of every kind in the period count in the payments.
Figures arrears(const Raw& raw, const ReportPeriod& p)
{
    std::map<QString, std::vector<double>> bySupplier;
    for (const auto& [code, s] : raw.suppliers)
        bySupplier[code] = {s.second, 0, 0, s.second, 0};
    auto owed = [&](const QString& supplier, const QString& date, double amount, bool period) {
        auto it = bySupplier.find(supplier);
        if (it == bySupplier.end())
            return;
        if (before(p, date))
            it->second[0] += amount;
        if (upTo(p, date))
            it->second[3] += amount;
        if (period && in(p, date))
            it->second[1] += amount;
    };
    for (const Line& r : raw.receipts) {
        if (r.posted && in(p, r.date) && bySupplier.count(r.supplier))
            bySupplier[r.supplier][2] += r.paid;
        if (r.posted && !r.reversed && (r.kind == QStringLiteral("采购入库") || r.kind == QStringLiteral("暂估入库"))) {
            owed(r.supplier, r.date, r.amount, true);
            owed(r.supplier, r.date, -r.paid, false);
        }
    }
    for (const Line& h : raw.returns)
        if (h.posted && (h.kind == QStringLiteral("采购退货") || h.kind == QStringLiteral("暂估退货")))
            owed(h.supplier, h.date, -h.amount, true);
    for (const Line& f : raw.payments) {
        owed(f.supplier, f.date, -f.amount, false);
        if (in(p, f.date) && bySupplier.count(f.supplier))
            bySupplier[f.supplier][2] += f.amount;
    }
    for (const Line& w : raw.writeOffs) {
        owed(w.supplier, w.date, -w.amount, false);
        if (in(p, w.date) && bySupplier.count(w.supplier))
            bySupplier[w.supplier][4] += w.amount;
    }
    Figures out;
    for (const auto& [code, f] : bySupplier)
        if (!(nothing(f[0]) && nothing(f[1]) && nothing(f[2]) && nothing(f[3])))
            add(out, raw.suppliers.at(code).first, f);
    return out;
}

// The stock list per material, a planned-price material at quantity × planned price.
Figures stockList(const Raw& raw)
{
    Figures out;
    for (const Line& k : raw.stock)
        add(out, k.code, {k.qty, raw.valueOf(k.code, k.qty, k.amount)});
    return out;
}

// ---------------------------------------------------------------------------------------------

// Three sets worked through the books that post, count, reverse and adjust: one under moving
// average, one under first-in first-out with the same month, and one first-in first-out set closed
// at the end of November whose counts go both ways, with a unit return, an issue reversal, a value
// adjustment and a planned-price material. Every cross-set report of each set must show the
// figures the report's own definition gives from the set's tables, and the gathered rows of a run
// must add up to the sum of the sets: no row of a set counted twice, none lost.
class CrossSetAgreementTest : public ReportRows<AccountSetTest> {
protected:
    struct Worked {
        qint64 number;
        QString name;
        CostingMethod method;
    };
    std::vector<Worked> sets;
    const std::vector<ReportPeriod> periods{{"2026-12-01", "2026-12-14"}, {"2026-12-05", "2026-12-09"},
                                            {"2026-12-10", "2026-12-14"}};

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
    void keep() { sets.push_back({set.number, set.name, set.costingMode}); }

    // A month of every kind of line, the same under either method; a purchase of December 2 is
    // reversed on December 10, in a later period than its receipt.
    void workMonth()
    {
        catalogue();
        db().exec("INSERT INTO GYS (BH, MC, ZGCP, CSQK) VALUES ('S1', '恒昌', '钢材', 100), ('S2', '通达', '水泥', 0)");
        ASSERT_TRUE(OpeningBalanceBook(*session)
                        .add({{0, A, "螺纹钢", "Φ12", "5", "10", "50", 1}, {0, B, "水泥", "Φ12", "9", "4", "36", 2},
                              {0, D, "扣件", "Φ12", "3", "2", "6", 3}})
                        .done());
        const qint64 r1 = receipt(A, "2026-11-20", 5, 30, false, 1, "采购入库", "S1", 10);
        const qint64 r2 = receipt(B, "2026-12-02", 2, 19, false, 2, "采购入库", "S2", 4);
        receipt(A, "2026-12-06", 4, 28, false, 3, "调拨入库", "S1", 5);
        receipt(A, "2026-12-06", 2, 24, false, 3, "调拨入库", "S1");
        post(PostingBook(*session).postReceipts({1, 2, 3}));
        rows().supplierReturn({.material = A, .qty = 2, .amount = 12, .date = "2026-12-03", .supplier = "S1", .receiptLine = r1});
        post(PostingBook(*session).postReturns({1}, false));
        db().exec("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('S1', 15, '2026-12-07')");
        db().exec("INSERT INTO HZCL (GYSBH, JE, RQ) VALUES ('S1', 2, '2026-12-08')");
        // Left unposted in the period.
        receipt(A, "2026-12-07", 1, 8, false, 4, "采购入库", "S1");
        rows().supplierReturn({.material = B, .qty = 1, .amount = 9, .date = "2026-12-07", .systemNumber = 2, .supplier = "S2"});
        const qint64 l1 = requisition(A, "2026-11-25", 6, 1);
        requisition(B, "2026-12-04", 3, 2);
        requisition(A, "2026-12-08", 1, 3, "2"); // a transfer
        requisition(D, "2026-12-08", 1, 3);
        requisition(D, "2026-12-09", 1, 4, "2"); // the rest of 扣件's opening transferred out
        post(PostingBook(*session).postIssues({1, 2, 3, 4}));
        unitReturned(l1, A, "2026-12-05", 1, 1);
        adjusted(A, "2026-12-03", "3");
        adjusted(D, "2026-12-09", "-0.5");
        const CorrectionOutcome reversed = CorrectionBook(*session).reverseReceiptLine(r2, QDate(2026, 12, 10));
        ASSERT_TRUE(reversed.done()) << reversed.message.toStdString();
        counted(A, "3");
        keep();
    }

    // November: receive 5 @ 5, issue 5, closed on the 30th. December: receive 4 @ 12, issue 1 and
    // reverse it, adjust +3.33, count to 2, take 1 back from the unit; the planned-price material
    // is received at 13 and counted up at a price of its own.
    void workCountsBothWays()
    {
        catalogue();
        receipt(A, "2026-11-20", 5, 25, false, 1);
        const qint64 l1 = requisition(A, "2026-11-25", 5, 1);
        post(PostingBook(*session).postReceipts({1}));
        post(PostingBook(*session).postIssues({1}));
        clock.set(QDate(2026, 11, 30), kNow);
        const MonthEndResult closed = MonthEndBook(*session).close();
        ASSERT_TRUE(closed.done()) << closed.message.toStdString();
        clock.set(kToday, kNow);
        receipt(A, "2026-12-02", 4, 48, false, 2);
        receipt(B, "2026-12-02", 3, 39, false, 2);
        post(PostingBook(*session).postReceipts({2}));
        const qint64 l2 = requisition(A, "2026-12-04", 1, 2);
        post(PostingBook(*session).postIssues({2}));
        const CorrectionOutcome reversed = CorrectionBook(*session).reverseIssueLine(l2, QDate(2026, 12, 6));
        ASSERT_TRUE(reversed.done()) << reversed.message.toStdString();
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
    template <class F> auto readOnly(const Worked& s, F&& read)
    {
        Database db(QStringLiteral("reader"));
        QString error;
        EXPECT_TRUE(db.open(session->paths.setDatabase(s.number), Database::OpenMode::ReadOnly, &error))
            << error.toStdString();
        return read(db);
    }
    Raw raw(const Worked& s)
    {
        return readOnly(s, [&](Database& db) { return Raw::read(db, s.method); });
    }
    std::vector<CrossSetEntry> entries() const
    {
        std::vector<CrossSetEntry> out;
        for (size_t i = 0; i < sets.size(); ++i)
            out.push_back({sets[i].number, sets[i].name, static_cast<int>(i) + 1});
        return out;
    }

    // How a set's row enters the sum of the sets: its key and figures there, or none.
    using Gathered =
        std::function<std::optional<std::pair<QString, std::vector<double>>>(const QString&, const std::vector<double>&)>;

    // Checks one report kind over every set and period: `defined` works the set's figures out of
    // its tables, `crossFigures` reads the rows the cross-set reader gives for it (with the set,
    // or, for the gathered master rows, without); then the master's rows after a run over all
    // sets against the sum of the sets, summed per `gathered` key.
    void expectDefinition(const CrossSetTarget& target, const std::function<Figures(const Raw&, const ReportPeriod&)>& defined,
                          const std::function<SetRows(Database&, CostingMethod, const ReportPeriod&)>& reader,
                          const std::function<Figures(const std::vector<Row>&, const Worked*)>& crossFigures,
                          const Gathered& gathered = [](const QString& k, const std::vector<double>& v) {
                              return std::optional<std::pair<QString, std::vector<double>>>({k, v});
                          })
    {
        for (const ReportPeriod& p : periods) {
            SCOPED_TRACE((p.start + u' ' + p.end).toStdString());
            Figures total;
            for (const Worked& s : sets) {
                SCOPED_TRACE(s.name.toStdString());
                const Figures mine = defined(raw(s), p);
                const Figures theirs =
                    crossFigures(readOnly(s, [&](Database& db) { return reader(db, s.method, p); }), &s);
                EXPECT_EQ(lines(theirs), lines(mine));
                for (const auto& [key, values] : mine)
                    if (const auto g = gathered(key, values))
                        add(total, g->first, g->second);
            }
            ASSERT_TRUE(CrossSetRun::run(*session, entries(), target, [&](VisitedSet& v) { return reader(*v.db, v.method, p); })
                            .done());
            std::vector<Row> rows = session->RootConnection.rows(
                QStringLiteral("SELECT %1 FROM %2").arg(target.columns.join(QStringLiteral(", ")), target.table));
            EXPECT_EQ(lines(crossFigures(rows, nullptr)), lines(total));
        }
    }
};

// A row's key: its code, and for a category row what it is ("code 小计", "code 合计").
QString rowKey(const Row& r)
{
    const QString name = r[1].toString();
    for (const char* suffix : {" 小计", " 合计"})
        if (name.endsWith(QString::fromUtf8(suffix)))
            return r[0].toString() + QString::fromUtf8(suffix);
    return r[0].toString();
}

std::vector<double> columnsOf(const Row& r, int from, int to)
{
    std::vector<double> out;
    for (int c = from; c <= to; ++c)
        out.push_back(num(r[c]));
    return out;
}

TEST_F(CrossSetAgreementTest, ReceiptAndIssueTotalsFollowTheirDefinitionUnderBothMethods)
{
    for (InOutKind kind : {InOutKind::Receipts, InOutKind::Issues}) {
        SCOPED_TRACE(static_cast<int>(kind));
        expectDefinition(
            InOutTotalsReport::target(), [&](const Raw& r, const ReportPeriod& p) { return inOutTotals(r, p, kind); },
            [&](Database& db, CostingMethod m, const ReportPeriod& p) { return InOutTotalsReport::rows(db, p, kind, m); },
            [&](const std::vector<Row>& rows, const Worked* s) {
                // Material rows: code (and layer price for first-in first-out issues), price,
                // quantity, amount; over the gathered rows the price is not summed.
                Figures f;
                for (const Row& r : rows) {
                    if (r[2].toString().isEmpty())
                        continue; // 小计, 合计 and 总计 rows
                    const bool perPrice = kind == InOutKind::Issues && s && s->method == CostingFifo;
                    add(f, perPrice ? r[0].toString() + u'@' + figure(r[4]) : r[0].toString(),
                        {s ? num(r[4]) : 0, num(r[5]), num(r[6])});
                }
                return f;
            },
            [](const QString& key, const std::vector<double>& v) {
                return std::optional<std::pair<QString, std::vector<double>>>({key.section(u'@', 0, 0), {0, v[1], v[2]}});
            });
    }
}

TEST_F(CrossSetAgreementTest, TotalsCategoryRowsSumTheMaterialRowsOnce)
{
    const ReportPeriod p{"2026-12-01", "2026-12-14"};
    for (const Worked& s : sets)
        for (InOutKind kind : {InOutKind::Receipts, InOutKind::Issues}) {
            SCOPED_TRACE(s.name.toStdString() + ' ' + std::to_string(static_cast<int>(kind)));
            const SetRows rows = readOnly(s, [&](Database& db) { return InOutTotalsReport::rows(db, p, kind, s.method); });
            double qty = 0, amount = 0, grand = 0, grandAmount = 0;
            for (const Row& r : rows) {
                if (!r[2].toString().isEmpty()) {
                    qty += num(r[5]);
                    amount += num(r[6]);
                } else if (r[0].toString() == QStringLiteral("0")) {
                    grand += num(r[5]);
                    grandAmount += num(r[6]);
                }
            }
            EXPECT_EQ(figure(grand) + u'|' + figure(grandAmount), figure(qty) + u'|' + figure(amount));
        }
}

TEST_F(CrossSetAgreementTest, SummaryFollowsItsDefinitionAndAFifoSetsOwnSummary)
{
    // CLBH (or "CLBH 合计"), SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, BYSL, BYJE, YJE, KJE
    expectDefinition(
        BalanceSummaryReport::target(), [](const Raw& r, const ReportPeriod& p) { return summary(r, p); },
        [](Database& db, CostingMethod m, const ReportPeriod& p) { return BalanceSummaryReport::rows(db, p, m); },
        [](const std::vector<Row>& rows, const Worked*) {
            Figures f;
            for (const Row& r : rows)
                add(f, rowKey(r), columnsOf(r, 2, 11));
            return f;
        });

    // Under first-in first-out the definition is the set's own summary's, with the set's value
    // adjustments beside it.
    for (const Worked& s : sets) {
        if (s.method != CostingFifo)
            continue;
        for (const ReportPeriod& p : periods) {
            Figures mine;
            own(s, [&](Database& db) {
                EXPECT_TRUE(ReportBuild::run(db, jxcSummaryBuilder(s.method, p, UnitPlaces{})).done());
                for (const Row& r : db.rows("SELECT CLBH, CLMC, SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, BYSL, BYJE FROM JXCHZ_TEMP "
                                            "WHERE CLBH <> '0' AND CLMC NOT LIKE '% 合计'"))
                    // Over sets a category whose quantities are all 0 is dropped.
                    if (!(nothing(num(r[2])) && nothing(num(r[4])) && nothing(num(r[6])) && nothing(num(r[8]))))
                        add(mine, r[0].toString(), columnsOf(r, 2, 9));
            });
            const Figures defined = summary(raw(s), p);
            Figures layers;
            for (const auto& [key, f] : defined)
                if (!key.endsWith(QStringLiteral(" 合计")))
                    layers[key] = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
            // Take the adjustments back out: the own summary has none.
            const Raw r = raw(s);
            for (const Line& a : r.adjustments) {
                auto it = layers.find(r.material(a.code).parent);
                if (it == layers.end())
                    continue;
                if (before(p, a.date))
                    it->second[1] -= a.amount;
                if (upTo(p, a.date))
                    it->second[7] -= a.amount;
            }
            EXPECT_EQ(lines(mine), lines(layers)) << s.name.toStdString() << ' ' << p.start.toStdString();
        }
    }

    // The last set by hand: 3 / 32.33 of 螺纹钢 (4 @ 12 + 3.33 - 2 @ 12 + 1 @ 5) and 5 / 61 of 水泥
    // (3 @ 13 + 2 @ 11) in 钢材; the issue and its reversal net to nothing, and the unit's return
    // of 1 lowers the issues.
    const SetRows last = readOnly(sets.back(), [](Database& db) {
        return BalanceSummaryReport::rows(db, {"2026-12-01", "2026-12-14"}, CostingFifo);
    });
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front()[0].toString(), QStringLiteral("1001"));
    EXPECT_EQ(figure(last.front()[6]) + u'|' + figure(last.front()[8]) + u'|' + figure(last.front()[9]),
              QStringLiteral("-1|8|93.33"));
}

TEST_F(CrossSetAgreementTest, DetailFollowsItsDefinition)
{
    const auto reader = [](Database& db, CostingMethod m, const ReportPeriod& p) {
        return BalanceDetailReport::rows(db, p, m, {}, {});
    };
    // Moving average: every row, price and closing as the detail defines them, with its 小计 and
    // 合计 rows. First in, first out: per material, its prices summed. Over the sets: the material
    // rows' opening, receipts, issues and closing.
    expectDefinition(
        BalanceDetailReport::target(),
        [](const Raw& r, const ReportPeriod& p) {
            return r.method == CostingMovingAverage ? averageDetail(r, p) : fifoDetailPerMaterial(r, p);
        },
        reader,
        [](const std::vector<Row>& rows, const Worked* s) {
            Figures f;
            for (const Row& r : rows) {
                const bool material = r[2].toString() != QStringLiteral(" ");
                if (!s || s->method == CostingFifo) {
                    if (material)
                        add(f, r[0].toString(), columnsOf(r, 5, 12));
                } else {
                    add(f, rowKey(r), columnsOf(r, 4, 14));
                }
            }
            return f;
        },
        [](const QString& key, const std::vector<double>& v) -> std::optional<std::pair<QString, std::vector<double>>> {
            if (key.contains(u' '))
                return std::nullopt;
            if (v.size() == 8)
                return std::pair{key, v};
            return std::pair{key, std::vector<double>(v.begin() + 1, v.begin() + 9)};
        });
}

// The set's own first-in first-out detail, with its transfer issues beside the requisitions, row
// by row; and a material whose opening was issued and transferred out in the period keeps its row,
// which balances, under both methods.
TEST_F(CrossSetAgreementTest, DetailRowsAreTheFifoSetsOwnAndATransferredOpeningBalances)
{
    for (const Worked& s : sets) {
        for (const ReportPeriod& p : periods) {
            SCOPED_TRACE(s.name.toStdString() + ' ' + p.start.toStdString());
            const SetRows rows = readOnly(s, [&](Database& db) { return BalanceDetailReport::rows(db, p, s.method, {}, {}); });
            if (s.method == CostingFifo) {
                Figures mine;
                own(s, [&](Database& db) {
                    UnitPlaces transfers;
                    transfers.codes[2] = kTransferUnit;
                    EXPECT_TRUE(ReportBuild::run(db, jxcDetailBuilder(s.method, p, transfers, {}, {})).done());
                    for (const Row& r : db.rows("SELECT J.CLBH, J.DJ, J.SYSL, J.SYJE, J.RKSL, J.RKJE, "
                                                "COALESCE(J.LLSL, 0) + COALESCE(J.LLSL3, 0), "
                                                "COALESCE(J.LLJE, 0) + COALESCE(J.LLJE3, 0), J.BYSL, J.BYJE "
                                                "FROM JXCMX_TEMP J JOIN CLJBXXB C ON C.CLBH = J.CLBH WHERE C.SFMJ <> 0"))
                        add(mine, r[0].toString() + u'@' + figure(r[1]), columnsOf(r, 2, 9));
                });
                // The own detail counts the period's unposted lines too; over sets they count nowhere.
                const Raw set = raw(s);
                std::set<QString> changed;
                auto takeOut = [&](const Line& l, size_t column, double sign) {
                    const auto it = mine.find(l.code + u'@' + figure(l.price));
                    if (l.posted || !in(p, l.date) || it == mine.end())
                        return;
                    it->second[column] -= sign * l.qty;
                    it->second[column + 1] -= sign * l.amount;
                    changed.insert(it->first);
                };
                for (const Line& l : set.receipts)
                    if (l.xtbh != 0)
                        takeOut(l, 2, 1);
                for (const Line& h : set.returns)
                    takeOut(h, 2, -1);
                for (const Line& t : set.unitReturns)
                    takeOut(t, 4, -1);
                for (const QString& key : changed)
                    if (std::all_of(mine[key].begin(), mine[key].end(), [](double v) { return nothing(v); }))
                        mine.erase(key);
                Figures theirs;
                for (const Row& r : rows)
                    if (r[2].toString() != QStringLiteral(" "))
                        add(theirs, r[0].toString() + u'@' + figure(r[4]), columnsOf(r, 5, 12));
                EXPECT_EQ(lines(theirs), lines(mine));
            }
            if (s.name == sets.back().name || p.start != QStringLiteral("2026-12-01"))
                continue;
            // 扣件: 2 opened, 1 issued on the 8th, 1 transferred out on the 9th.
            QStringList d;
            for (const Row& r : rows)
                if (r[0].toString() == D) {
                    const auto f = columnsOf(r, 5, 12);
                    d << figure(f[0]) + u'|' + figure(f[4]) + u'|' + figure(f[6]) + u'|' + figure(f[0] + f[2] - f[4]);
                }
            EXPECT_EQ(d, QStringList{QStringLiteral("2|2|0|0")});
        }
    }
}

TEST_F(CrossSetAgreementTest, StockListAndArrearsFollowTheirDefinitions)
{
    {
        SCOPED_TRACE("stock list");
        expectDefinition(
            StockListReport::target(), [](const Raw& r, const ReportPeriod&) { return stockList(r); },
            [](Database& db, CostingMethod, const ReportPeriod&) { return StockListReport::rows(db, CrossStockLevel::AllMaterials); },
            [](const std::vector<Row>& rows, const Worked*) {
                Figures f;
                for (const Row& r : rows)
                    if (!r[2].toString().isEmpty())
                        add(f, r[0].toString(), {num(r[4]), num(r[5])});
                return f;
            });
    }
    {
        SCOPED_TRACE("arrears");
        expectDefinition(
            ArrearsReport::target(), [](const Raw& r, const ReportPeriod& p) { return arrears(r, p); },
            [](Database& db, CostingMethod, const ReportPeriod& p) { return ArrearsReport::rows(db, p); },
            [](const std::vector<Row>& rows, const Worked*) {
                Figures f;
                for (const Row& r : rows)
                    add(f, r[0].toString(), columnsOf(r, 2, 6));
                return f;
            });
    }
}

} // namespace
} // namespace morvane::test
