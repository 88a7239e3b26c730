/*
 * Runs one posting window for issue vouchers or for returns from units, taking every kind-specific
 * caption, column and PostingBook call from an IssuePostingKind record. The constructor builds the
 * frames, grids and buttons, then load fills MFGT with the unposted vouchers of the issue kind
 * fixed at opening. Clicking a voucher fills MFGM with its lines and records it in shownVoucher_,
 * and clicking a line enables Delete. Posting the chosen voucher or all listed ones goes through
 * post, which reports refusals and drops the posted vouchers from MFGT. deleteLine removes one
 * unposted line, and shownVoucher_ is reset whenever MFGM no longer holds that voucher's lines.
 */
#include "posting/IssuePostingWindow.h"

#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "shell/Shell.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace morvane {

namespace {
// Columns default to width 1200; the kinds pass 0 for their key columns and, under first-in
// first-out, for the issue cost columns.
GridColumn postingColumn(const char* header, int width = 1200)
{
    return GridColumn{QString::fromUtf8(header), width};
}
} // namespace

const IssuePostingKind& IssuePostingKind::issues()
{
    // Built once by an immediately invoked lambda and returned by reference; windows keep only a
    // reference in kind_, which this static lifetime outlives.
    static const IssuePostingKind k = [] {
        IssuePostingKind k;
        k.windowName = QStringLiteral("FormLLDDZ");
        k.requisitionCaption = QStringLiteral("领料出库单记帐");
        k.transferCaption = QStringLiteral("调拨出库单记帐");
        k.helpTopic = QStringLiteral("入库登帐");
        k.sizeTwips = QSize(8490, 6420);
        k.outerFrameCaption = QStringLiteral("出库单资料");
        k.lineFrameCaption = QStringLiteral("出库单明细资料");
        k.what = QStringLiteral("出库单");
        // The header order must match the cell order voucherCells returns, with the system number
        // last in both.
        k.voucherColumns = {postingColumn("单据编号"), postingColumn("单位名称"), postingColumn("操作日期"),
                            postingColumn("施工部位"), postingColumn("栋/楼号"), postingColumn("系统编号", 0)};
        k.lineColumns = [](const Session& s) {
            // Under first-in first-out the cost is known only once the layers are drawn.
            const int priced = s.fifo() ? 0 : 1200;
            // These eight headers pair one to one with the cells lineCells builds, ID first and
            // material code last.
            return std::vector<GridColumn>{postingColumn("ID", 0),         postingColumn("材料名称"),       postingColumn("材料规格"),
                                           postingColumn("计量单位"),      postingColumn("实际单价", priced), postingColumn("出库数量"),
                                           postingColumn("领料金额", priced), postingColumn("材料编号", 0)};
        };
        // The issue kind arrives as the window's text form, "1" or "2".
        k.list = [](PostingBook& book, const QString& issueKind) { return book.unpostedIssues(issueKind); };
        k.voucherCells = [](const UnpostedVoucher& v) {
            return QStringList{v.voucherNumber, v.party, v.date, v.site, v.building, QString::number(v.systemNumber)};
        };
        k.lines = [](PostingBook& book, qint64 xtbh) { return book.issueLines(xtbh); };
        k.lineCells = [](const UnpostedLine& l, const QString& money, const QString& qty) {
            const MaterialLine& m = l.material;
            return QStringList{QString::number(l.id),   m.name, m.specification, m.unit, formatTo(m.price, money),
                               formatTo(m.qty, qty), formatTo(m.amount, money), m.code};
        };
        k.post = [](PostingBook& book, const std::vector<qint64>& vouchers) { return book.postIssues(vouchers); };
        k.deleteLine = [](PostingBook& book, qint64 id) { return book.deleteIssueLine(id); };
        return k;
    }();
    return k;
}

