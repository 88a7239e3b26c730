#pragma once
#include "issues/UnitReturnBook.h"
#include "search/VoucherList.h"

#include <vector>

namespace morvane {

class Shell;

// The posted issue vouchers of one issue kind, from which a return is started: choosing one
// hands it to the return window of that kind. 查询 opens FLLCKCX for the same kind.
class FrmCkdcx : public VoucherList {
    Q_OBJECT
public:
    // The list's columns; the system and unit numbers are kept but not shown.
    enum Column { VoucherNumber, UnitName, Date, Site, Building, SystemNumber, UnitCode, ColumnCount };

    explicit FrmCkdcx(Shell& shell);

    // Opens the list for a kind; an open list of that kind comes to the front as it stands,
    // one of the other kind lists this one's vouchers instead. Null without a main window.
    static FrmCkdcx* showFor(Shell& shell, int issueKind);
    int issueKind() const { return kind_; }

    void setRows(const std::vector<PostedIssueRow>& rows);
    PostedIssueRow rowAt(int row) const;

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;
    void conditionsOpened(QWidget* conditions) override;
    WindowArgs conditionArgs() const override { return WindowArgs::ofKind(kind_); }

private:
    void useKind(int issueKind);
    int kind_ = 0;
};

// The stored returns of one issue kind: choosing one shows it in the return window of that
// kind. 查询 opens Fllthcx for the same kind.
class FrmCktkcx : public VoucherList {
    Q_OBJECT
public:
    // The list's columns; the issue voucher's number is kept but not shown.
    enum Column { IssueNumber, SystemNumber, VoucherNumber, Date, UnitCode, UnitName, Posted, ColumnCount };

    explicit FrmCktkcx(Shell& shell);

    // Opens the list for a kind and lists the kind's returns of the current month.
    static FrmCktkcx* showFor(Shell& shell, int issueKind);
    int issueKind() const { return kind_; }

    void setRows(const std::vector<UnitReturnListRow>& rows);
    UnitReturnListRow rowAt(int row) const;

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;
    void conditionsOpened(QWidget* conditions) override;
    WindowArgs conditionArgs() const override { return WindowArgs::ofKind(kind_); }

private:
    int kind_ = 0;
};

} // namespace morvane
