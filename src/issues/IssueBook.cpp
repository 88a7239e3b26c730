#include "issues/IssueBook.h"

#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/CodeAndName.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "issues/IssueMaterialLine.h"
#include "ledger/VoucherTables.h"

namespace morvane {

struct IssueBook::Row {
    const IssueVoucherInput::Line* line;
    double price, qty, amount;
};

namespace {
using Refusal = IssueSaved::Refusal;
IssueOutcome refuse(Refusal why, const QString& message) { return IssueOutcome::refused(message, {why, 0, 0}); }
} // namespace

Outcome<IssueNumbers> IssueBook::proposeNumbers()
{
    return guarded<IssueNumbers>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        IssueNumbers n;
        n.systemNumber = nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"));
        n.voucherNumber = proposeVoucherNumber(
            db, VoucherNumberRule{QStringLiteral("LLD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")},
            session_.clock.today());
        tx.commit();
        return Outcome<IssueNumbers>::success({}, n);
    });
}

IssueOutcome IssueBook::check(const IssueVoucherInput& voucher, bool newVoucher, std::vector<Row>* rows)
{
    if (voucher.unitCode.isEmpty())
        return refuse(Refusal::Unit, unitMessage());
    const QDate date = parseDate(voucher.dateText);
    if (!date.isValid() || !PeriodLock(session_.DbConnection).isAfterLastClose(date))
        return refuse(Refusal::Date, dateMessage());

    // Every line but the last is checked; the last is the entry line the grid keeps below.
    QString message;
    const int count = int(voucher.lines.size());
    std::vector<TypedNumber> qtys;
    for (int i = 0; i < count; ++i) {
        const auto& line = voucher.lines[size_t(i)];
        const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), i + 1);
        if (i < count - 1 && (line.materialCode.isEmpty() || !qty.ok || qty.value == 0))
            message += qty.ok || line.materialCode.isEmpty() ? incompleteMessage(i + 1) : qty.message;
        // The entry line below is not required, but a quantity typed there that the grid would
        // not take is refused rather than dropped.
        else if (i == count - 1 && !line.materialCode.isEmpty() && !qty.ok)
            message += qty.message;
        qtys.push_back(qty);
    }
    if (!message.isEmpty())
        return refuse(Refusal::Lines, message);

    for (int i = 0; i < count; ++i) {
        const auto& line = voucher.lines[size_t(i)];
        // A line without material is not a line; a new voucher also drops one without quantity.
        if (line.materialCode.isEmpty() || !qtys[size_t(i)].ok || (newVoucher && qtys[size_t(i)].value <= 0))
            continue;
        const TypedNumber price = parseTypedNumber(line.priceText, priceField(), i + 1);
        const TypedNumber amount = parseTypedNumber(line.amountText, amountField(), i + 1);
        for (const TypedNumber* n : {&price, &amount})
            if (!n->ok)
                return refuse(Refusal::Lines, n->message);
        double factor = 1;
        if (!line.factorText.trimmed().isEmpty()) {
            const TypedNumber f = parseTypedNumber(line.factorText, {QStringLiteral("换算系数"), NumberField::Sign::Positive}, i + 1);
            if (!f.ok)
                return refuse(Refusal::Lines, f.message);
            factor = f.value;
        }
        // A quantity that converts to nothing on the pattern would move value with no quantity.
        if (qtys[size_t(i)].value != 0 && session_.roundQty(qtys[size_t(i)].value / factor) == 0)
            return refuse(Refusal::Lines, incompleteMessage(i + 1));
        rows->push_back({&line, session_.roundMoney(price.value * factor), session_.roundQty(qtys[size_t(i)].value / factor),
                         session_.roundMoney(amount.value)});
    }
    return IssueOutcome::success();
}

IssueOutcome IssueBook::write(qint64 systemNumber, const IssueVoucherInput& v, const std::vector<Row>& rows)
{
    Database& db = session_.DbConnection;
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, SGBW, DH, CLBH, SJDJ, SJSL, SJJE, ZL, BZ) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString date = dateText(parseDate(v.dateText));
    for (const Row& r : rows)
        Database::run(insert, {systemNumber, v.voucherNumber, v.unitCode, date, v.site.trimmed(), v.building.trimmed(),
                               r.line->materialCode, r.price, r.qty, r.amount, QString::number(v.kind), r.line->remark});
    return IssueOutcome::success({}, {Refusal::None, systemNumber, int(rows.size())});
}

IssueOutcome IssueBook::saveNew(const IssueVoucherInput& voucher)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CKYW, reachedThrough_))
        return IssueOutcome::refused(*no);
    return guarded<IssueSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        std::vector<Row> rows;
        if (IssueOutcome c = check(voucher, true, &rows); !c.done())
            return c;
        const IssueOutcome out = write(nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH")), voucher, rows);
        tx.commit();
        return out;
    });
}

