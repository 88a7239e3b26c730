#include "inventory/StockCountBook.h"

#include "common/DateText.h"
#include "common/JetFunctions.h"
#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "inventory/FifoAllocator.h"
#include "common/Clock.h"
#include "common/PeriodLock.h"
#include "ledger/VoucherTables.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace morvane {

namespace {
std::vector<StockListRow> stockRows(const std::vector<Row>& rows)
{
    std::vector<StockListRow> out;
    for (const Row& r : rows)
        out.push_back({r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), r.at(2).toString().trimmed(),
                       r.at(3).toString().trimmed(), r.at(4).toDouble(), r.at(5).toDouble()});
    return out;
}
} // namespace

std::vector<StockListRow> StockCountBook::list()
{
    return stockRows(session_.DbConnection.rows(QStringLiteral(
        "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, K.KCSL, %1 FROM KC K JOIN CLJBXXB C ON K.CLBH = C.CLBH ORDER BY C.CLBH")
        .arg(ledger::valueOf(QStringLiteral("K.KCSL"), QStringLiteral("K.KCJE")))));
}

bool StockCountBook::validOperator(const QString& op)
{
    static const QStringList ops{QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">="),
                                 QStringLiteral("<="), QStringLiteral("<>")};
    return ops.contains(op);
}

std::vector<StockListRow> StockCountBook::query(const StockQuery& q)
{
    QString sql = QStringLiteral("SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, K.KCSL, K.KCJE FROM KC K JOIN CLJBXXB C "
                                 "ON K.CLBH = C.CLBH WHERE 1 = 1");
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
    return stockRows(session_.DbConnection.rows(sql, values));
}

QStringList StockCountBook::prefixChoices(int kind)
{
    QStringList out;
    if (kind != 1 && kind != 2)
        return out;
    const QString column = kind == 1 ? QStringLiteral("CLBH") : QStringLiteral("CLMC");
    for (const Row& r : session_.DbConnection.rows(
             QStringLiteral("SELECT %1 FROM CLJBXXB WHERE COALESCE(SFMJ, 0) <> 0").arg(column)))
        out << r.at(0).toString().trimmed();
    return out;
}

namespace {

constexpr double kEpsilon = 1e-12;
bool isZero(double v) { return std::fabs(v) < kEpsilon; }
double negated(double v) { return v == 0 ? 0.0 : -v; }

// The count less the book quantity. Both carry at most fifteen significant digits; what lies
// beyond them is the noise of binary fractions (13 - 12.4 is 0.5999999999999996).
double difference(double counted, double book)
{
    const double magnitude = std::max({std::fabs(counted), std::fabs(book), 1.0});
    const int decimals = std::clamp(MaxSignificantDigits - int(std::ceil(std::log10(magnitude))), 0, MaxSignificantDigits);
    return roundDecimals(counted - book, decimals);
}

} // namespace

struct StockCountBook::Counted {
    const CountLine* line = nullptr;
    double counted = 0;
    double difference = 0; // the count as typed less the book quantity as stored
    double price = 0;      // a first-in first-out surplus: the typed price, rounded
    double bookQty = 0;    // KC as stored
    double bookValue = 0;  // KC, or quantity times the planned price for a material so valued
    double storedValue = 0;
};

