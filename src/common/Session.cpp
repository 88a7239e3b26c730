/*
 * Builds the program-wide session state and fills its number patterns and voucher captions from
 * the data folder's settings files; both rounding helpers go through roundTo with whichever
 * pattern was last loaded.
 */
#include "common/Session.h"

#include "common/NumberFormat.h"
#include "common/SettingsFiles.h"

namespace morvane {

// Captions start at their defaults, so a session that never loads its settings still has all ten.
Session::Session(const QString& dataDir, const Clock& c)
    : paths(dataDir), clock(c), VoucherCaptions(SettingsFiles::defaultVoucherCaptions())
{
}

void Session::loadFormatsAndCaptions()
{
    QtyFormat = SettingsFiles::readPattern(paths.root(), QString::fromLatin1(SettingsFiles::QuantityPattern));
    MoneyFormat = SettingsFiles::readPattern(paths.root(), QString::fromLatin1(SettingsFiles::MoneyPattern));
    VoucherCaptions = SettingsFiles::readVoucherCaptions(paths.root());
}

double Session::roundMoney(double value) const { return roundTo(value, MoneyFormat); }
double Session::roundQty(double value) const { return roundTo(value, QtyFormat); }

} // namespace morvane
