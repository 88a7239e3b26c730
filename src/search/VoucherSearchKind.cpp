#include "search/VoucherSearchKind.h"

namespace morvane {

namespace {
using C = ConditionBox::Control;

ConditionBox box(const char* name, C control, int label, const char* caption, bool shown = true)
{
    return {QString::fromLatin1(name), control, label, QString::fromUtf8(caption), shown};
}

const QString kSearch = QStringLiteral("条件查询");

// The issue voucher list's conditions and the direct in-out search share one placement; the
// direct in-out window's condition boxes start further right.
constexpr TwipPlacement kIssuePlacement{660,  240, {240, 0, 1140, 1800}, {3360, 0, 4260, 1800}, {120, 0, 1200, 1980},
                                        {3360, 0, 4260, 1980}, 900, 420, 60, 0, 3600, 5040, 1200};
constexpr TwipPlacement kDirectPlacement{660,  240, {240, 0, 1140, 1800}, {3360, 0, 4260, 1800}, {120, 0, 1320, 1860},
                                         {3360, 0, 4260, 1980}, 900, 420, 60, 0, 3600, 5040, 1200};
constexpr TwipPlacement kUnitPlacement{700,  300, {240, 900, 1200, 1800}, {3360, 900, 4320, 1800}, {120, 1200, 1320, 1900},
                                       {3400, 900, 4320, 1900}, 900, 390, 30, 270, 3700, 5100, 1185};

// The two unit-return lists' conditions: the unit by its code with its name beside it.
std::vector<ConditionBox> unitBoxes(const char* nameCaption, bool partAndBuilding)
{
    return {box("ComboBox1_0", C::EditableList, 1, "耗料单位编号"),
            box("ComboBox1_1", C::EditableList, 4, "施工部位", partAndBuilding),
            box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
            box("ComboBox1_3", C::EditableList, 5, "栋/楼号", partAndBuilding),
            box("TextBox1", C::ReadOnlyText, 2, nameCaption)};
}
} // namespace

const VoucherSearchKind& VoucherSearchKind::receipts()
{
    // The supplier chosen by name; its code shows beside it.
    static const VoucherSearchKind k{QStringLiteral("FrmDjcx"), kSearch, kSearch, Vouchers::Receipts, QStringLiteral("Frame2"),
                                     {box("TextBox1", C::DisabledText, 1, "供应商编号"),
                                      box("ComboBox1_0", C::EditableList, 2, "供应商名称"),
                                      box("ComboBox1_1", C::EditableList, 4, "发票编号"),
                                      box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
                                      box("ComboBox1_3", C::EditableList, 5, "支 票 号")},
                                     6, C::DisabledText, MaterialCaller::ReceiptSearch, false, nullptr, 6825, 4050};
    return k;
}

const VoucherSearchKind& VoucherSearchKind::returns()
{
    // The supplier chosen by code; no cheque.
    static const VoucherSearchKind k{QStringLiteral("FrmThdcx"), kSearch, kSearch, Vouchers::Returns, QStringLiteral("Frame2"),
                                     {box("TextBox1", C::DisabledText, 2, "供应商名称"),
                                      box("ComboBox1_0", C::EditableList, 1, "供应商编号"),
                                      box("ComboBox1_1", C::EditableList, 4, "发票编号"),
                                      box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
                                      box("ComboBox1_3", C::EditableList, 5, "支 票 号", false)},
                                     6, C::DisabledText, MaterialCaller::ReturnSearch, false, nullptr, 6795, 4005};
    return k;
}

const VoucherSearchKind& VoucherSearchKind::directInOut()
{
    // Supplier and unit each by code, or by name through the list beside it.
    static const VoucherSearchKind k{QStringLiteral("FrmZjzccx"), kSearch, kSearch, Vouchers::DirectInOut, QStringLiteral("Frame1"),
                                     {box("TextBox1_0", C::Text, 0, "供应商编号"),
                                      box("TextBox1_1", C::Text, 2, "耗料单位编号"),
                                      box("ComboBox1_0", C::List, 1, "供应商名称"),
                                      box("ComboBox2", C::EditableList, 3, "耗料单位名称")},
                                     4, C::ReadOnlyText, MaterialCaller::DirectInOutSearch, false, &kDirectPlacement, 6840, 4125};
    return k;
}

const VoucherSearchKind& VoucherSearchKind::issueVouchers()
{
    // The unit chosen by name; its code shows beside it.
    static const VoucherSearchKind k{QStringLiteral("FrmLLpdcx"), kSearch, QString(), Vouchers::IssueVouchers, QStringLiteral("Frame2"),
                                     {box("ComboBox1_0", C::EditableList, 1, "单位名称"),
                                      box("ComboBox1_1", C::EditableList, 4, "施工部位"),
                                      box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
                                      box("ComboBox1_3", C::EditableList, 5, "栋/楼号"),
                                      box("TextBox1", C::ReadOnlyText, 2, "单位编号")},
                                     6, C::ReadOnlyText, MaterialCaller::IssueVoucherSearch, false, &kIssuePlacement, 6825, 4050};
    return k;
}

const VoucherSearchKind& VoucherSearchKind::postedIssues()
{
    static const VoucherSearchKind k{QStringLiteral("FLLCKCX"), QStringLiteral("单据查询"), kSearch, Vouchers::PostedIssues,
                                     QStringLiteral("Frame2"), unitBoxes("耗料单位名称", true), 6, C::ReadOnlyText,
                                     MaterialCaller::IssueQuery, true, &kUnitPlacement, 6795, 4005};
    return k;
}

const VoucherSearchKind& VoucherSearchKind::unitReturns()
{
    // Returns have no construction part or building.
    static const VoucherSearchKind k{QStringLiteral("Fllthcx"), kSearch, kSearch, Vouchers::UnitReturns, QStringLiteral("Frame2"),
                                     unitBoxes("领料单位名称", false), 6, C::ReadOnlyText, MaterialCaller::UnitReturnSearch, true,
                                     &kUnitPlacement, 6795, 4005};
    return k;
}

} // namespace morvane