const IssuePostingKind& IssuePostingKind::unitReturns()
{
    static const IssuePostingKind k = [] {
        IssuePostingKind k;
        k.windowName = QStringLiteral("FormLLTHDDZ");
        k.requisitionCaption = QStringLiteral("领料退货单登帐");
        k.transferCaption = QStringLiteral("调拨退货单登帐");
        k.helpTopic = QStringLiteral("出库退货");
        k.sizeTwips = QSize(10125, 7860);
        k.listFrameCaption = QStringLiteral("帐目资料");
        k.lineFrameCaption = QStringLiteral("帐目明细资料");
        k.what = QStringLiteral("退货单");
        k.voucherColumns = {postingColumn("对应单据"), postingColumn("单位名称"), postingColumn("操作日期"), postingColumn("系统编号")};
        // Unlike issues, no width here depends on the session's costing method.
        k.lineColumns = [](const Session&) {
            return std::vector<GridColumn>{postingColumn("ID", 0),   postingColumn("材料编号"), postingColumn("材料名称"), postingColumn("材料规格"),
                                           postingColumn("计量单位"), postingColumn("实际单价"), postingColumn("退货数量"), postingColumn("退货金额")};
        };
        k.list = [](PostingBook& book, const QString& issueKind) { return book.unpostedUnitReturns(issueKind); };
        k.voucherCells = [](const UnpostedVoucher& v) {
            return QStringList{v.voucherNumber, v.party, v.date, QString::number(v.systemNumber)};
        };
        k.lines = [](PostingBook& book, qint64 xtbh) { return book.unitReturnLines(xtbh); };
        k.lineCells = [](const UnpostedLine& l, const QString& money, const QString& qty) {
            // A line of no quantity has no price to show.
            const MaterialLine& m = l.material;
            // unitReturnLines has already set the price to amount divided by quantity, or 0 for no
            // quantity, so this blank replaces that 0; the code comes second here but last on
            // issue lines.
            return QStringList{QString::number(l.id),
                               m.code,
                               m.name,
                               m.specification,
                               m.unit,
                               m.qty != 0 ? formatTo(m.price, money) : QString(),
                               formatTo(m.qty, qty),
                               formatTo(m.amount, money)};
        };
        k.post = [](PostingBook& book, const std::vector<qint64>& vouchers) { return book.postUnitReturns(vouchers); };
        k.deleteLine = [](PostingBook& book, qint64 id) { return book.deleteUnitReturnLine(id); };
        return k;
    }();
    return k;
}

