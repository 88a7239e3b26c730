/*
 * Runs report builders in a transaction and reads what the report dialogs offer: units, categories
 * and month-end close dates. The readers return outcomes, with failures caught by guarded, while
 * reportsql::exec throws on a failing statement so a builder stops at its first error. The
 * reportsql helpers also supply the SQL pieces for first-in first-out issue takes and their
 * layers.
 */
#include "reports/ReportBuild.h"
#include "common/RowShape.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "ledger/VoucherTables.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace morvane {

Outcome<> ReportBuild::run(Database& db, const ReportBuilder& builder)
{
    // The commit is reached only when the builder returns without throwing; a throw skips it,
    // leaving the transaction uncommitted, and guarded turns the throw into the failure returned.
    return guarded([&] {
        Transaction tx(db);
        builder(db);
        tx.commit();
        return Outcome<>::success();
    });
}

ReportPeriod ReportPeriod::of(const QDate& start, const QDate& end) { return {dateText(start), dateText(end)}; }

Outcome<UnitPlaces> chooseUnitPlaces(const std::vector<UnitChoice>& chosen)
{
    UnitPlaces places;
    int n = 0;
    for (const UnitChoice& unit : chosen) {
        // Checked before placing, so with A, B, C, D chosen the first three fill places 0 to 2 and
        // D is refused.
        if (n == 3)
            return Outcome<UnitPlaces>::refused(tooManyUnitsMessage());
        // The transfer row is the list's last, so it never takes a place a later unit needs.
        if (unit.code.trimmed() == kTransferUnit) {
            // The code is compared after trimming; with A then the transfer row chosen, A takes
            // place 0, place 1 stays empty and the transfer row takes place 2.
            places.codes[2] = kTransferUnit;
            places.captions[2] = kTransferCaption;
        } else {
            places.codes[n] = unit.code;
            places.captions[n] = unit.name;
        }
        ++n;
    }
    return Outcome<UnitPlaces>::success({}, places);
}

namespace {
const RowShape<UnitChoice> unitChoiceRow{
    {"BH", &UnitChoice::code}, {"MC", &UnitChoice::name},
};

const RowShape<CategoryChoice> categoryChoiceRow{
    {"CLBH", &CategoryChoice::code}, {"CLMC", &CategoryChoice::name},
};
} // namespace

Outcome<std::vector<UnitChoice>> reportUnits(Database& db)
{
    auto units = readRows<UnitChoice>(db, reportsql::unitList(), {}, [](const Row& r) { return unitChoiceRow.read(r); });
    // Only a successful read gets the transfer row appended at its end.
    if (units.done())
        units.detail.push_back({kTransferUnit, kTransferCaption});
    return units;
}

Outcome<std::vector<CategoryChoice>> topCategories(Database& db)
{
    // Top-level categories are the rows whose parent code SJBH is "0".
    return subCategories(db, QStringLiteral("0"));
}

Outcome<std::vector<CategoryChoice>> subCategories(Database& db, const QString& topCode)
{
    return readRows<CategoryChoice>(
        db, QStringLiteral("SELECT %1 FROM CLJBXXB WHERE SJBH = ? ORDER BY codetree(CLBH)").arg(categoryChoiceRow.columns()),
        {topCode}, [](const Row& r) { return categoryChoiceRow.read(r); });
}

Outcome<std::vector<QString>> closeDates(Database& db)
{
    std::vector<QString> dates;
    return guarded<std::vector<QString>>([&] {
        QSqlQuery q = db.exec(QStringLiteral("SELECT YJSJ FROM YJSJB GROUP BY YJSJ ORDER BY YJSJ"));
        while (q.next())
            dates.push_back(dateText(dateFromColumn(q.value(QStringLiteral("YJSJ")))));
        return Outcome<std::vector<QString>>::success({}, std::move(dates));
    });
}

namespace reportsql {

void exec(Database& db, const QString& sql, const QVariantMap& values)
{
    QSqlQuery q = db.prepare(sql);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString name = QLatin1Char(':') + it.key();
        static QRegularExpression word(QStringLiteral("\\w"));
        // Bind only the names the statement holds: the driver counts every bound value.
        qsizetype at = sql.indexOf(name);
        bool present = false;
        while (at >= 0 && !present) {
            const qsizetype after = at + name.size();
            present = after >= sql.size() || !word.match(sql.mid(after, 1)).hasMatch();
            at = sql.indexOf(name, after);
        }
        if (present)
            q.bindValue(name, it.value());
    }
    if (!q.exec())
        throw databaseFailure(q.lastError(), sql);
}

QString unitList() { return QStringLiteral("SELECT %1 FROM LLDW ORDER BY val(BH)").arg(unitChoiceRow.columns()); }

QString issueTakes() { return QStringLiteral("XJXCSJB X JOIN LLD L ON L.ID = X.CKID"); }

QString issueTakesWithLayers()
{
    return issueTakes() + QStringLiteral(" LEFT JOIN RKD LR ON LR.ID = X.RKID LEFT JOIN ZWCSH LZ ON LZ.ID = X.CSHID");
}

QString layerPrice() { return QStringLiteral("CASE WHEN LR.ID IS NOT NULL THEN LR.SJDJ ELSE LZ.KCDJ END"); }

// The stored take value wins when it is not NULL; otherwise the value is quantity times the given
// layer price, e.g. 4 × 2.5 = 10.
QString takeValue(const QString& price) { return QStringLiteral("COALESCE(X.CKJE, X.CKSL * (%1))").arg(price); }

} // namespace reportsql

} // namespace morvane