// The statements of one booking, prepared once for all its rows.
struct StockCountBook::Statements {
    explicit Statements(Database& db, QString day)
        : today(std::move(day)),
          stock(db.prepare(QStringLiteral("SELECT K.KCSL, K.KCJE, %1, C.JHDJ FROM KC K JOIN CLJBXXB C "
                                          "ON C.CLBH = K.CLBH WHERE K.CLBH = ?")
                               .arg(ledger::isPlanned()))),
          countRow(db.prepare(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, ?, ?, ?)"))),
          // The stock moves by the count row and by nothing else.
          moveStock(db.prepare(QStringLiteral("UPDATE KC SET KCSL = COALESCE(KCSL, 0) + ?, KCJE = COALESCE(KCJE, 0) + ? "
                                              "WHERE CLBH = ?"))),
          receipt(db.prepare(QStringLiteral("INSERT INTO RKD (CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, GYSBH) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ' ')"))),
          issueLine(db.prepare(QStringLiteral("INSERT INTO LLD (CLBH, SJSL, CZRQ, ZL, JZBZ) VALUES (?, ?, ?, '1', ?)")))
    {
    }
    QString today;
    QSqlQuery stock, countRow, moveStock, receipt, issueLine;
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
    for (const CountLine& line : lines) {
        if (line.countedText.trimmed().isEmpty())
            continue;
        Counted c;
        c.line = &line;
        const TypedNumber counted = readCount(line);
        if (!counted.ok)
            return counted.message;
        c.counted = counted.value;
        Database::run(st.stock, {line.code});
        if (!st.stock.next()) {
            st.stock.finish();
            return QStringLiteral("%1 %2的库存或材料信息已不存在，请重新读取库存！").arg(line.name, line.grade);
        }
        c.bookQty = st.stock.value(0).toDouble();
        c.storedValue = st.stock.value(1).toDouble();
        const bool planned = st.stock.value(2).toLongLong() != 0;
        // First-in first-out values every material by its layers, a planned-price one included.
        c.bookValue = fifo ? c.storedValue : ledger::valueOf(planned, st.stock.value(3).toDouble(), c.bookQty, c.storedValue);
        st.stock.finish();
        // The grid must still show the stock as it stands; otherwise it was booked already
        // or changed meanwhile.
        if (formatTo(c.bookQty, s.QtyFormat) != formatTo(jetVal(line.bookQtyShown), s.QtyFormat))
            return QStringLiteral("%1 %2的库存已经变化，请重新读取库存后再盘点！").arg(line.name, line.grade);
        c.difference = difference(c.counted, c.bookQty);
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

void StockCountBook::bookAverage(const Counted& c, Statements& st)
{
    Session& s = session_;
    // Counted to nothing, the stock keeps no value; otherwise the difference is valued at the
    // average book price.
    double amount = 0;
    if (isZero(c.counted))
        amount = negated(s.roundMoney(c.storedValue));
    else if (!isZero(c.bookQty))
        amount = s.roundMoney(s.roundMoney(c.bookValue) / c.bookQty * c.difference);
    Database::run(st.countRow, {c.line->code, st.today, QVariant(), c.difference, amount});
    Database::run(st.moveStock, {c.difference, amount, c.line->code});
}

void StockCountBook::bookSurplus(const Counted& c, Statements& st)
{
    const double amount = session_.roundMoney(c.price * c.difference);
    Database::run(st.receipt, {c.line->code, st.today, c.price, c.difference, amount, ledger::Yes});
    Database::run(st.countRow, {c.line->code, st.today, c.price, c.difference, amount});
    Database::run(st.moveStock, {c.difference, amount, c.line->code});
}

std::optional<QString> StockCountBook::bookShortage(const Counted& c, Statements& st, FifoAllocator& allocator)
{
    Session& s = session_;
    const QString& code = c.line->code;
    const double quantity = negated(c.difference);
    Database::run(st.issueLine, {code, quantity, st.today, ledger::Yes});
    const qint64 lineId = st.issueLine.lastInsertId().toLongLong();
    const FifoAllocation a = allocator.allocate(lineId, code, quantity);
    if (!a.error.isEmpty())
        return a.error;
    if (a.shortfall)
        return QStringLiteral("%1 %2的库存成本不足，盘亏数量%3无法出库，盘点未保存！")
            .arg(c.line->name, c.line->grade, formatTo(a.requested, s.QtyFormat));
    if (a.takes.empty())
        return std::nullopt; // no layer ever: only the line remains, as nothing was taken
    // The shortage is what the layers gave, at the value they gave it.
    const double price = isZero(a.allocated) ? 0.0 : s.roundMoney(a.amount / a.allocated);
    Database::run(st.countRow, {code, st.today, price, negated(a.allocated), negated(a.amount)});
    Database::run(st.moveStock, {negated(a.allocated), negated(a.amount), code});
    return std::nullopt;
}

CountOutcome StockCountBook::book(const std::vector<CountLine>& lines)
{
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
        for (const Counted& c : rows) {
            if (!fifo)
                bookAverage(c, st);
            else if (c.difference > 0)
                bookSurplus(c, st);
            else if (const auto refusal = bookShortage(c, st, allocator))
                return CountOutcome::refused(*refusal);
            ++booked;
        }
        tx.commit();
    } catch (const DbError& e) {
        return CountOutcome::failed(QStringLiteral("盘点保存失败，未做任何修改：%1").arg(e.message()));
    }
    return CountOutcome::success({}, booked);
}

} // namespace morvane
