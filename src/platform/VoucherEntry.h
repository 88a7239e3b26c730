#pragma once
#include "ledger/Kinds.h"

#include <QtGlobal>

namespace morvane {

// An entry window that shows a stored voucher. Lists, searches and drill-downs hand it the
// voucher by its system number and kind; the window reads the voucher itself, so nothing is
// written into another window's controls.
class VoucherEntryWindow {
public:
    virtual ~VoucherEntryWindow() = default;
    // Shows the voucher in browse mode. mayChange false keeps modify and delete shut whatever the
    // voucher's state; with true they open only while the voucher is not posted.
    virtual void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) = 0;
    // Shown by a reversal for entering the corrected voucher: until it closes, the window saves
    // under the reversal's right as well as its own.
    virtual void openedForReentry() {}
};

} // namespace morvane

namespace morvane {

// A window that lists by a kind chosen in its kind list (the posting windows): an opener
// selects the entry, which lists that kind.
class KindListWindow {
public:
    virtual ~KindListWindow() = default;
    virtual void selectKindEntry(int index) = 0;
};

} // namespace morvane
