#pragma once

#include <QString>
#include <vector>

namespace morvane {

// One condition box of a condition window and the caption beside it.
struct ConditionBox {
    enum class Control {
        Text,         // a line edit the user types into
        ReadOnlyText, // a line edit that shows what a choice looks up
        DisabledText, // the same, greyed
        List,         // a drop-down list to choose from
        EditableList, // a drop-down that completes typed text; the text need not be listed
    };
    QString name;      // the object name, as tests and the help find it
    Control control;
    int label;         // Label1(label) carries the caption
    QString caption;
    bool shown = true; // a hidden box takes its caption with it
};

// Where the controls of a window laid out in twips go. A column places a caption and its box
// side by side; a caption width of 0 lets the caption take its own size.
struct TwipColumn {
    int labelLeft, labelWidth;
    int boxLeft, boxWidth;
};
struct TwipPlacement {
    int frameHeight;            // the date frame at (120, 60, 6480, frameHeight)
    int dateTop;                // the dates' row inside the frame
    TwipColumn fromDate, toDate;
    TwipColumn conditions;      // the condition boxes, by caption number from the first
    TwipColumn material;        // the material's code, name and specification
    int firstTop, rowStep;      // the rows of both columns; the picker button beside the first material row
    int labelDown, labelHeight; // a caption sits this far below its box's top; 0 height: its own
    int searchLeft, closeLeft, buttonWidth; // 查询 and 退出 on the bottom row
};

// What one condition window (条件查询) is: its name, caption and help topic, its boxes with
// their captions, where they go, which picker caller fills its material, and which vouchers it
// searches. The window's own class fills its lists and runs its search from its own book.
struct VoucherSearchKind {
    enum class Vouchers { Receipts, Returns, DirectInOut, IssueVouchers, PostedIssues, UnitReturns };
    QString windowName;
    QString caption;
    QString helpTopic;     // empty: the window has none of its own
    Vouchers vouchers;
    QString dateFrameName; // the group box round the two dates
    // In the order the user tabs through them; their captions number from the first box's.
    std::vector<ConditionBox> boxes;
    // Label1(materialLabel) to (materialLabel + 2) caption the material's code, name and specification.
    int materialLabel;
    ConditionBox::Control materialNames; // how the name and specification boxes refuse typing
    bool pickerStaysOpen;                // the material list stays open after a pick
    bool quietLookUp;                    // a failed material look-up passes without a message
    const TwipPlacement* placement;      // null: the boxes in a grid, the dates beside them
    int widthTwips, heightTwips;

    static const VoucherSearchKind& receipts();      // FrmDjcx
    static const VoucherSearchKind& returns();       // FrmThdcx
    static const VoucherSearchKind& directInOut();   // FrmZjzccx
    static const VoucherSearchKind& issueVouchers(); // FrmLLpdcx
    static const VoucherSearchKind& postedIssues();  // FLLCKCX
    static const VoucherSearchKind& unitReturns();   // Fllthcx
};

} // namespace morvane
