#pragma once
#include "common/Outcome.h"
#include "ledger/MaterialLine.h"
#include "platform/FlexGrid.h"
#include "platform/WorkWindow.h"

#include <vector>

class QFrame;

namespace morvane {

class Shell;

// The base of the posting and reversal windows: the vouchers MFGT, keyed by system number, above
// the lines MFGM of the voucher clicked, keyed by line ID. Each window gives its own columns,
// statements and captions; the base fills the two lists from what the books answer and tells
// their failures under the name of what is listed ("入库单", "出库单").
class PostingListWindow : public WorkWindow {
    Q_OBJECT
public:
    FlexGrid* MFGT = nullptr; // vouchers, keyed by system number
    FlexGrid* MFGM = nullptr; // lines, keyed by line ID

    // The question before any posting.
    static QString postQuestion() { return QStringLiteral("一旦记帐，将不可修改数据只可查看，您确定要记帐吗？"); }

protected:
    PostingListWindow(Shell& shell, const QString& objectName, const QString& caption, const QString& helpTopic,
                      QString what);

    // The two grids, each in its frame, with their columns. inListOrder: a header click does not
    // sort them, since posting all goes through the list in the order the book gave.
    void makeLists(QWidget* voucherFrame, QWidget* lineFrame, const std::vector<GridColumn>& voucherColumns,
                   const std::vector<GridColumn>& lineColumns, bool inListOrder);

    // MFGT lists the vouchers, each row made by cells(voucher); a failure is told and the list
    // stays empty.
    template <class Voucher, class Cells>
    bool listVouchers(const Outcome<std::vector<Voucher>>& vouchers, Cells cells)
    {
        return fill(MFGT, vouchers, QStringLiteral("无法列出："), cells, [](const Voucher& v) { return v.systemNumber; });
    }
    // MFGM lists the lines of the voucher clicked, each row made by cells(line).
    template <class Line, class Cells>
    bool listLines(const Outcome<std::vector<Line>>& lines, Cells cells)
    {
        return fill(MFGM, lines, QStringLiteral("明细无法读取："), cells, [](const Line& l) { return l.id; });
    }

    // A panel Frame2_<index> holding one of the lists, as the receipt windows lay them out.
    static QFrame* listPanel(QWidget* parent, int index, QWidget* list);

    // The system numbers of every voucher listed, in the list's order.
    std::vector<qint64> listedVouchers() const;
    // Takes a posted, deleted or reversed line out of MFGM; true when it was the voucher's last,
    // MFGM then empty.
    bool takeOutLine(int row);
    // The posting question answered yes.
    bool postingConfirmed();
    // The entry window of a voucher kind, shown for the reversed voucher to be entered anew.
    void openForReentry(const QString& entryWindow);

    Shell& shell_;
    const QString what_;

private:
    template <class Row, class Cells, class Key>
    bool fill(FlexGrid* grid, const Outcome<std::vector<Row>>& rows, const QString& failure, Cells& cells, Key key)
    {
        grid->clearRows();
        if (!rows.done()) {
            report(what_ + failure, rows.message);
            return false;
        }
        for (const Row& r : rows.detail)
            grid->addRow(cells(r), key(r));
        return true;
    }
};

// The receipt lists of the receipt posting and reversal windows: the vouchers' columns, the
// lines' columns and the cells of a line.
std::vector<GridColumn> receiptVoucherColumns();
std::vector<GridColumn> receiptLineColumns();
QStringList receiptLineCells(qint64 id, const MaterialLine& m, const QString& money, const QString& qty);
// The cells a line of the receipt side (receipts, returns to suppliers) opens with: a blank, the
// line ID and the planned-price flag, hidden, then the material's code, name, specification, unit.
QStringList receiptSideLineCells(qint64 id, const MaterialLine& m);

} // namespace morvane