// An issue kind of 1 picks the requisition caption and any other value the transfer caption; the
// kind is also kept as text, so 2 becomes "2".
IssuePostingWindow::IssuePostingWindow(Shell& shell, const IssuePostingKind& kind, int issueKind)
    : PostingListWindow(shell, kind.windowName, issueKind == 1 ? kind.requisitionCaption : kind.transferCaption,
                        kind.helpTopic, kind.what),
      kind_(kind), issueKind_(QString::number(issueKind))
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), kind_.outerFrameCaption);
    makeLists(this, this, kind_.voucherColumns, kind_.lineColumns(shell_.session()), true);
    // Frame3 stays null unless a list frame is made, and the choice of the line frame below tests
    // exactly that.
    Frame3 = nullptr;
    QGroupBox* listFrame = nullptr;
    // Only unit returns name a list frame: MFGT then gets Frame2 and the lines Frame3, while for
    // issues Frame2 holds the lines and MFGT sits directly in Frame1.
    if (!kind_.listFrameCaption.isEmpty()) {
        listFrame = Frame2 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2"), kind_.listFrameCaption);
        Frame3 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame3"), kind_.lineFrameCaption);
    } else {
        Frame2 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2"), kind_.lineFrameCaption);
    }
    QGroupBox* lineFrame = Frame3 ? Frame3 : Frame2;

    Command3 = makeButton(this, QStringLiteral("单 笔(&B)"), QStringLiteral("Command3"));
    Command4 = makeButton(this, QStringLiteral("全 部(&Q)"), QStringLiteral("Command4"));
    Command2 = makeButton(this, QStringLiteral("删 除(&D)"), QStringLiteral("Command2"));
    Command1 = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1"));
    // Delete waits for a line click, since MFGM_Click is what enables it.
    Command2->setEnabled(false);

    auto* outer = new QVBoxLayout(Frame1);
    if (listFrame) {
        (new QVBoxLayout(listFrame))->addWidget(MFGT);
        outer->addWidget(listFrame, 1);
    } else {
        outer->addWidget(MFGT, 1);
    }
    (new QVBoxLayout(lineFrame))->addWidget(MFGM);
    outer->addWidget(lineFrame, 1);
    outer->addLayout(buttonRow({Command3, Command4, Command2, Command1}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    growWith({MFGT, MFGM});

    // The click lambdas drop the row and column; each handler reads the current selection itself.
    connect(MFGT, &QTableWidget::cellClicked, this, [this] { MFGT_Click(); });
    connect(MFGM, &QTableWidget::cellClicked, this, [this] { MFGM_Click(); });
    connect(Command1, &QPushButton::clicked, this, &IssuePostingWindow::closeWindow);
    connect(Command2, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(Command3, &QPushButton::clicked, this, [this] { postChosen(); });
    connect(Command4, &QPushButton::clicked, this, [this] { postAll(); });

    placeInTwips(0, 0, kind_.sizeTwips.width(), kind_.sizeTwips.height());
    // Loading comes last, once both grids and the buttons exist.
    load();
}

void IssuePostingWindow::load()
{
    // No voucher is shown after a reload, so the line grid is emptied along with the key.
    MFGM->clearRows();
    shownVoucher_ = QVariant();
    PostingBook book(shell_.session());
    listVouchers(kind_.list(book, issueKind_), kind_.voucherCells);
}

void IssuePostingWindow::MFGT_Click()
{
    // With no voucher row selected the key is invalid and the line grid keeps its rows.
    const QVariant voucher = MFGT->selectedKey();
    if (!voucher.isValid())
        return;
    // The key is cleared before the query and set only when listLines succeeds, so a failed read
    // never leaves a stale voucher recorded.
    shownVoucher_ = QVariant();
    PostingBook book(shell_.session());
    const Session& s = shell_.session();
    if (listLines(kind_.lines(book, voucher.toLongLong()),
                  [&](const UnpostedLine& l) { return kind_.lineCells(l, s.MoneyFormat, s.QtyFormat); }))
        shownVoucher_ = voucher;
}

// Any line click enables Delete; deleteLine itself checks that the current row has a key.
void IssuePostingWindow::MFGM_Click() { Command2->setEnabled(true); }

void IssuePostingWindow::postChosen()
{
    // The confirmation comes first, so with nothing selected the operator confirms and then
    // nothing is posted.
    if (!postingConfirmed())
        return;
    const QVariant voucher = MFGT->selectedKey();
    if (voucher.isValid())
        post({voucher.toLongLong()});
}

void IssuePostingWindow::postAll()
{
    if (!postingConfirmed())
        return;
    // An empty list sends nothing to PostingBook.
    if (const std::vector<qint64> vouchers = listedVouchers(); !vouchers.empty())
        post(vouchers);
}

void IssuePostingWindow::post(const std::vector<qint64>& vouchers)
{
    PostingBook book(shell_.session());
    const PostingOutcome outcome = kind_.post(book, vouchers);
    // told answers false when the whole command failed, and its message carries the kind's name as
    // a prefix.
    if (!told(outcome, kind_.what + QStringLiteral("未记帐：")))
        return;
    QSet<qint64> refused;
    const QSet<qint64> layersShort(outcome.detail.layersShort.begin(), outcome.detail.layersShort.end());
    // Each refused voucher short of stock gets its own message; one short of cost layers is left
    // to the single layers message instead. Example: refused {5, 7} with layersShort {7} shows one
    // stock message for 5, then the message naming 7.
    for (qint64 xtbh : outcome.detail.refused) {
        refused.insert(xtbh);
        if (!layersShort.contains(xtbh))
            Msg::show(this, PostingBook::issueStockMessage(), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示窗口"));
    }
    // The vouchers the cost layers could not cover, named in one message.
    if (!outcome.detail.layersMessage.isEmpty())
        Msg::show(this, outcome.detail.layersMessage, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示窗口"));
    // A refused voucher is still unposted and stays listed; the others leave the list.
    bool left = false;
    // Only listed vouchers that were not refused leave the grid, and left records whether any did.
    for (qint64 xtbh : vouchers)
        if (const int row = MFGT->rowOfKey(xtbh); row >= 0 && !refused.contains(xtbh)) {
            MFGT->removeRow(row);
            left = true;
        }
    // When every voucher was refused, the selection and shown lines stay as they were.
    if (!left)
        return;
    MFGT->clearChoice();
    // The lines of a refused voucher are still unposted and valid, so only another shown voucher's
    // lines are cleared.
    if (shownVoucher_.isValid() && !refused.contains(shownVoucher_.toLongLong())) {
        MFGM->clearRows();
        shownVoucher_ = QVariant();
    }
}

void IssuePostingWindow::deleteLine()
{
    const int row = MFGM->currentRow();
    // With no current line row there is no valid key, and nothing is asked.
    const QVariant line = MFGM->rowKey(row);
    if (!line.isValid())
        return;
    // The question numbers the row from one, so row 0 reads as 1.
    const QString question = QStringLiteral("警告！你确实要删除") + QString::number(row + 1) + QStringLiteral("记录吗？");
    if (Msg::show(this, question, MsgIcon::None, MsgButtons::YesNo, QStringLiteral("删除窗口")) != MsgAnswer::Yes)
        return;
    PostingBook book(shell_.session());
    // PostingBook refuses a line already posted or gone, and nothing is taken out of the grid
    // then.
    if (!told(kind_.deleteLine(book, line.toLongLong()), kind_.what + QStringLiteral("明细未删除：")))
        return;
    // The voucher's last line takes the whole list with it.
    if (takeOutLine(row)) {
        MFGT->clearRows();
        shownVoucher_ = QVariant();
    }
}

} // namespace morvane