IssueOutcome IssueBook::saveModified(qint64 systemNumber, const IssueVoucherInput& voucher)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CKYW, reachedThrough_))
        return IssueOutcome::refused(*no);
    return guarded<IssueSaved>([&] {
        if (systemNumber <= 0)
            return refuse(Refusal::NoVoucher, noVoucherMessage());
        Database& db = session_.DbConnection;
        Transaction tx(db);
        std::vector<Row> rows;
        if (IssueOutcome c = check(voucher, false, &rows); !c.done())
            return c;
        // Posting may have happened in another window since the voucher was shown.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE XTBH = ? AND ") + ledger::posted(QStringLiteral("LLD")),
                      {systemNumber})
                .toLongLong() > 0)
            return refuse(Refusal::Posted, postedMessage());
        db.exec(QStringLiteral("DELETE FROM LLD WHERE XTBH = ? AND ") + ledger::notDirectIssue(QStringLiteral("LLD")),
                {systemNumber});
        const IssueOutcome out = write(systemNumber, voucher, rows);
        tx.commit();
        return out;
    });
}

namespace {
const QString kLine = QStringLiteral("L");

// A row of every issue voucher list.
const RowShape<IssueListLine>& issueListRow()
{
    static const RowShape<IssueListLine> shape = RowShape<IssueListLine>()
        .trimmed(QStringLiteral("L.YSDJH"), &IssueListLine::voucherNumber)
        .text(QStringLiteral("L.CZRQ"), &IssueListLine::date).trimmed(QStringLiteral("L.SGBW"), &IssueListLine::site)
        .trimmed(QStringLiteral("L.DH"), &IssueListLine::building)
        .integer(QStringLiteral("L.XTBH"), &IssueListLine::systemNumber)
        .trimmed(QStringLiteral("W.BH"), &IssueListLine::unitCode)
        .trimmed(QStringLiteral("W.MC"), &IssueListLine::unitName)
        .flag(ledger::flagOf(ledger::posted(kLine)), &IssueListLine::posted);
    return shape;
}

// The columns of every issue voucher list, over the vouchers of one kind that are not direct in-out.
QString listColumns()
{
    return QStringLiteral("SELECT DISTINCT %1 FROM LLD L INNER JOIN LLDW W ON L.LLDWBH = W.BH WHERE L.ZL = ? AND %2 ")
        .arg(issueListRow().columns(), ledger::notDirectIssue(kLine));
}

std::vector<IssueListLine> listLines(const std::vector<Row>& rows) { return issueListRow().readAll(rows); }

// A stored voucher's header, from its first line under L and the unit under W.
const RowShape<IssueVoucher>& issueHead()
{
    using V = IssueVoucher;
    const QString posting = QStringLiteral("P");
    static const RowShape<V> shape = RowShape<V>()
        .trimmed(QStringLiteral("L.YSDJH"), &V::voucherNumber).text(QStringLiteral("L.CZRQ"), &V::date)
        .trimmed(QStringLiteral("L.LLDWBH"), &V::unitCode).trimmed(QStringLiteral("W.MC"), &V::unitName)
        .trimmed(QStringLiteral("L.SGBW"), &V::site).trimmed(QStringLiteral("L.DH"), &V::building)
        .flag(QStringLiteral("(SELECT count(*) FROM LLD P WHERE P.XTBH = L.XTBH AND P.ZL = L.ZL AND %1 AND %2)")
                  .arg(ledger::notDirectIssue(posting), ledger::posted(posting)),
              &V::posted);
    return shape;
}

std::optional<double> figure(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()); }

// A voucher line under `line` with the stock of its material: the stock's quantity, and its
// value under `stockValue`.
RowShape<IssueLine> issueLineShape(const QString& line, const QString& stockValue)
{
    RowShape<IssueLine> s;
    s.integer(line + QStringLiteral(".ID"), &IssueLine::id);
    trimmedMaterialLineBlock(s, &IssueLine::material, ledger::Issues, line);
    s.with(QStringLiteral("K.KCSL"), [](IssueLine& l, const QVariant& v) { l.stockQty = figure(v); })
        .with(stockValue, [](IssueLine& l, const QVariant& v) { l.stockAmount = figure(v); });
    return s;
}

