#pragma once
#include "posting/PostingBook.h"
#include "posting/PostingListWindow.h"

#include <QSize>
#include <functional>
#include <vector>

class QGroupBox;
class QPushButton;

namespace morvane {

class Session;
class Shell;

// What the issue and unit-return posting windows do differently; everything else is one design.
struct IssuePostingKind {
    QString windowName;                        // "FormLLDDZ"
    QString requisitionCaption, transferCaption; // the caption by the issue kind at opening
    QString helpTopic;
    QSize sizeTwips;
    QString listFrameCaption, lineFrameCaption; // empty: that grid lies in the outer frame
    QString outerFrameCaption;
    std::vector<GridColumn> voucherColumns;
    std::function<std::vector<GridColumn>(const Session&)> lineColumns;
    QString what; // what the failures name

    std::function<Outcome<std::vector<UnpostedVoucher>>(PostingBook&, const QString& issueKind)> list;
    std::function<QStringList(const UnpostedVoucher&)> voucherCells;
    std::function<Outcome<std::vector<UnpostedLine>>(PostingBook&, qint64 systemNumber)> lines;
    std::function<QStringList(const UnpostedLine&, const QString& money, const QString& qty)> lineCells;
    std::function<PostingOutcome(PostingBook&, const std::vector<qint64>&)> post;
    std::function<Outcome<>(PostingBook&, qint64 lineId)> deleteLine;

    static const IssuePostingKind& issues();
    static const IssuePostingKind& unitReturns();
};

// The posting window of issue vouchers or of returns from units, of the issue kind current when
// it opened: the unposted vouchers, the lines of the voucher clicked; posts the chosen voucher or
// all listed, deletes an unposted line. A voucher refused for want of stock stays listed.
class IssuePostingWindow : public PostingListWindow {
    Q_OBJECT
public:
    // The issue kind (1 requisitions, 2 transfer issues) stays the window's own while it is open.
    IssuePostingWindow(Shell& shell, const IssuePostingKind& kind, int issueKind);

    const IssuePostingKind& kind() const { return kind_; }
    // The issue kind listed, "1" or "2", fixed at opening.
    const QString& issueKind() const { return issueKind_; }

    void MFGT_Click();
    void MFGM_Click();

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3; // only where the list has a frame of its own
    QPushButton* Command1; // 退出
    QPushButton* Command2; // 删除
    QPushButton* Command3; // 单笔
    QPushButton* Command4; // 全部

private:
    void load();
    void postChosen();
    void postAll();
    void post(const std::vector<qint64>& vouchers);
    void deleteLine();

    const IssuePostingKind& kind_;
    QString issueKind_;
    QVariant shownVoucher_; // the voucher whose lines MFGM shows
};

class FormLLDDZ : public IssuePostingWindow {
    Q_OBJECT
public:
    FormLLDDZ(Shell& shell, int issueKind) : IssuePostingWindow(shell, IssuePostingKind::issues(), issueKind) {}
};

class FormLLTHDDZ : public IssuePostingWindow {
    Q_OBJECT
public:
    FormLLTHDDZ(Shell& shell, int issueKind) : IssuePostingWindow(shell, IssuePostingKind::unitReturns(), issueKind) {}
};

} // namespace morvane
