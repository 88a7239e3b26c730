/*
 * Helpers that seed the lessor, unit and material registers and build rental and return inputs for
 * the payables tests. The seeded lessor codes '01' and '1' differ only by a leading zero, so a
 * lookup by code that matched loosely would pick the wrong lessor. The builders take text the way
 * a user types it and fill in a default date, lessor '01' and unit 'U1', so a test states only the
 * lines it cares about.
 */
#pragma once
#include "common/Database.h"
#include "payables/RentalBook.h"

#include <QString>

namespace morvane::test {

// Lessors 01 东方租赁 and 1 一号租赁, units U1 一工区 and U2 二工区, and three materials:
// M1 钢管, M2 扣件, M3 模板.
inline void seedRentalRegisters(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('01', '东方租赁'), ('1', '一号租赁')"));
    db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U1', '一工区'), ('U2', '二工区')"));
    db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES "
                           "('M1', 'M', '钢管', 'Φ48', '米', 1), ('M2', 'M', '扣件', '直角', '个', 1), "
                           "('M3', 'M', '模板', '1830', '张', 1)"));
}

// The id defaults to 0 for a line not yet stored; quantity, rate and deposit stay text, so they go
// through the same parsing as typed input.
inline RentalInput::Line rentalLine(const char* code, const char* qty, const char* rate, const char* deposit = "0",
                                    qint64 id = 0)
{
    return {id, QString::fromLatin1(code), QString::fromLatin1(qty), QString::fromLatin1(rate), QString::fromLatin1(deposit)};
}

inline RentalInput rentalOf(std::vector<RentalInput::Line> lines, const char* date = "2026-12-10",
                            const char* lessor = "01", const char* unit = "U1")
{
    RentalInput v;
    v.dateText = QString::fromLatin1(date);
    v.lessorCode = QString::fromLatin1(lessor);
    v.unitCode = QString::fromLatin1(unit);
    v.lines = std::move(lines);
    return v;
}

// Takes the rental voucher number and the lines to return against it; each line names a stored
// rental line by its ID.
inline RentalReturnInput returnOf(qint64 rental, std::vector<RentalReturnInput::Line> lines, const char* date = "2026-12-14",
                            const char* lessor = "01", const char* unit = "U1")
{
    RentalReturnInput v;
    v.rentalNumber = rental;
    v.dateText = QString::fromLatin1(date);
    v.lessorCode = QString::fromLatin1(lessor);
    v.unitCode = QString::fromLatin1(unit);
    v.lines = std::move(lines);
    return v;
}

} // namespace morvane::test
