#pragma once
#include <ostream>
#include <type_traits>

namespace morvane {

// The callers' codes of old for the material and supplier pick lists. The lists no longer read
// them (a caller opens a list with itself and its hand-over, see registers/Pickers.h); the
// window kinds of receipts and searches still name their caller by them.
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
    requires std::is_same_v<Caller, MaterialCaller> || std::is_same_v<Caller, SupplierSelector>
std::ostream& operator<<(std::ostream& out, Caller caller)
{
    return out << static_cast<int>(caller);
}

} // namespace morvane
