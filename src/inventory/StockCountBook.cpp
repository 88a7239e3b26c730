#include "inventory/StockCountBook.h"

#include "common/DateText.h"
#include "common/JetFunctions.h"
#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "inventory/FifoAllocator.h"
#include "common/Clock.h"

#include <QRegularExpression>
#include <cmath>

namespace morvane {

namespace {

std::optional<double> number(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d+(\.\d*)?|\.\d+)\s*$)"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

struct Checked {
    const CountLine* line = nullptr;
    double counted = 0;
    double difference = 0;
    double price = 0;
    double bookQty = 0;   // KC as stored
    double bookValue = 0; // KC, or quantity times the planned price for a material so valued
    double storedValue = 0;
};

} // namespace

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
        "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, K.KCSL, "
        "CASE WHEN COALESCE(C.JJFS, 0) <> 0 THEN K.KCSL * C.JHDJ ELSE K.KCJE END "
        "FROM KC K JOIN CLJBXXB C ON K.CLBH = C.CLBH ORDER BY C.CLBH")));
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

CountOutcome StockCountBook::book(const std::vector<CountLine>& lines)
{
    CountOutcome out;
    Session& s = session_;
    Database& db = s.DbConnection;
    const bool fifo = s.CostingMode != 2;
    const QString today = dateText(s.clock.today());
    try {
        Transaction tx(db);
        const QDate lastClose = dateFromColumn(db.scalar(QStringLiteral("SELECT MAX(YJSJ) FROM YJSJB")));
        if (lastClose.isValid() && s.clock.today() <= lastClose) {
            out.message = dateMessage();
            return out;
        }

        // Every row is checked before anything is booked.
        std::vector<Checked> rows;
        for (const CountLine& line : lines) {
            if (line.countedText.trimmed().isEmpty())
                continue;
            Checked c;
            c.line = &line;
            const auto counted = number(line.countedText);
            if (!counted) {
                out.message = QStringLiteral("%1 %2的盘点数量“%3”不是正确的数字！").arg(line.name, line.grade, line.countedText);
                return out;
            }
            c.counted = s.roundQty(*counted);
            const auto stock = db.rows(QStringLiteral("SELECT K.KCSL, K.KCJE, C.JJFS, C.JHDJ FROM KC K JOIN CLJBXXB C "
                                                      "ON C.CLBH = K.CLBH WHERE K.CLBH = ?"),
                                       {line.code});
            if (stock.empty()) {
                out.message = QStringLiteral("%1 %2的库存或材料信息已不存在，请重新读取库存！").arg(line.name, line.grade);
                return out;
            }
            c.bookQty = stock.front().at(0).toDouble();
            c.storedValue = stock.front().at(1).toDouble();
            const bool planned = stock.front().at(2).toLongLong() != 0;
            c.bookValue = planned && !fifo ? c.bookQty * stock.front().at(3).toDouble() : c.storedValue;
            // The grid must still show the stock as it stands; otherwise it was booked already
            // or changed meanwhile.
            if (formatTo(c.bookQty, s.QtyFormat) != formatTo(jetVal(line.bookQtyShown), s.QtyFormat)) {
                out.message = QStringLiteral("%1 %2的库存已经变化，请重新读取库存后再盘点！").arg(line.name, line.grade);
                return out;
            }
            c.difference = s.roundQty(c.counted - s.roundQty(c.bookQty));
            if (fifo && c.difference > 0) {
                if (line.priceText.trimmed().isEmpty()) {
                    out.message = priceMessage();
                    return out;
                }
                const auto price = number(line.priceText);
                if (!price) {
                    out.message = QStringLiteral("%1 %2的盘存单价“%3”不是正确的数字！").arg(line.name, line.grade, line.priceText);
                    return out;
                }
                c.price = s.roundMoney(*price);
            }
            rows.push_back(c);
        }

        FifoAllocator allocator(s);
        for (const Checked& c : rows) {
            const QString& code = c.line->code;
            const double d = c.difference;
            if (!fifo) {
                const double bookQty = s.roundQty(c.bookQty);
                // At zero stock the value is zero; otherwise the difference is valued at the
                // average book price and the stock keeps the rest of its value.
                double amount = 0;
                if (std::fabs(c.counted) < 1e-12)
                    amount = -s.roundMoney(c.bookValue);
                else if (std::fabs(bookQty) > 1e-12)
                    amount = s.roundMoney(s.roundMoney(c.bookValue) / bookQty * d);
                db.exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDSL, PDJE) VALUES (?, ?, ?, ?)"), {code, today, d, amount});
                db.exec(QStringLiteral("UPDATE KC SET KCSL = ?, KCJE = ? WHERE CLBH = ?"),
                        {c.counted, s.roundMoney(c.bookValue + amount), code});
            } else if (d > 0) {
                const double amount = s.roundMoney(d * c.price);
                db.exec(QStringLiteral("INSERT INTO RKD (CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, GYSBH) VALUES (?, ?, ?, ?, ?, 1, ' ')"),
                        {code, today, c.price, d, amount});
                db.exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, ?, ?, ?)"),
                        {code, today, c.price, d, amount});
                db.exec(QStringLiteral("UPDATE KC SET KCSL = ?, KCJE = ? WHERE CLBH = ?"),
                        {c.counted, s.roundMoney(s.roundMoney(c.storedValue) + amount), code});
            } else {
                const double quantity = s.roundQty(-d);
                const qint64 lineId = db.insert(
                    QStringLiteral("INSERT INTO LLD (CLBH, SJSL, CZRQ, ZL, JZBZ) VALUES (?, ?, ?, '1', 1)"),
                    {code, quantity, today});
                const FifoAllocation a = allocator.allocate(lineId, code, quantity);
                if (!a.error.isEmpty()) {
                    out.message = a.error;
                    return out;
                }
                if (a.shortfall) {
                    out.message = QStringLiteral("%1 %2的库存成本不足，盘亏数量%3无法出库，盘点未保存！")
                                      .arg(c.line->name, c.line->grade, formatTo(quantity, s.QtyFormat));
                    return out;
                }
                if (a.takes.empty())
                    continue; // no layer ever: only the line remains, as nothing was taken
                const double price = std::fabs(a.allocated) > 1e-12 ? s.roundMoney(a.amount / a.allocated) : 0.0;
                db.exec(QStringLiteral("UPDATE KC SET KCSL = ?, KCJE = ? WHERE CLBH = ?"),
                        {s.roundQty(c.bookQty - a.allocated), s.roundMoney(c.storedValue - a.amount), code});
                db.exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, ?, ?, ?)"),
                        {code, today, price, -a.allocated, -a.amount});
            }
            ++out.booked;
        }
        tx.commit();
    } catch (const DbError& e) {
        out.message = QStringLiteral("盘点保存失败，未做任何修改：%1").arg(e.message());
        out.booked = 0;
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace morvane
