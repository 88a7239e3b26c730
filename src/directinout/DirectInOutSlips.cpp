/*
 * Builds the printable receipt and issue slips of one direct voucher, keyed by its receipt system
 * number. Lines are read through row shapes, tagged with their kind and filed in a multimap under
 * their material's parent category. `paginate` then lays them out in the order of `groupCodes`,
 * with blank filler rows where the layout asks for them. Each slip also carries the company name,
 * signature captions taken from the session with fallbacks, and report formulas. The issue slip
 * reads stored issue lines under moving average and stock takes under first-in first-out.
 */
#include "directinout/DirectInOutBook.h"

#include "common/Database.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/SlipPages.h"
#include "directinout/DirectInOutRows.h"
#include "ledger/VoucherTables.h"

#include <map>

namespace morvane {

using directinout::kReceiptKind;

namespace {

QString caption(const Session& s, int line, const QString& fallback)
{
    const QStringList& c = s.VoucherCaptions;
    const QString text = line - 1 < c.size() ? c.at(line - 1) : QString();
    return text.isEmpty() ? fallback : text;
}

// For example, name ZG with value X gives the text ZG= 'X'.
QString formula(const QString& name, const QString& value) { return name + QStringLiteral("= '") + value + u'\''; }
QString signature(const QString& caption) { return caption + QStringLiteral("： "); }

// The rows of one slip grouped by parent category: the groups in the order given, each group's
// lines in their own order; a group without printable lines still takes its page.
SlipRun paginate(const QStringList& groups, std::multimap<QString, PairSlipRow>& lines)
{
    // Each group takes as many layout entries as it has lines, then any following entries flagged
    // in `.second` become blank rows. Lines filed under a parent not in `groups` are never
    // printed.
    SlipRun run;
    std::vector<int> sizes;
    for (const QString& g : groups)
        sizes.push_back(int(lines.count(g)));
    const auto pages = layOutSlipPages(sizes, 5, false);
    size_t next = 0;
    for (const QString& g : groups) {
        const auto [from, to] = lines.equal_range(g);
        for (auto it = from; it != to; ++it) {
            PairSlipRow row = it->second;
            // The layout must have one entry per line, in group order, since `next` walks it
            // across all groups.
            row.page = pages[next++].first;
            run.rows.push_back(row);
        }
        while (next < pages.size() && pages[next].second) {
            PairSlipRow blank;
            blank.blank = true;
            blank.page = pages[next++].first;
            run.rows.push_back(blank);
        }
    }
    return run;
}

// A slip line filed under its material's parent category.
struct PairSlipLine {
    QString parent; // C.SJBH
    PairSlipRow row;
};

// The columns a slip's lines differ in; the rest are the material's catalogue row C, its parent
// P and the receipt line R.
struct PairSlipColumns {
    QString code, number, party, date, certificate, price, qty, amount, paid;
};

// Text columns are stored as strings, while figures keep their QVariant, so a NULL amount paid
// stays null on the slip.
RowShape<PairSlipLine> pairSlipShape(const PairSlipColumns& c)
{
    using L = PairSlipLine;
    // Returns a setter for the given member, so each column can write a different field of the
    // row.
    const auto text = [](QString PairSlipRow::*field) {
        return [field](L& l, const QVariant& v) { l.row.*field = v.toString(); };
    };
    const auto figure = [](QVariant PairSlipRow::*field) { return [field](L& l, const QVariant& v) { l.row.*field = v; }; };
    RowShape<L> s;
    s.text(QStringLiteral("C.SJBH"), &L::parent)
        .with(c.code, text(&PairSlipRow::code))
        .with(QStringLiteral("C.CLMC"), text(&PairSlipRow::name))
        .with(QStringLiteral("C.CLGG"), text(&PairSlipRow::spec))
        .with(QStringLiteral("C.JZDW"), text(&PairSlipRow::unit))
        .with(QStringLiteral("R.XTBH"), text(&PairSlipRow::systemNumber))
        .with(c.number, text(&PairSlipRow::voucherNumber))
        .with(c.party, text(&PairSlipRow::party))
        .with(c.date, text(&PairSlipRow::date))
        .with(c.certificate, text(&PairSlipRow::certificate))
        .with(c.price, figure(&PairSlipRow::price))
        .with(c.qty, figure(&PairSlipRow::qty))
        .with(c.amount, figure(&PairSlipRow::amount))
        .with(c.paid, figure(&PairSlipRow::paid))
        .with(QStringLiteral("P.CLMC"), text(&PairSlipRow::group));
    return s;
}

// A material valued at its planned price prints at that price, its amount worked out here and
// left unrounded.
const RowShape<PairSlipLine>& receiptSlipLine()
{
    // The amount is worked out by `valueOf` from quantity and stored amount, and the price by
    // `priceOf`.
    static const RowShape<PairSlipLine> shape = pairSlipShape(
        {QStringLiteral("C.CLBH"), QStringLiteral("R.YSDJH"), QStringLiteral("G.MC"), QStringLiteral("R.CZRQ"),
         QStringLiteral("R.CZZM"), ledger::priceOf(QStringLiteral("R.SJDJ")), QStringLiteral("R.SJSL"),
         ledger::valueOf(QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE")), QStringLiteral("R.YFJE")});
    return shape;
}

// Moving average: each paired issue line at its stored figures.
const RowShape<PairSlipLine>& averageIssueSlipLine()
{
    // The amount paid is the literal NULL, since an issue slip has no payment.
    static const RowShape<PairSlipLine> shape = pairSlipShape(
        {QStringLiteral("C.CLBH"), QStringLiteral("L.YSDJH"), QStringLiteral("W.MC"), QStringLiteral("L.CZRQ"),
         QStringLiteral("R.CZZM"), QStringLiteral("L.SJDJ"), QStringLiteral("L.SJSL"), QStringLiteral("L.SJJE"),
         QStringLiteral("NULL")});
    return shape;
}

// First-in first-out: a take of an issue line at the price of the layer it drew, `code` and
// `price` naming the layer's; the take's ID follows, to order the union by.
RowShape<PairSlipLine> takeSlipLine(const QString& code, const QString& price)
{
    // The quantity is the take's quantity, and the amount is that quantity times the layer price.
    RowShape<PairSlipLine> s =
        pairSlipShape({code, QStringLiteral("L.YSDJH"), QStringLiteral("W.MC"), QStringLiteral("L.CZRQ"),
                       QStringLiteral("L.BZ"), price, QStringLiteral("X.CKSL"), QStringLiteral("X.CKSL * %1").arg(price),
                       QStringLiteral("NULL")});
    // X.ID is selected after the shape's columns but not stored; the union's ORDER BY refers to it
    // by position.
    s.unread(QStringLiteral("X.ID"));
    return s;
}

const RowShape<PairSlipLine>& openingTakeSlipLine()
{
    static const RowShape<PairSlipLine> shape = takeSlipLine(QStringLiteral("Z.CLBH"), QStringLiteral("Z.KCDJ"));
    return shape;
}

const RowShape<PairSlipLine>& receiptTakeSlipLine()
{
    static const RowShape<PairSlipLine> shape = takeSlipLine(QStringLiteral("L.CLBH"), QStringLiteral("R.SJDJ"));
    return shape;
}

void addSlipLines(std::multimap<QString, PairSlipRow>& lines, const std::vector<PairSlipLine>& read, const QString& kind)
{
    // The loop copies each line so the kind can be set; equal keys stay in insertion order in a
    // multimap, so each group keeps the read order.
    for (PairSlipLine l : read) {
        l.row.kind = kind;
        lines.emplace(l.parent, l.row);
    }
}

// One entry per distinct parent category of the voucher's receipt materials, sorted by code.
QStringList groupCodes(Database& db, qint64 receiptXtbh)
{
    QStringList out;
    for (const Row& r : db.rows(QStringLiteral("SELECT C.SJBH FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH "
                                               "WHERE R.XTBH = ? GROUP BY C.SJBH ORDER BY C.SJBH"),
                                {receiptXtbh}))
        out << r.front().toString(); // the statement's one column
    return out;
}

} // namespace

Outcome<SlipRun> DirectInOutBook::receiptSlip(qint64 receiptXtbh)
{
    return guarded<SlipRun>([&] {
        Database& db = session_.DbConnection;
        // The deferred transaction gives the several reads a single view.
        Transaction tx(db, Transaction::Deferred);
        const QStringList groups = groupCodes(db, receiptXtbh);
        std::multimap<QString, PairSlipRow> lines;
        // The inner joins to the supplier and to the parent category drop any line lacking either
        // row.
        addSlipLines(lines,
                     receiptSlipLine().readAll(db,
                                               QStringLiteral("SELECT %1 FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH "
                                                              "INNER JOIN GYS G ON R.GYSBH = G.BH "
                                                              "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH WHERE R.XTBH = ? "
                                                              "ORDER BY R.ID")
                                                   .arg(receiptSlipLine().columns()),
                                               {receiptXtbh}),
                     kReceiptKind);
        SlipRun run = paginate(groups, lines);
        // The first company row is used; with none, the name is empty.
        const QVariant company = db.scalar(QStringLiteral("SELECT GSMC FROM YHZL LIMIT 1"));
        run.company = company.toString();
        run.signatures = {signature(caption(session_, 5, QStringLiteral("验 收 员"))),
                          signature(caption(session_, 1, QStringLiteral("主    管"))),
                          signature(caption(session_, 3, QStringLiteral("材料会计")))};
        // Formulas take the same captions as the signatures, with fallbacks 5, 3 and 1.
        run.formulas = {QStringLiteral("BT='") + company.toString() + u'\'',
                        formula(QStringLiteral("LLMC"), signature(caption(session_, 5, QStringLiteral("验 收 员")))),
                        formula(QStringLiteral("CLHJ"), signature(caption(session_, 3, QStringLiteral("材料会计")))),
                        formula(QStringLiteral("ZG"), signature(caption(session_, 1, QStringLiteral("主    管"))))};
        tx.commit();
        return Outcome<SlipRun>::success({}, run);
    });
}

Outcome<SlipRun> DirectInOutBook::issueSlip(qint64 receiptXtbh)
{
    return guarded<SlipRun>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        const QStringList groups = groupCodes(db, receiptXtbh);
        std::vector<PairSlipLine> read;
        // The costing mode decides whether stored issue lines or stock takes are printed.
        if (!session_.fifo()) {
            read = averageIssueSlipLine().readAll(
                db,
                QStringLiteral("SELECT %1 FROM LLD L INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH "
                               "INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH INNER JOIN LLDW W ON W.BH = L.LLDWBH "
                               "INNER JOIN RKD R ON R.CKID = L.ID WHERE R.XTBH = ? ORDER BY L.ID")
                    .arg(averageIssueSlipLine().columns()),
                {receiptXtbh});
        } else {
            // First-in first-out: each take of an issue line, from an opening layer at its price or
            // from the line's own receipt at the receipt's price, in the order taken.
            read = openingTakeSlipLine().readAll(
                db,
                QStringLiteral("SELECT %1 FROM XJXCSJB X INNER JOIN ZWCSH Z ON Z.ID = X.CSHID "
                               "INNER JOIN LLD L ON L.ID = X.CKID INNER JOIN RKD R ON R.CKID = L.ID "
                               "INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                               "INNER JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? "
                               "UNION ALL "
                               "SELECT %2 FROM XJXCSJB X INNER JOIN LLD L ON L.ID = X.CKID "
                               "INNER JOIN RKD R ON R.ID = X.RKID AND R.CKID = L.ID "
                               "INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                               "INNER JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? ORDER BY %3")
                    .arg(openingTakeSlipLine().columns(), receiptTakeSlipLine().columns(),
                         QString::number(openingTakeSlipLine().width())),
                {receiptXtbh, receiptXtbh});
        }
        std::multimap<QString, PairSlipRow> lines;
        // Every issue slip line is tagged as a requisition, whichever branch read it.
        addSlipLines(lines, read, ledger::kindText(ledger::Kind::Requisition));
        SlipRun run = paginate(groups, lines);
        struct Site {
            QString part, building;
        };
        // Built once; it reads the site and building of the voucher's issue lines.
        static const RowShape<Site> siteRow = RowShape<Site>()
            .text(QStringLiteral("L.SGBW"), &Site::part).text(QStringLiteral("L.DH"), &Site::building);
        const std::vector<Site> site = siteRow.readAll(
            db,
            QStringLiteral("SELECT %1 FROM LLD L INNER JOIN RKD R ON L.ID = R.CKID WHERE R.XTBH = ? GROUP BY L.SGBW, L.DH")
                .arg(siteRow.columns()),
            {receiptXtbh});
        // The first site group is used; for example, part A and building 3 print as A/3, and no
        // lines print empty.
        const QString sgbw = site.empty() ? QString() : site.front().part + u'/' + site.front().building;
        run.siteAndBuilding = sgbw;
        run.signatures = {signature(caption(session_, 6, QStringLiteral("领 料 人"))),
                          signature(caption(session_, 1, QStringLiteral("主    管"))),
                          signature(caption(session_, 3, QStringLiteral("材料会计")))};
        // The first formula slot is left empty on the issue slip.
        run.formulas = {QString(),
                        formula(QStringLiteral("ZG"), signature(caption(session_, 1, QStringLiteral("主    管")))),
                        formula(QStringLiteral("LLMC"), signature(caption(session_, 6, QStringLiteral("领 料 人")))),
                        formula(QStringLiteral("SGBW"), sgbw),
                        formula(QStringLiteral("CLHJ"), signature(caption(session_, 3, QStringLiteral("材料会计"))))};
        tx.commit();
        return Outcome<SlipRun>::success({}, run);
    });
}

} // namespace morvane
