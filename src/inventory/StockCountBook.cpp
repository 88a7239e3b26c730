#include "inventory/StockCountBook.h"

#include "common/OperatorRights.h"
#include "common/DateText.h"
#include "common/JetFunctions.h"
#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "inventory/FifoAllocator.h"
#include "ledger/Quantities.h"
#include "ledger/StockBook.h"
#include "common/Clock.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace morvane {

namespace {
// A stock row (K) with its material (C), the names without surrounding blanks; `amount` is the
// column the list shows as the stock's value.
RowShape<StockListRow> stockListShape(const QString& amount)
{
    auto trimmed = [](QString StockListRow::*field) {
        return [field](StockListRow& r, const QVariant& v) { r.*field = v.toString().trimmed(); };
    };
    RowShape<StockListRow> s{
        {"C.CLBH", trimmed(&StockListRow::code)}, {"C.CLMC", trimmed(&StockListRow::name)},
        {"C.CLGG", trimmed(&StockListRow::grade)}, {"C.JZDW", trimmed(&StockListRow::unit)},
        {"K.KCSL", &StockListRow::qty}, {amount, &StockListRow::amount},
    };
    return s;
}

// A material's stock as a count books against it: quantity, stored value and how it is valued.
struct CountedStock {
    double qty = 0, value = 0;
    bool planned = false;
    double plannedPrice = 0;
};

const RowShape<CountedStock> countedStockRow{
    {"K.KCSL", &CountedStock::qty}, {"K.KCJE", &CountedStock::value}, {ledger::isPlanned(), &CountedStock::planned},
    {"C.JHDJ", &CountedStock::plannedPrice},
};

// What a line's takes carried out of the layers of one price; the price as stored (NULL kept).
struct TakesAtPrice {
    QVariant price;
    double qty = 0, amount = 0;
};

const RowShape<TakesAtPrice> takesAtPriceRow{
    {"COALESCE(R.SJDJ, Z.KCDJ)", &TakesAtPrice::price}, {"SUM(X.CKSL)", &TakesAtPrice::qty},
    {"SUM(X.CKJE)", &TakesAtPrice::amount},
};
} // namespace

std::vector<StockListRow> StockCountBook::list()
{
    const RowShape<StockListRow> shape =
        stockListShape(ledger::valueOf(session_.CostingMode, QStringLiteral("K.KCSL"), QStringLiteral("K.KCJE")));
    return shape.readAll(session_.DbConnection.rows(
        QStringLiteral("SELECT %1 FROM KC K JOIN CLJBXXB C ON K.CLBH = C.CLBH ORDER BY C.CLBH").arg(shape.columns())));
}

bool StockCountBook::validOperator(const QString& op)
{
    static const QStringList ops{QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">="),
                                 QStringLiteral("<="), QStringLiteral("<>")};
    return ops.contains(op);
}

std::vector<StockListRow> StockCountBook::query(const StockQuery& q)
{
    const RowShape<StockListRow> shape = stockListShape(QStringLiteral("K.KCJE"));
    QString sql = QStringLiteral("SELECT %1 FROM KC K JOIN CLJBXXB C ON K.CLBH = C.CLBH WHERE 1 = 1").arg(shape.columns());
    QVariantList values;
    // The prefix is bound; "%" and "_" typed by the user match themselves.
    auto escaped = [](QString t) {
        t.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        t.replace(QStringLiteral("%"), QStringLiteral("\\%"));
        t.replace(QStringLiteral("_"), QStringLiteral("\\_"));
        return t + QStringLiteral("%");
    };
    if (q.kind == 1) {
        sql += QStringLiteral(" AND K.CLBH LIKE ? ESCAPE '\\'");
        values << escaped(q.prefix.trimmed());
    } else if (q.kind == 2) {
        sql += QStringLiteral(" AND C.CLMC LIKE ? ESCAPE '\\'");
        values << escaped(q.prefix.trimmed());
    }
    // Operators come from a fixed list; anything else means no condition.
    if (validOperator(q.qtyOperator)) {
        sql += QStringLiteral(" AND K.KCSL %1 ?").arg(q.qtyOperator);
        values << q.qtyValue;
    }
    if (validOperator(q.amountOperator)) {
        sql += QStringLiteral(" AND K.KCJE %1 ?").arg(q.amountOperator);
        values << q.amountValue;
    }
    return shape.readAll(session_.DbConnection.rows(sql, values));
}

QStringList StockCountBook::prefixChoices(int kind)
{
    QStringList out;
    if (kind != 1 && kind != 2)
        return out;
    const QString column = kind == 1 ? QStringLiteral("CLBH") : QStringLiteral("CLMC");
    QSqlQuery choices = session_.DbConnection.exec(
        QStringLiteral("SELECT %1 FROM CLJBXXB WHERE COALESCE(SFMJ, 0) <> 0").arg(column));
    while (choices.next())
        out << choices.value(column).toString().trimmed();
    return out;
}