// Under first-in first-out the takes of the voucher's lines, each read as an issue line at its
// layer's price: an opening row or a receipt line.
QString takesAsLines()
{
    return QStringLiteral("(SELECT L.ID, X.ID AS TAKE, X.CLBH, COALESCE(Z.KCDJ, R.SJDJ) AS SJDJ, X.CKSL AS SJSL, "
                          "X.CKSL * COALESCE(Z.KCDJ, R.SJDJ) AS SJJE, L.BZ "
                          "FROM LLD L INNER JOIN XJXCSJB X ON X.CKID = L.ID "
                          "LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID LEFT JOIN RKD R ON R.ID = X.RKID "
                          "WHERE L.XTBH = ? AND L.ZL = ? AND %1 AND (Z.ID IS NOT NULL OR R.ID IS NOT NULL)) T")
        .arg(ledger::notDirectIssue(kLine));
}
} // namespace

Outcome<IssueVoucher> IssueBook::load(qint64 systemNumber, int kind)
{
    return guarded<IssueVoucher>([&] {
        Database& db = session_.DbConnection;
        const QString kindCode = QString::number(kind);
        const QString posting = QStringLiteral("P");
        const auto head = issueHead().readAll(db,
                                              QStringLiteral("SELECT %1 FROM LLD L LEFT JOIN LLDW W ON W.BH = L.LLDWBH "
                                                             "WHERE L.XTBH = ? AND L.ZL = ? AND %2 ORDER BY L.ID LIMIT 1")
                                                  .arg(issueHead().columns(), ledger::notDirectIssue(kLine)),
                                              {systemNumber, kindCode});
        if (head.empty())
            return Outcome<IssueVoucher>::refused(missingMessage());
        IssueVoucher v = head.front();
        v.systemNumber = systemNumber;
        v.kind = kind;

        const bool fifo = session_.fifo();
        std::vector<IssueLine> lines;
        if (fifo) {
            // The cost layers the lines drew; stock shows as it stands.
            const RowShape<IssueLine> shape = issueLineShape(QStringLiteral("T"), QStringLiteral("K.KCJE"));
            lines = shape.readAll(db,
                                  QStringLiteral("SELECT %1 FROM %2 "
                                                 "INNER JOIN CLJBXXB C ON C.CLBH = T.CLBH LEFT JOIN KC K ON K.CLBH = C.CLBH "
                                                 "ORDER BY C.CLBH, T.TAKE")
                                      .arg(shape.columns(), takesAsLines()),
                                  {systemNumber, kindCode});
        } else {
            // Materials valued at their planned price come last, their amounts at that price.
            const RowShape<IssueLine> shape = issueLineShape(
                kLine, ledger::valueOf(session_.CostingMode, QStringLiteral("K.KCSL"), QStringLiteral("K.KCJE")));
            lines = shape.readAll(db,
                                  QStringLiteral("SELECT %1 "
                                                 "FROM CLJBXXB C INNER JOIN LLD L ON C.CLBH = L.CLBH LEFT JOIN KC K ON C.CLBH = K.CLBH "
                                                 "WHERE L.XTBH = ? AND L.ZL = ? AND %2 "
                                                 "ORDER BY %3, L.ID")
                                      .arg(shape.columns(), ledger::notDirectIssue(kLine), ledger::flagOf(ledger::isPlanned())),
                                  {systemNumber, kindCode});
        }
        for (IssueLine& l : lines) {
            // A layer carries its own value, whatever the material's pricing.
            if (fifo)
                l.material.plannedPricing = false;
            v.total = session_.roundMoney(session_.roundMoney(v.total) + l.material.value());
            v.lines.push_back(l);
        }
        return Outcome<IssueVoucher>::success({}, v);
    });
}

Outcome<std::vector<IssueListLine>> IssueBook::monthList(int kind, const QDate& today)
{
    return guarded<std::vector<IssueListLine>>([&] {
        const auto rows = session_.DbConnection.rows(
            listColumns() +
                QStringLiteral("AND CAST(substr(L.CZRQ, 6, 2) AS INTEGER) = ? ORDER BY L.XTBH"),
            {QString::number(kind), today.month()});
        return Outcome<std::vector<IssueListLine>>::success({}, listLines(rows));
    });
}

Outcome<std::vector<IssueListLine>> IssueBook::search(int kind, const IssueConditions& c)
{
    return guarded<std::vector<IssueListLine>>([&] {
        if (!c.from.isValid() || !c.to.isValid() || c.to < c.from)
            return Outcome<std::vector<IssueListLine>>::refused(rangeMessage());
        // A condition whose box is empty holds for every voucher; a typed one matches without
        // regard to letter case.
        const auto rows = session_.DbConnection.rows(
            listColumns() +
                QStringLiteral("AND (COALESCE(?, '') = '' OR L.SGBW = ? COLLATE NOCASE) "
                               "AND (COALESCE(?, '') = '' OR L.LLDWBH = ? COLLATE NOCASE) "
                               "AND (COALESCE(?, '') = '' OR L.YSDJH = ? COLLATE NOCASE) "
                               "AND (COALESCE(?, '') = '' OR L.DH = ? COLLATE NOCASE) "
                               "AND (COALESCE(?, '') = '' OR L.CLBH = ? COLLATE NOCASE) AND L.CZRQ BETWEEN ? AND ? "
                               "ORDER BY L.XTBH"),
            {QString::number(kind), c.site, c.site, c.unitCode, c.unitCode, c.voucherNumber, c.voucherNumber, c.building,
             c.building, c.materialCode, c.materialCode, dateText(c.from), dateText(c.to)});
        return Outcome<std::vector<IssueListLine>>::success({}, listLines(rows));
    });
}

