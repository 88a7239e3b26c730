/*
 * Turns rental lines and their returns into rows of the rent work table, with no database access:
 * each line rented in the period gives a rental row, then one negative row per return date in the
 * period.
 */
#include "payables/RentRule.h"

#include <QHash>
#include <algorithm>

namespace morvane {

std::vector<RentRow> rentRows(const std::vector<RentLine>& lines, const std::vector<RentReturn>& returns,
                              const QDate& start, const QDate& end)
{
    std::vector<RentRow> rows;
    // An invalid or reversed period gives no rows.
    if (!start.isValid() || !end.isValid() || start > end)
        return rows;

    // The returns of the period, grouped by line and then ordered by date.
    std::vector<RentReturn> taken;
    taken.reserve(returns.size());
    for (const RentReturn& r : returns)
        if (r.date.isValid() && r.date >= start && r.date <= end)
            taken.push_back(r);
    std::stable_sort(taken.begin(), taken.end(), [](const RentReturn& a, const RentReturn& b) {
        return a.lineId != b.lineId ? a.lineId < b.lineId : a.date < b.date;
    });
    QHash<qint64, std::size_t> firstOfLine;
    firstOfLine.reserve(qsizetype(taken.size()));
    // Walking backwards leaves each line's smallest index in the hash, its earliest return.
    for (std::size_t i = taken.size(); i-- > 0;)
        firstOfLine.insert(taken[i].lineId, i);

    rows.reserve(lines.size() + taken.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const RentLine& l = lines[at];
        if (!l.rented.isValid() || l.rented < start || l.rented > end)
            continue;
        RentRow row{at, l.qty, l.qty, l.rented, end, l.rate, 0, 0};
        // Both ends counted: a line rented on the end date is charged one day.
        row.days = l.rented.daysTo(end) + 1;
        row.amount = l.qty * l.rate * double(row.days);
        rows.push_back(row);

        const auto first = firstOfLine.constFind(l.id);
        if (first == firstOfLine.constEnd())
            continue;
        double out = l.qty;
        for (std::size_t i = *first; i < taken.size() && taken[i].lineId == l.id;) {
            const QDate day = taken[i].date;
            double qty = 0;
            for (; i < taken.size() && taken[i].lineId == l.id && taken[i].date == day; ++i)
                qty += taken[i].qty;
            out -= qty;
            RentRow back = row;
            back.out = out;
            back.change = -qty;
            back.start = day;
            // The return day stays charged: 10 pieces rented on day 1 at rate 2 to day 10 cost
            // 200; 4 back on day 6 take back 4 days, −32, leaving 6 out.
            back.days = day.daysTo(end);
            back.amount = -qty * l.rate * double(back.days);
            rows.push_back(back);
        }
    }
    return rows;
}

} // namespace morvane
