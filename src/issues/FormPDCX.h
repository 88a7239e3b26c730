#pragma once
#include "issues/IssueBook.h"
#include "search/VoucherList.h"

#include <vector>

namespace morvane {

class Shell;

// The issue voucher list: one row per voucher of one issue kind, filled by the window that
// opened it (the entry window's month list, or the condition window's search). Choosing a row
// shows the voucher in the entry window of the list's kind; 查询 opens the conditions beside it.
class FormPDCX : public VoucherList {
    Q_OBJECT
public:
    explicit FormPDCX(Shell& shell);

    // Opens the list (or brings it to the front) for a kind; null without a main window.
    static FormPDCX* showList(Shell& shell, int issueKind);

    int issueKind() const { return issueKind_; }
    // The kind the rows are of; the unit column's heading follows it.
    void setIssueKind(int issueKind);
    // Replaces the rows, numbered from 1.
    void setRows(const std::vector<IssueListLine>& lines);

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;
    void openConditions() override;

private:
    int issueKind_ = 1;
};

} // namespace morvane