Outcome<IssueChoices> IssueBook::searchChoices(int kind)
{
    return guarded<IssueChoices>([&] {
        Database& db = session_.DbConnection;
        const QString kindCode = QString::number(kind);
        IssueChoices out;
        // The units on record that have a voucher of the kind: one index look-up a unit.
        const RowShape<CodeAndName> unit{{QStringLiteral("W.BH"), &CodeAndName::code}, {QStringLiteral("W.MC"), &CodeAndName::name}};
        for (const CodeAndName& u : unit.readAll(db, QStringLiteral("SELECT %1 FROM LLDW W WHERE EXISTS (SELECT 1 FROM LLD L "
                                                                    "WHERE L.LLDWBH = W.BH AND L.ZL = ?) GROUP BY W.BH, W.MC ORDER BY W.BH")
                                                         .arg(unit.columns()),
                                                     {kindCode}))
            out.units.emplace_back(u.name.trimmed(), u.code.trimmed());
        // One row per voucher: a part or building of several vouchers is offered once for each.
        // Read from the combinations kept in step with the lines, not from every line of the kind;
        // the kept table holds each combination once (its key spells it out), so no grouping is
        // asked for, and the rows are stepped on the connection, no generic value each.
        RowReader kept(db, QStringLiteral("SELECT YSDJH, SGBW, DH FROM LLDHM WHERE ZL = ? ORDER BY YSDJH, SGBW, DH"), {kindCode});
        const auto add = [&kept](QStringList& list, int column) {
            if (const std::string_view v = kept.utf8(column); !v.empty())
                list << QString::fromUtf8(v.data(), qsizetype(v.size()));
        };
        while (kept.next()) {
            add(out.sites, 1);
            add(out.voucherNumbers, 0);
            add(out.buildings, 2);
        }
        return Outcome<IssueChoices>::success({}, out);
    });
}

Outcome<IssueEntryLists> IssueBook::entryLists(int kind)
{
    return guarded<IssueEntryLists>([&] {
        Database& db = session_.DbConnection;
        IssueEntryLists out;
        // Hundreds of thousands of numbers on long books: read from the numbers kept in step with
        // the lines (a row per combination, not per line), in index order.
        out.voucherNumbers = distinctTexts(db, QStringLiteral("SELECT YSDJH FROM LLDHM WHERE ZL = ? AND YSDJH IS NOT NULL ORDER BY YSDJH"),
                                           {QString::number(kind)});
        // Parts and buildings are shared by both kinds.
        const auto distinct = [&db](const QString& column) {
            QStringList list;
            // Each value found from the one below it through the column's index: a few dozen
            // parts read as a few dozen seeks, however many lines name them.
            for (const QVariant& x : columnValues(db, QStringLiteral("WITH RECURSIVE V(X) AS (SELECT min(%1) FROM LLD UNION ALL "
                                                                     "SELECT (SELECT min(%1) FROM LLD WHERE %1 > X) FROM V "
                                                                     "WHERE X IS NOT NULL) SELECT X FROM V WHERE X IS NOT NULL")
                                                          .arg(column)))
                if (const QString v = x.toString().trimmed(); !list.contains(v))
                    list << v;
            return list;
        };
        out.sites = distinct(QStringLiteral("SGBW"));
        out.buildings = distinct(QStringLiteral("DH"));
        return Outcome<IssueEntryLists>::success({}, out);
    });
}

std::optional<QString> IssueBook::conversionUnit(const QString& materialCode)
{
    const QVariant unit = session_.DbConnection.scalar(QStringLiteral("SELECT HSDW FROM CLJBXXB WHERE CLBH = ?"), {materialCode});
    if (unit.isNull())
        return std::nullopt;
    return unit.toString();
}

std::optional<double> IssueBook::conversionFactor(const QString& materialCode)
{
    const QVariant factor = session_.DbConnection.scalar(QStringLiteral("SELECT HSXS FROM CLJBXXB WHERE CLBH = ?"), {materialCode});
    if (factor.isNull() || factor.toDouble() == 0)
        return std::nullopt;
    return factor.toDouble();
}

} // namespace morvane
