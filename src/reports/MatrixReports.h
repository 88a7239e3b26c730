#pragma once
#include "common/CostingMethod.h"
#include "common/Outcome.h"
#include "reports/QueryReports.h"
#include "reports/ReportBuild.h"

#include <array>
#include <vector>

namespace morvane {

class Database;

// The supply and requisition matrices (GYSGH_TEMP): up to five suppliers or consuming units side
// by side (column pairs 1 to 5, a place no choice fills holds the empty text and stays empty)
// with the pair of all parties. Built with set statements, every code bound; they throw DbError
// at the first failing one and are run through ReportBuild::run.
using PartyCodes = std::array<QString, 5>;

// Posted receipts less posted returns to suppliers, per chosen supplier.
void buildSupplierMatrix(Database& db, const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level);
// Posted requisitions less unit returns, per chosen consuming unit; transfer issues stay out.
void buildUnitMatrixAvg(Database& db, const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level);
// The same valued by the cost layers each requisition took, the detail rows per material and price.
void buildUnitMatrixFifo(Database& db, const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level);

ReportBuilder supplierMatrixBuilder(const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level);
ReportBuilder unitMatrixBuilder(CostingMethod method, const ReportPeriod& period, const PartyCodes& codes,
                                MaterialLevel level);

// A supplier or consuming unit a matrix dialog offers.
struct PartyChoice {
    QString code, name;
};
// The suppliers (or the consuming units) in the numeric order of their codes.
Outcome<std::vector<PartyChoice>> matrixSuppliers(Database& db);
Outcome<std::vector<PartyChoice>> matrixUnits(Database& db);

// The chosen parties in list order, in places 1 to 5; a sixth or none is refused.
struct PartyPlaces {
    PartyCodes codes;
    std::array<QString, 5> names;
    int count = 0;
};
Outcome<PartyPlaces> choosePartyPlaces(const std::vector<PartyChoice>& chosen);
inline QString tooManyPartiesMessage() { return QStringLiteral("您至多只能选5个单位！"); }
inline QString noPartyMessage() { return QStringLiteral("请选择耗料单位！"); }

} // namespace morvane
