/*
 * Describes each of the six voucher condition windows as a constant VoucherSearchKind, which the
 * window class reads to make its boxes and captions, place them, and choose how its material
 * picker and look-up behave. Each accessor builds its kind on its first call as a function-local
 * static and returns that same object afterwards, so a reference to it stays valid for the rest of
 * the program. Receipts and returns carry no placement and are laid out in a grid. The other four
 * use the three twip placements defined here, and the two unit-return kinds also share their
 * condition boxes through unitBoxes.
 */
#include "search/VoucherSearchKind.h"

namespace morvane {

namespace {
using C = ConditionBox::Control;

// The object name is taken as Latin-1 and the caption as UTF-8, so the Chinese captions here reach
// the window intact; shown defaults to true, so only a box passed false starts hidden, together
// with its caption.
ConditionBox box(const char* name, C control, int label, const char* caption, bool shown = true)
{
    return {QString::fromLatin1(name), control, label, QString::fromUtf8(caption), shown};
}

// Serves as both caption and help topic for most kinds; postedIssues has a caption of its own, and
// issueVouchers has no help topic.
const QString kSearch = QStringLiteral("条件查询");

// The issue voucher list's conditions and the direct in-out search share one placement; the
// direct in-out window's condition boxes start further right.
constexpr TwipPlacement kIssuePlacement{.frameHeight = 660,
                                        .dateTop = 240,
                                        .fromDate = {240, 0, 1140, 1800},
                                        .toDate = {3360, 0, 4260, 1800},
                                        .conditions = {120, 0, 1200, 1980},
                                        .material = {3360, 0, 4260, 1980},
                                        .firstTop = 900,
                                        .rowStep = 420,
                                        .labelDown = 60,
                                        .labelHeight = 0,
                                        .searchLeft = 3600,
                                        .closeLeft = 5040,
                                        .buttonWidth = 1200};
// A copy of the issue placement with only the condition column changed: the box starts at 1320
// instead of 1200 twips and is 1860 wide instead of 1980, so it still ends at 3180. It is built at
// compile time from kIssuePlacement, which must therefore be defined above it.
constexpr TwipPlacement kDirectPlacement = [] {
    TwipPlacement p = kIssuePlacement;
    p.conditions = {120, 0, 1320, 1860};
    return p;
}();
// Gives captions a fixed height of 270 twips, where the issue placement's 0 lets them size
// themselves, and puts them 30 twips below their box's top instead of 60.
constexpr TwipPlacement kUnitPlacement{.frameHeight = 700,
                                       .dateTop = 300,
                                       .fromDate = {240, 900, 1200, 1800},
                                       .toDate = {3360, 900, 4320, 1800},
                                       .conditions = {120, 1200, 1320, 1900},
                                       .material = {3400, 900, 4320, 1900},
                                       .firstTop = 900,
                                       .rowStep = 390,
                                       .labelDown = 30,
                                       .labelHeight = 270,
                                       .searchLeft = 3700,
                                       .closeLeft = 5100,
                                       .buttonWidth = 1185};

// The two unit-return lists' conditions: the unit by its code with its name beside it.
std::vector<ConditionBox> unitBoxes(const char* nameCaption, bool partAndBuilding)
{
    // Captions run from 1 to 5 with tab order 1, 4, 3, 5, 2, which leaves 6 to 8 for the material.
    // With partAndBuilding false, the part and building boxes (captions 4 and 5) are still made
    // but hidden. Rows are placed by caption number, so their rows stay empty instead of closing
    // up.
    return {box("ComboBox1_0", C::EditableList, 1, "耗料单位编号"),
            box("ComboBox1_1", C::EditableList, 4, "施工部位", partAndBuilding),
            box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
            box("ComboBox1_3", C::EditableList, 5, "栋/楼号", partAndBuilding),
            box("TextBox1", C::ReadOnlyText, 2, nameCaption)};
}
} // namespace

// The greyed code box (caption 1) is filled from the supplier name list (caption 2), so the user
// never types a code. With no placement, the grid puts each box on the row of its caption number
// and the material on rows 6 to 8.
const VoucherSearchKind& VoucherSearchKind::receipts()
{
    // The supplier chosen by name; its code shows beside it.
    static const VoucherSearchKind k{.windowName = QStringLiteral("FrmDjcx"),
                                     .caption = kSearch,
                                     .helpTopic = kSearch,
                                     .vouchers = Vouchers::Receipts,
                                     .dateFrameName = QStringLiteral("Frame2"),
                                     .boxes = {box("TextBox1", C::DisabledText, 1, "供应商编号"),
                                               box("ComboBox1_0", C::EditableList, 2, "供应商名称"),
                                               box("ComboBox1_1", C::EditableList, 4, "发票编号"),
                                               box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
                                               box("ComboBox1_3", C::EditableList, 5, "支 票 号")},
                                     .materialLabel = 6,
                                     .materialNames = C::DisabledText,
                                     .pickerStaysOpen = false,
                                     .quietLookUp = false,
                                     .placement = nullptr,
                                     .widthTwips = 6825,
                                     .heightTwips = 4050};
    return k;
}

// Uses the same box names as the receipt kind, so SupplierVoucherSearch finds all five boxes in
// both windows. The cheque box is made but hidden rather than left out, which keeps ComboBox1_3
// findable by name.
const VoucherSearchKind& VoucherSearchKind::returns()
{
    // The supplier chosen by code, its name beside it; no cheque.
    static const VoucherSearchKind k{.windowName = QStringLiteral("FrmThdcx"),
                                     .caption = kSearch,
                                     .helpTopic = kSearch,
                                     .vouchers = Vouchers::Returns,
                                     .dateFrameName = QStringLiteral("Frame2"),
                                     .boxes = {box("TextBox1", C::DisabledText, 2, "供应商名称"),
                                               box("ComboBox1_0", C::EditableList, 1, "供应商编号"),
                                               box("ComboBox1_1", C::EditableList, 4, "发票编号"),
                                               box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
                                               box("ComboBox1_3", C::EditableList, 5, "支 票 号", false)},
                                     .materialLabel = 6,
                                     .materialNames = C::DisabledText,
                                     .pickerStaysOpen = false,
                                     .quietLookUp = false,
                                     .placement = nullptr,
                                     .widthTwips = 6795,
                                     .heightTwips = 4005};
    return k;
}

// Captions start at 0 here, so with the direct placement the supplier code sits at 900 twips, its
// name list at 1320, the unit code at 1740 and the unit name at 2160. The material's rows sit on
// the right at 900, 1320 and 1740. The supplier name is a plain list that takes no typing, while
// the unit name list completes typed text.
const VoucherSearchKind& VoucherSearchKind::directInOut()
{
    // Supplier and unit each by code, or by name through the list beside it.
    static const VoucherSearchKind k{.windowName = QStringLiteral("FrmZjzccx"),
                                     .caption = kSearch,
                                     .helpTopic = kSearch,
                                     .vouchers = Vouchers::DirectInOut,
                                     .dateFrameName = QStringLiteral("Frame1"),
                                     .boxes = {box("TextBox1_0", C::Text, 0, "供应商编号"),
                                               box("TextBox1_1", C::Text, 2, "耗料单位编号"),
                                               box("ComboBox1_0", C::List, 1, "供应商名称"),
                                               box("ComboBox2", C::EditableList, 3, "耗料单位名称")},
                                     .materialLabel = 4,
                                     .materialNames = C::ReadOnlyText,
                                     .pickerStaysOpen = false,
                                     .quietLookUp = false,
                                     .placement = &kDirectPlacement,
                                     .widthTwips = 6840,
                                     .heightTwips = 4125};
    return k;
}

// The first caption is 1, so rows count from it: the building box (caption 5) lands at 900 + 4 ×
// 420 = 2580 twips.
const VoucherSearchKind& VoucherSearchKind::issueVouchers()
{
    // The unit chosen by name, its code beside it; the window has no help topic of its own.
    static const VoucherSearchKind k{.windowName = QStringLiteral("FrmLLpdcx"),
                                     .caption = kSearch,
                                     .helpTopic = QString(),
                                     .vouchers = Vouchers::IssueVouchers,
                                     .dateFrameName = QStringLiteral("Frame2"),
                                     .boxes = {box("ComboBox1_0", C::EditableList, 1, "单位名称"),
                                               box("ComboBox1_1", C::EditableList, 4, "施工部位"),
                                               box("ComboBox1_2", C::EditableList, 3, "原始单据号"),
                                               box("ComboBox1_3", C::EditableList, 5, "栋/楼号"),
                                               box("TextBox1", C::ReadOnlyText, 2, "单位编号")},
                                     .materialLabel = 6,
                                     .materialNames = C::ReadOnlyText,
                                     .pickerStaysOpen = false,
                                     .quietLookUp = false,
                                     .placement = &kIssuePlacement,
                                     .widthTwips = 6825,
                                     .heightTwips = 4050};
    return k;
}

// Uses its own caption instead of kSearch. Its failed material look-ups pass silently, because
// quietLookUp makes lookUpMaterial return without reporting.
const VoucherSearchKind& VoucherSearchKind::postedIssues()
{
    static const VoucherSearchKind k{.windowName = QStringLiteral("FLLCKCX"),
                                     .caption = QStringLiteral("单据查询"),
                                     .helpTopic = kSearch,
                                     .vouchers = Vouchers::PostedIssues,
                                     .dateFrameName = QStringLiteral("Frame2"),
                                     .boxes = unitBoxes("耗料单位名称", true),
                                     .materialLabel = 6,
                                     .materialNames = C::ReadOnlyText,
                                     .pickerStaysOpen = false,
                                     .quietLookUp = true,
                                     .placement = &kUnitPlacement,
                                     .widthTwips = 6795,
                                     .heightTwips = 4005};
    return k;
}

// Of the six kinds, only this one keeps the material picker open after a pick. Like postedIssues,
// its failed look-ups are silent, and it uses the same unit placement.
const VoucherSearchKind& VoucherSearchKind::unitReturns()
{
    // Returns have no construction part or building.
    static const VoucherSearchKind k{.windowName = QStringLiteral("Fllthcx"),
                                     .caption = kSearch,
                                     .helpTopic = kSearch,
                                     .vouchers = Vouchers::UnitReturns,
                                     .dateFrameName = QStringLiteral("Frame2"),
                                     .boxes = unitBoxes("领料单位名称", false),
                                     .materialLabel = 6,
                                     .materialNames = C::ReadOnlyText,
                                     .pickerStaysOpen = true,
                                     .quietLookUp = true,
                                     .placement = &kUnitPlacement,
                                     .widthTwips = 6795,
                                     .heightTwips = 4005};
    return k;
}

} // namespace morvane
