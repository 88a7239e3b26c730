#pragma once
#include <ostream>
#include <type_traits>

namespace morvane {

// Who opened a pick list. A caller sets its value in the session before it shows the list;
// the list routes the pick by it. The numbers are the callers' codes of old, kept so that
// routes, tests and the windows to come speak of the same callers.
enum class MaterialCaller {
    None = 0,
    OpeningBalances = 1,       // FrmZwcsh
    PurchaseReceipt = 2,       // FrmCgrkd
    ReceiptSearch = 3,         // FrmDjcx
    TransferReceipt = 4,       // FrmDbrkd
    ClientSuppliedReceipt = 5, // FrmJgrkd
    ProvisionalReceipt = 6,    // FrmZgrkd
    DirectInOut = 7,           // FrmZjzc
    DirectInOutSearch = 8,     // FrmZjzccx
    AccountQuery = 9,          // FormTJCXCT
    ReturnSearch = 10,         // FrmThdcx
    Rental = 11,               // Forzl
    IssueVoucherSearch = 13,   // FrmLLpdcx
    Plan = 14,                 // FJHTXD
    ValueAdjustment = 15,      // FDZ
    UnitReturnSearch = 100,    // Fllthcx
    IssueQuery = 101,          // FLLCKCX
};

enum class StockCaller {
    None = 0,
    IssueEntry = 1,    // FormLLDTX
    MaterialQuery = 2, // FormCLXZ
};

enum class UnitSelector {
    None = 0,
    IssueEntry = 1,          // FormLLDTX
    AccountQuerySupplier = 2, // FormTJCXCT, its supplier condition
    AccountQueryUnit = 3,    // FormTJCXCT, its unit condition
    DirectInOut = 10,        // FrmZjzc
};

enum class SupplierSelector {
    None = 0,
    PurchaseReceipt = 1,       // FrmCgrkd
    TransferReceipt = 2,       // FrmDbrkd
    ClientSuppliedReceipt = 3, // FrmJgrkd
    ProvisionalReceipt = 4,    // FrmZgrkd
    DirectInOut = 10,          // FrmZjzc
};

// Written as their numbers in logs and test messages.
template <class Caller>
    requires std::is_same_v<Caller, MaterialCaller> || std::is_same_v<Caller, StockCaller> ||
             std::is_same_v<Caller, UnitSelector> || std::is_same_v<Caller, SupplierSelector>
std::ostream& operator<<(std::ostream& out, Caller caller)
{
    return out << static_cast<int>(caller);
}

} // namespace morvane
