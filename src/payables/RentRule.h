#pragma once
#include <QDate>
#include <QString>
#include <vector>

namespace morvane {

// One rental line (ZLBIAO) with its tool's catalogue name, specification and unit.
struct RentLine {
    qint64 id = 0;
    QString code, name, spec, unit;
    QString lessor, consumer; // GYSBH, LLDWBH
    QDate rented;             // ZLRQ
    double qty = 0;           // ZLSL
    double rate = 0;          // DJ, per piece and day
};

// Pieces of a rental line brought back on a day.
struct RentReturn {
    qint64 lineId = 0; // ZLID
    QDate date;        // HZRQ
    double qty = 0;    // HZSL
};

// A row of the rent work table: a rental row, or a return row that takes back the days after
// its return date. The row's line gives the texts it copies (code, names, lessor, unit).
struct RentRow {
    std::size_t line = 0; // position of its rental line in the lines given to the rule
    double out = 0;    // JSSL: pieces still out after the row's event
    double change = 0; // ZJSL: + rented, - returned
    QDate start, end;  // KSRQ, JSRQ
    double rate = 0;   // DJ
    qint64 days = 0;   // TS
    double amount = 0; // JE, unrounded
};

// The rent of the lines rented from start to end, day by day: a rental row charging every
// piece from its rental date to the end date, both days counted, and for each return date one
// row taking back the days after it. Returns outside the period count as not made; a line
// outside the period gives nothing. The returns of one line and date are summed into one row.
std::vector<RentRow> rentRows(const std::vector<RentLine>& lines, const std::vector<RentReturn>& returns,
                              const QDate& start, const QDate& end);

} // namespace morvane
