/*
 * Registers the two result lists under typed window keys and the two condition windows by name,
 * and opens windows through those keys. Each factory builds its window with the voucher kind taken
 * from the window arguments.
 */
#include "search/Register.h"

#include "search/FrmDjcxjg.h"
#include "search/FrmDjcxth.h"
#include "search/VoucherSearchWindow.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
const WindowKey<FrmDjcxjg> kFrmDjcxjg("FrmDjcxjg");
const WindowKey<FrmDjcxth> kFrmDjcxth("FrmDjcxth");
} // namespace

void registerSearch(Shell& shell)
{
    // Reached from no menu: the entry windows' query commands open the list through showList.
    kFrmDjcxjg.registerIn(shell, [](Shell& s, const WindowArgs& a) { return new FrmDjcxjg(s, a.voucherKind); });
    kFrmDjcxth.registerIn(shell, [](Shell& s, const WindowArgs& a) { return new FrmDjcxth(s, a.voucherKind); });
    // The condition windows, opened by the lists' 查询.
    shell.registerWindow(QStringLiteral("FrmDjcx"), [](Shell& s, const WindowArgs& a) { return new FrmDjcx(s, a.voucherKind); });
    shell.registerWindow(QStringLiteral("FrmThdcx"), [](Shell& s, const WindowArgs& a) { return new FrmThdcx(s, a.voucherKind); });
}

FrmDjcxjg* openFrmDjcxjg(Shell& shell, std::optional<ledger::Kind> voucherKind)
{
    return kFrmDjcxjg.open(shell, WindowArgs::ofVoucherKind(voucherKind));
}

FrmDjcxth* openFrmDjcxth(Shell& shell, std::optional<ledger::Kind> voucherKind)
{
    return kFrmDjcxth.open(shell, WindowArgs::ofVoucherKind(voucherKind));
}

ReturnFromReceiptWindow* openReturnFromReceipt(Shell& shell, ledger::Kind returnKind)
{
    // A return kind with no entry window yields null before any key is built, so the receipt
    // list's choice then does nothing.
    if (!shell.hasVoucherWindow(returnKind))
        return nullptr;
    // The window is found by the name the shell holds for the kind and is opened as a
    // ReturnFromReceiptWindow.
    return WindowKey<ReturnFromReceiptWindow>(shell.voucherWindowName(returnKind)).open(shell);
}

} // namespace morvane