namespace {

constexpr double kCountEpsilon = 1e-12;
bool countIsZero(double v) { return std::fabs(v) < kCountEpsilon; }
double negated(double v) { return v == 0 ? 0.0 : -v; }

} // namespace

struct StockCountBook::Counted {
    const CountLine* line = nullptr;
    double counted = 0; // as typed, rounded to the quantity pattern
    // The count less the stock shown, both on the quantity pattern: the count row, its receipt
    // or issue line and the takes all carry this one figure.
    double difference = 0;
    // The count less KC's quantity as stored: what KC's quantity moves by, so KC lands on the
    // count also where it was stored past the pattern.
    double stockMove = 0;
    double price = 0;      // a first-in first-out surplus: the typed price, rounded
    double bookQty = 0;    // KC as stored
    double bookValue = 0;  // KC, or quantity times the planned price for a material so valued
    double storedValue = 0;
};

// The statements of one booking, prepared once for all its rows.
struct StockCountBook::Statements {
    explicit Statements(Database& db, QString day)
        : today(std::move(day)),
          stock(db.prepare(QStringLiteral("SELECT %1 FROM KC K JOIN CLJBXXB C "
                                          "ON C.CLBH = K.CLBH WHERE K.CLBH = ?")
                               .arg(countedStockRow.columns()))),
          countRow(db.prepare(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, ?, ?, ?)"))),
          receipt(db.prepare(QStringLiteral("INSERT INTO RKD (CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, GYSBH) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ' ')"))),
          issueLine(db.prepare(QStringLiteral("INSERT INTO LLD (CLBH, SJSL, CZRQ, ZL, JZBZ) VALUES (?, ?, ?, ?, ?)"))),
          lineAmount(db.prepare(QStringLiteral("UPDATE LLD SET SJJE = ? WHERE ID = ?"))),
          // A line's takes by the price of the layer they came from, the price of the last take last.
          takesByPrice(db.prepare(QStringLiteral(
              "SELECT %1 FROM XJXCSJB X "
              "LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID "
              "WHERE X.CKID = ? AND X.CKSL <> 0 GROUP BY COALESCE(R.SJDJ, Z.KCDJ) ORDER BY MAX(X.ID)")
                                       .arg(takesAtPriceRow.columns())))
    {
    }
    QString today;
    QSqlQuery stock, countRow, receipt, issueLine, lineAmount, takesByPrice;
};

TypedNumber StockCountBook::readCount(const CountLine& line)
{
    return parseTypedNumber(line.countedText, {QStringLiteral("盘存数量"), NumberField::Sign::NotNegative}, line.row);
}

TypedNumber StockCountBook::readPrice(const CountLine& line)
{
    NumberField field{QStringLiteral("盘存单价"), NumberField::Sign::NotNegative};
    field.required = false;
    return parseTypedNumber(line.priceText, field, line.row);
}

std::optional<QString> StockCountBook::check(const std::vector<CountLine>& lines, Statements& st,
                                             std::vector<Counted>& rows)
{
    Session& s = session_;
    const bool fifo = s.CostingMode == CostingFifo;
    if (!PeriodLock(s.DbConnection).isAfterLastClose(s.clock.today()))
        return dateMessage();
    // Each material once: two rows of one material would both be booked against the same stock.
    QHash<QString, int> rowOf;
    int position = 0;
    for (const CountLine& line : lines) {
        ++position;
        if (line.countedText.trimmed().isEmpty())
            continue;
        const int row = line.row > 0 ? line.row : position;
        const QString code = line.code.trimmed();
        if (const auto seen = rowOf.constFind(code); seen != rowOf.constEnd())
            return duplicateMessage(seen.value(), row, code, line.name.trimmed());
        rowOf.insert(code, row);
        Counted c;
        c.line = &line;
        const TypedNumber counted = readCount(line);
        if (!counted.ok)
            return counted.message;
        c.counted = s.roundQty(counted.value);
        Database::run(st.stock, {line.code});
        if (!st.stock.next()) {
            st.stock.finish();
            return QStringLiteral("%1 %2的库存或材料信息已不存在，请重新读取库存！").arg(line.name, line.grade);
        }
        const CountedStock held = countedStockRow.read(st.stock);
        c.bookQty = held.qty;
        c.storedValue = held.value;
        // First-in first-out values every material by its layers, a planned-price one included.
        c.bookValue = fifo ? c.storedValue : ledger::valueOf(held.planned, held.plannedPrice, c.bookQty, c.storedValue);
        st.stock.finish();
        // The grid must still show the stock as it stands; otherwise it was booked already
        // or changed meanwhile.
        if (formatTo(c.bookQty, s.QtyFormat) != formatTo(jetVal(line.bookQtyShown), s.QtyFormat))
            return QStringLiteral("%1 %2的库存已经变化，请重新读取库存后再盘点！").arg(line.name, line.grade);
        c.difference = s.roundQty(c.counted - s.roundQty(c.bookQty));
        c.stockMove = exactSum(c.counted, -c.bookQty);
        if (fifo && c.difference > 0) {
            const TypedNumber price = readPrice(line);
            if (!price.ok)
                return price.message;
            if (price.empty)
                return priceMessage();
            // The stored price is the rounded one, and the amount is that price times the surplus.
            c.price = s.roundMoney(price.value);
        }
        rows.push_back(c);
    }
    return std::nullopt;
}

void StockCountBook::bookAverage(const Counted& c, Statements& st, StockBook& stock)
{
    Session& s = session_;
    // Counted to nothing, the stock keeps no value; otherwise the difference is valued at the
    // average book price.
    double amount = 0;
    if (countIsZero(c.counted))
        amount = negated(s.roundMoney(c.storedValue));
    else if (!countIsZero(c.bookQty))
        amount = s.roundMoney(s.roundMoney(c.bookValue) / c.bookQty * c.difference);
    const double moved = stock.move(c.line->code, c.stockMove, amount);
    Database::run(st.countRow, {c.line->code, st.today, QVariant(), c.difference, moved});
}

void StockCountBook::bookSurplus(const Counted& c, Statements& st, StockBook& stock)
{
    const double moved = stock.move(c.line->code, c.stockMove, session_.roundMoney(c.price * c.difference));
    Database::run(st.receipt, {c.line->code, st.today, c.price, c.difference, moved, ledger::Yes});
    Database::run(st.countRow, {c.line->code, st.today, c.price, c.difference, moved});
}

std::optional<QString> StockCountBook::bookShortage(const Counted& c, Statements& st, FifoAllocator& allocator,
                                                    StockBook& stock)
{
    Session& s = session_;
    const QString& code = c.line->code;
    const double quantity = negated(c.difference);
    Database::run(st.issueLine, {code, quantity, st.today, ledger::storedKind(ledger::Kind::Requisition), ledger::Yes});
    const qint64 lineId = st.issueLine.lastInsertId().toLongLong();
    const FifoAllocation a = allocator.allocate(lineId, code, quantity);
    if (!a.error.isEmpty())
        return a.error;
    if (a.shortfall)
        return QStringLiteral("%1 %2的库存成本不足，盘亏数量%3无法出库，盘点未保存！")
            .arg(c.line->name, c.line->grade, formatTo(a.requested, s.QtyFormat));
    if (a.takes.empty())
        return std::nullopt; // no layer ever: only the line remains, as nothing was taken

    // The shortage leaves stock at the value its takes carried; a shortage that empties the stock
    // takes all of its value, an adjustment's included, and the line keeps what it took.
    const double moved = negated(stock.move(code, c.stockMove, negated(a.amount)));
    if (moved != a.amount) {
        Database::run(st.lineAmount, {moved, lineId});
        CarryIntoLastTake(s, lineId, s.roundMoney(moved - a.amount));
    }

    // One count row per layer price, as the close splits stock by price; the last take, and so
    // the last row, carries what the move took beyond the layers.
    struct ByPrice {
        QVariant price;
        double qty, amount;
    };
    std::vector<ByPrice> byPrice;
    Database::run(st.takesByPrice, {lineId});
    while (st.takesByPrice.next()) {
        const TakesAtPrice t = takesAtPriceRow.read(st.takesByPrice);
        byPrice.push_back({t.price, s.roundQty(t.qty), s.roundMoney(t.amount)});
    }
    st.takesByPrice.finish();
    if (byPrice.empty())
        byPrice.push_back({0.0, 0, moved}); // takes of nothing: a row of what the move took, if anything
    for (const ByPrice& p : byPrice)
        Database::run(st.countRow, {code, st.today, p.price, negated(p.qty), negated(p.amount)});
    return std::nullopt;
}

CountOutcome StockCountBook::book(const std::vector<CountLine>& lines)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::QXJZ))
        return CountOutcome::refused(*no);
    Session& s = session_;
    Database& db = s.DbConnection;
    const bool fifo = s.CostingMode == CostingFifo;
    int booked = 0;
    try {
        Transaction tx(db);
        Statements st(db, dateText(s.clock.today()));
        // Every row is checked before anything is booked.
        std::vector<Counted> rows;
        if (const auto refusal = check(lines, st, rows))
            return CountOutcome::refused(*refusal);
        FifoAllocator allocator(s);
        StockBook stock(s);
        for (const Counted& c : rows) {
            if (!fifo)
                bookAverage(c, st, stock);
            else if (c.difference > 0)
                bookSurplus(c, st, stock);
            else if (const auto refusal = bookShortage(c, st, allocator, stock))
                return CountOutcome::refused(*refusal);
            ++booked;
        }
        stock.flush();
        tx.commit();
    } catch (const DbError& e) {
        return CountOutcome::failed(QStringLiteral("盘点保存失败，未做任何修改：%1").arg(e.message()));
    }
    return CountOutcome::success({}, booked);
}

} // namespace morvane
