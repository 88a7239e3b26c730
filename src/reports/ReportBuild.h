#pragma once
#include "common/Outcome.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace morvane {

class Database;

// A report builder empties its work table and fills it again; it throws DbError on the first
// failing statement.
using ReportBuilder = std::function<void(Database&)>;

struct ReportBuild {
    // Runs a builder in one transaction: all its rows or, on a failure, the table's old rows and
    // the failure's cause.
    static Outcome<> run(Database& db, const ReportBuilder& builder);
    // What a window puts before the cause when a build failed.
    static QString failurePrefix() { return QStringLiteral("报表生成失败，未导出："); }
};

// Both days belong to the period; dates as stored ("yyyy-MM-dd").
struct ReportPeriod {
    QString start, end;
    static ReportPeriod of(const QDate& start, const QDate& end);
};

// The three unit columns of the receipt-issue-balance reports: a consuming-unit code, the empty
// text (no unit) or, in the third place only, "调拨" for the transfer issues of all units.
struct UnitPlaces {
    QString codes[3];
    QString captions[3];
};

// A consuming unit offered in a unit list: code and name; the list ends in the transfer row.
struct UnitChoice {
    QString code, name;
};
inline const QString kTransferUnit = QStringLiteral("调拨");
inline const QString kTransferCaption = QStringLiteral("调拨合计");

// Places the chosen units in list order, the transfer row always in the third place; a fourth
// choice is refused.
Outcome<UnitPlaces> chooseUnitPlaces(const std::vector<UnitChoice>& chosen);
inline QString tooManyUnitsMessage() { return QStringLiteral("您至多只能选3个领料单位！"); }

// What the report dialogs offer: the units (with the transfer row last), the categories and the
// month-end close dates, read for the dialogs.
struct CategoryChoice {
    QString code, name;
};
Outcome<std::vector<UnitChoice>> reportUnits(Database& db);
Outcome<std::vector<CategoryChoice>> topCategories(Database& db);
Outcome<std::vector<CategoryChoice>> subCategories(Database& db, const QString& topCode);
Outcome<std::vector<QString>> closeDates(Database& db);

namespace reportsql {
// Runs one statement with named values (":name"); only names the statement holds are bound.
void exec(Database& db, const QString& sql, const QVariantMap& values = {});

// The consuming units, code and name, in the order of their codes' numbers.
QString unitList();

// The first-in first-out takes of the issue lines: X the take, L the issue line it serves.
QString issueTakes();
// The same with the layer each take drew from: LR a receipt layer or LZ an opening one, the
// other missing.
QString issueTakesWithLayers();
// The price of the layer a take drew from, over the join above.
QString layerPrice();
// The value a take counts at: as the close stored it, else its quantity at the layer's price.
QString takeValue(const QString& price);
} // namespace reportsql

} // namespace morvane
