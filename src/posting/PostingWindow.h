#pragma once
#include "platform/VoucherEntry.h"
#include "posting/PostingBook.h"
#include "posting/PostingListWindow.h"

#include <QSize>
#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace morvane {

class Shell;

// What the receipt and return posting windows do differently; everything else is one design.
struct PostingWindowKind {
    QString windowName; // "FrmRkdz"
    QString caption;
    QString helpTopic;
    QStringList kinds; // the entries of the kind list, in the order openers select them
    std::vector<GridColumn> voucherColumns, lineColumns;
    QString what; // what the failures name: "入库单", "退货单"

    std::function<Outcome<std::vector<UnpostedVoucher>>(PostingBook&, const QString& kind)> list;
    std::function<QStringList(const UnpostedVoucher&)> voucherCells;
    std::function<Outcome<std::vector<UnpostedLine>>(PostingBook&, qint64 systemNumber)> lines;
    std::function<QStringList(const UnpostedLine&, const QString& money, const QString& qty)> lineCells;
    // everyListed: the command posts all listed vouchers rather than the chosen one.
    std::function<PostingOutcome(PostingBook&, const std::vector<qint64>&, bool everyListed)> post;
    std::function<Outcome<>(PostingBook&, qint64 lineId)> deleteLine;
    // The flag repair a deletion runs, run alone when the deletion is declined.
    std::function<Outcome<>(PostingBook&)> repair;

    static const PostingWindowKind& receipts();
    static const PostingWindowKind& returns();
};

// The posting window of receipts or of returns to suppliers: the unposted vouchers of the kind
// chosen, the lines of the voucher clicked; posts the chosen voucher or all listed, deletes an
// unposted line. Openers choose the kind through KindListWindow.
class PostingWindow : public PostingListWindow, public KindListWindow {
    Q_OBJECT
public:
    PostingWindow(Shell& shell, const PostingWindowKind& kind);

    const PostingWindowKind& kind() const { return kind_; }
    void selectKindEntry(int index) override;

    void Combo1_Click();
    void MFGT_Click();
    void MFGM_Click();
    void Command1_Click(int index);

    QLabel* Label1;
    QComboBox* Combo1;
    QFrame* Frame2[2];
    QPushButton* Command1[4]; // 全部登账, 删除, 退出, 单笔登账

private:
    void postChosen();
    void postAll();
    void deleteLine();
    // Outcome handling shared by both postings: true once posted.
    bool posted(const PostingOutcome& outcome);
    void shutLineCommands();

    const PostingWindowKind& kind_;
};

class FrmRkdz : public PostingWindow {
    Q_OBJECT
public:
    explicit FrmRkdz(Shell& shell) : PostingWindow(shell, PostingWindowKind::receipts()) {}
};

class FrmThdz : public PostingWindow {
    Q_OBJECT
public:
    explicit FrmThdz(Shell& shell) : PostingWindow(shell, PostingWindowKind::returns()) {}
};

} // namespace morvane
