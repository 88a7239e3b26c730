#pragma once
#include "common/Outcome.h"

#include "common/TypedNumber.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace morvane {

class FifoAllocator;
class Session;
class StockBook;

// One counted row of the stock-count grid: the material, the book quantity as the grid shows
// it, and the counted quantity and (first-in first-out surplus) unit price as typed.
struct CountLine {
    QString code;
    QString name;
    QString grade;
    QString bookQtyShown;
    QString countedText;
    QString priceText;
    int row = 0; // the grid row (from 1) that refusals name; 0 for none
};

// A material of KC as the stock-count list shows it.
struct StockListRow {
    QString code, name, grade, unit;
    double qty = 0;
    double amount = 0;
};

// The list's conditions: all, by code prefix or by name prefix, and optional comparisons of
// the book quantity and amount ("" for none, else one of > = < >= <= <>).
struct StockQuery {
    int kind = 0; // 0 all, 1 code prefix, 2 name prefix
    QString prefix;
    QString qtyOperator, amountOperator;
    double qtyValue = 0, amountValue = 0;
};

// The detail is the number of rows booked.
using CountOutcome = Outcome<int>;

// Books a stock count: the difference of each counted row, the count as typed less the stock
// it replaces (by first-in first-out what the layers hold, else KC as stored), goes to PYK,
// and KC moves to the count through the stock book, each row storing the value it moved; by
// first-in first-out a surplus becomes a posted receipt layer and a shortage a posted
// requisition line costed from the layers, with one count row per layer price it took. Every
// row is checked first (a material named on two rows is refused), then all are booked in one
// transaction, so a refusal books nothing.
class StockCountBook {
public:
    explicit StockCountBook(Session& session) : session_(session) {}

    static QString dateMessage() { return QStringLiteral("系统日期至少大于月结日期！！！\r\n请修改系统日期！！！"); }
    static QString priceMessage() { return QStringLiteral("请输入盘存单价"); }
    static QString duplicateMessage(int firstRow, int secondRow, const QString& code, const QString& name)
    {
        return QStringLiteral("第%1行与第%2行是同一材料“%3 %4”，请合并后再登记！").arg(firstRow).arg(secondRow).arg(code, name);
    }

    // Every material with a stock row, by code; a material valued at its planned price shows
    // its quantity times that price.
    std::vector<StockListRow> list();
    // The list under conditions; the amount is the stored one.
    std::vector<StockListRow> query(const StockQuery& q);
    // Codes or names of the catalogue's materials for the prefix box.
    QStringList prefixChoices(int kind);
    static bool validOperator(const QString& op);

    // A typed count or surplus price as the booking reads it: a plain number, not negative, of
    // at most fifteen significant digits; the refusal names the row. An empty price reads as
    // empty (it is needed only for a surplus).
    static TypedNumber readCount(const CountLine& line);
    static TypedNumber readPrice(const CountLine& line);

    CountOutcome book(const std::vector<CountLine>& lines);

private:
    struct Counted;
    struct Statements;

    // Checks every counted row against the stock as it stands; the first refusal, if any.
    std::optional<QString> check(const std::vector<CountLine>& lines, Statements& st, std::vector<Counted>& rows);
    // One booking per case; each moves KC through the stock book and stores what it moved.
    void bookAverage(const Counted& c, Statements& st, StockBook& stock);
    void bookSurplus(const Counted& c, Statements& st, StockBook& stock);
    std::optional<QString> bookShortage(const Counted& c, Statements& st, FifoAllocator& allocator, StockBook& stock);

    Session& session_;
};

} // namespace morvane
