#pragma once
#include "ledger/Kinds.h"
#include "platform/FlexGrid.h"
#include "platform/WorkWindow.h"

#include <QString>
#include <optional>
#include <vector>

class QPushButton;

namespace morvane {

class Shell;

// What the voucher result lists share: one row per voucher filled by the window that opened the
// list, keyed by its system number; a double-click or 确定 chooses the current row and the list
// closes; 查询 goes back to the list's condition window once that is part of the program. The
// list itself reads nothing from the database.
class VoucherList : public WorkWindow {
    Q_OBJECT
public:
    void clearRows(); // header row only
    // What a double-click and 确定 do.
    void choose();
    // The voucher kind the list was last opened with; a choice goes to that kind's window.
    std::optional<ledger::Kind> voucherKind() const { return voucherKind_; }
    // Shown again for a voucher kind, the list routes its choices to that kind.
    void reopened(const WindowArgs& args) override;

    FlexGrid* MFG;
    QPushButton* Command1[2]; // 确定, 退出
    QPushButton* Command2;    // 查询

protected:
    VoucherList(Shell& shell, const QString& name, const QString& caption, const QString& conditionWindow,
                const std::vector<GridColumn>& columns, int widthTwips, int heightTwips,
                std::optional<ledger::Kind> voucherKind = {});
    // Acts on the chosen row under the kind of the window that last opened the list.
    virtual void chosen(int row, std::optional<ledger::Kind> voucherKind) = 0;
    // Called from chosen(): the choice came to nothing and the list stays open.
    void stayOpen() { staysOpen_ = true; }
    // Whether 查询 closes the list before the conditions open (the receipt list does; the
    // return list stays open and is refilled from there).
    void setClosesOnSearch(bool closes) { closesOnSearch_ = closes; }
    // 查询: opens the list's condition window (closing the list first when it does so).
    virtual void openConditions();
    // 查询 has just opened the condition window; a list that lists for an opener of its own
    // hands the condition window what it needs.
    virtual void conditionsOpened(QWidget* /*conditions*/) {}
    // A row added below those listed.
    void addListed(const GridRow& row) { MFG->addRow(row.cells, row.key); }
    // Rows added below those listed, each made by toGrid(row).
    template <class Row, class ToGrid>
    void addListed(const std::vector<Row>& rows, ToGrid toGrid)
    {
        std::vector<GridRow> out;
        out.reserve(rows.size());
        for (const Row& row : rows)
            out.push_back(toGrid(row));
        MFG->addRows(out);
    }

    // What 查询 opens the condition window with: the list's voucher kind.
    virtual WindowArgs conditionArgs() const { return WindowArgs::ofVoucherKind(voucherKind_); }

    Shell& shell_;

private:
    QString conditionWindow_;
    std::optional<ledger::Kind> voucherKind_;
    bool closesOnSearch_ = true;
    bool staysOpen_ = false;
};

} // namespace morvane
