/*
 * Builds the receipt and return posting windows from one design; each window's differences live in
 * one of the two static `PostingWindowKind` objects. Choosing an account kind in Combo1 lists that
 * kind's unposted vouchers. Clicking a voucher lists its lines and enables single posting and
 * deletion. The four buttons post the chosen voucher, post every listed voucher, delete a line, or
 * close the window. Each action opens its own PostingBook on the shell's session. After each
 * posting or deletion the line commands are shut again, so a fresh click is needed before they can
 * be used.
 */
#include "posting/PostingWindow.h"

#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
GridColumn column(const char* header, int width)
{
    return GridColumn{QString::fromUtf8(header), width};
}
} // namespace

const PostingWindowKind& PostingWindowKind::receipts()
{
    // Built once, on the first call; the returned reference lives for the rest of the program,
    // which `PostingWindow::kind_` relies on.
    static const PostingWindowKind k = [] {
        PostingWindowKind k;
        k.windowName = QStringLiteral("FrmRkdz");
        k.caption = QStringLiteral("入库登账");
        k.helpTopic = QStringLiteral("入库登帐");
        k.kinds = PostingBook::receiptKinds();
        k.what = QStringLiteral("入库单");
        k.voucherColumns = receiptVoucherColumns();
        k.lineColumns = receiptLineColumns();
        // `kind` is the text of the entry chosen in Combo1.
        k.list = [](PostingBook& book, const QString& kind) { return book.unpostedReceipts(kind); };
        k.voucherCells = [](const UnpostedVoucher& v) {
            return QStringList{QString(), QString::number(v.systemNumber), v.date, v.voucherNumber, v.party,
                               v.invoiceNo, v.chequeNo, v.kind};
        };
        k.lines = [](PostingBook& book, qint64 xtbh) { return book.receiptLines(xtbh); };
        k.lineCells = [](const UnpostedLine& l, const QString& money, const QString& qty) {
            return receiptLineCells(l.id, l.material, money, qty);
        };
        // Receipts ignore the everyListed flag; a single posting and posting all differ only in
        // the vouchers passed.
        k.post = [](PostingBook& book, const std::vector<qint64>& vouchers, bool) { return book.postReceipts(vouchers); };
        k.deleteLine = [](PostingBook& book, qint64 id) { return book.deleteReceiptLine(id); };
        k.repair = [](PostingBook& book) { return book.repairReversedReceipts(); };
        return k;
    }();
    return k;
}

const PostingWindowKind& PostingWindowKind::returns()
{
    static const PostingWindowKind k = [] {
        PostingWindowKind k;
        k.windowName = QStringLiteral("FrmThdz");
        k.caption = QStringLiteral("退货单登账");
        k.helpTopic = QStringLiteral("退货登帐");
        k.kinds = PostingBook::returnKinds();
        k.what = QStringLiteral("退货单");
        // Seven columns with no cheque column, matching the seven cells `voucherCells` builds
        // below.
        k.voucherColumns = {column("", 0),           column("系统编号", 0),     column("操作日期", 1200),
                            column("原始单据号", 1200), column("供应商名称", 1200), column("发票号", 2500),
                            column("账类", 1500)};
        // A voucher is told by its number and its supplier.
        k.voucherColumns[3].whole = k.voucherColumns[4].whole = true;
        // Fifteen columns: three hidden leading ones for the blank, line ID and flag, and two
        // hidden trailing ones that receive the planned price and planned amount.
        k.lineColumns = {column("", 0),           column("", 0),           column("", 0),
                         column(" 材料编号", 1000), column(" 材料名称", 1000), column(" 材料规格", 1000),
                         column(" 单位", 600),     column(" 入库单价", 1000), column(" 入库数量", 1000),
                         column(" 入库金额", 1000), column(" 已退数量", 1000), column(" 退货数量", 1000),
                         column(" 退货金额", 1000), column("", 0),           column("", 0)};
        k.list = [](PostingBook& book, const QString& kind) { return book.unpostedReturns(kind); };
        k.voucherCells = [](const UnpostedVoucher& v) {
            return QStringList{QString(), QString::number(v.systemNumber), v.date, v.voucherNumber, v.party,
                               v.invoiceNo, v.kind};
        };
        k.lines = [](PostingBook& book, qint64 xtbh) { return book.returnLines(xtbh); };
        k.lineCells = [](const UnpostedLine& l, const QString& money, const QString& qty) {
            const MaterialLine& m = l.material;
            // The seven side cells come first, then receipt price, quantity and amount, the
            // quantity returned so far, this return's quantity and amount, and finally planned
            // price and planned amount (price times quantity) in the two hidden columns.
            return receiptSideLineCells(l.id, m)
                   << formatTo(l.receiptPrice, money) << formatTo(l.receiptQty, qty) << formatTo(l.receiptAmount, money)
                   << formatTo(l.returnedSoFar, qty) // in the pattern of the quantities beside it
                   << formatTo(m.qty, qty) << formatTo(m.amount, money) << formatTo(m.plannedPrice, money)
                   << formatTo(m.plannedPrice * m.qty, money);
        };
        // Posting all checks the stock against every unposted return, listed or not.
        k.post = [](PostingBook& book, const std::vector<qint64>& vouchers, bool everyListed) {
            return book.postReturns(vouchers, everyListed);
        };
        k.deleteLine = [](PostingBook& book, qint64 id) { return book.deleteReturnLine(id); };
        k.repair = [](PostingBook& book) { return book.repairReturnedReceipts(); };
        return k;
    }();
    return k;
}

PostingWindow::PostingWindow(Shell& shell, const PostingWindowKind& kind)
    : PostingListWindow(shell, kind.windowName, kind.caption, kind.helpTopic, kind.what), kind_(kind)
{
    Label1 = make<QLabel>(QStringLiteral("Label1"), QStringLiteral("账类选择："));
    Combo1 = make<QComboBox>(QStringLiteral("Combo1"));
    Combo1->addItems(kind_.kinds);
    Combo1->setCurrentIndex(-1); // no kind until one is chosen

    // Both grids are first made with this window as parent; adding each one to its panel's layout
    // in `listPanel` reparents it to that panel. The grids are never sorted by a header click, so
    // posting all follows the book's order.
    makeLists(this, this, kind_.voucherColumns, kind_.lineColumns, true);
    Frame2[0] = listPanel(this, 0, MFGT);
    Frame2[1] = listPanel(this, 1, MFGM);

    // Button indices are fixed by `Command1_Click`: 0 posts all, 1 deletes, 2 closes, 3 posts the
    // chosen voucher. The button row below lays them out in a different order.
    const char* captions[4] = {"全部登账(&Q)", "删 除(&D)", "退 出(&X)", "单笔登账(&B)"};
    for (int i = 0; i < 4; ++i)
        Command1[i] = makeButton(this, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Combo1);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame2[0], 1);
    layout->addWidget(Frame2[1], 1);
    layout->addLayout(buttonRow({Command1[0], Command1[3], Command1[1], Command1[2]}));
    growWith({MFGT, MFGM});

    // `activated` fires only on a user's choice, not on `setCurrentIndex`, which is why
    // `selectKindEntry` calls `Combo1_Click` itself.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(MFGT, &QTableWidget::cellClicked, this, [this] { MFGT_Click(); });
    connect(MFGM, &QTableWidget::cellClicked, this, [this] { MFGM_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });

    // Delete and single posting stay disabled until a voucher is clicked.
    shutLineCommands();
    placeInTwips(0, 0, 10560, 8265);
}

void PostingWindow::selectKindEntry(int index)
{
    // An out-of-range index, such as -1 or `count()`, is ignored and the list is left as it was.
    if (index < 0 || index >= Combo1->count())
        return;
    Combo1->setCurrentIndex(index);
    Combo1_Click();
}

void PostingWindow::Combo1_Click()
{
    // Both grids are cleared first, so when no kind is chosen, or the listing fails, both stay
    // empty.
    MFGT->clearRows();
    MFGM->clearRows();
    if (Combo1->currentIndex() < 0)
        return;
    PostingBook book(shell_.session());
    listVouchers(kind_.list(book, Combo1->currentText()), kind_.voucherCells);
}

void PostingWindow::MFGT_Click()
{
    // There is no valid key when no voucher row is selected.
    const QVariant voucher = MFGT->selectedKey();
    if (!voucher.isValid())
        return;
    PostingBook book(shell_.session());
    const Session& s = shell_.session();
    // Lines are formatted with the session's money and quantity patterns. If the listing fails,
    // `fill` reports it and the commands are not enabled.
    if (!listLines(kind_.lines(book, voucher.toLongLong()),
                   [&](const UnpostedLine& l) { return kind_.lineCells(l, s.MoneyFormat, s.QtyFormat); }))
        return;
    Command1[1]->setEnabled(true);
    Command1[3]->setEnabled(true);
}

// A line click enables only deletion; single posting still needs a voucher click.
void PostingWindow::MFGM_Click() { Command1[1]->setEnabled(true); }

void PostingWindow::Command1_Click(int index)
{
    switch (index) {
    case 0: postAll(); return;
    case 1: deleteLine(); return;
    case 2: closeWindow(); return;
    case 3: postChosen(); return;
    // Indices other than 0–3 do nothing.
    default: return;
    }
}

void PostingWindow::shutLineCommands()
{
    Command1[1]->setEnabled(false);
    Command1[3]->setEnabled(false);
}

bool PostingWindow::posted(const PostingOutcome& outcome)
{
    // The failure message is prefixed with the kind's `what`, for example 入库单 or 退货单.
    return told(outcome, kind_.what + QStringLiteral("未登账："));
}

void PostingWindow::postChosen()
{
    // Only a voucher the user chose in the list is posted; a fresh listing has none chosen.
    const QVariant voucher = MFGT->selectedKey();
    if (!voucher.isValid())
        return;
    if (!postingConfirmed())
        return;
    PostingBook book(shell_.session());
    // A one-element list with everyListed false; for returns, that flag reaches `postReturns`.
    if (!posted(kind_.post(book, {voucher.toLongLong()}, false)))
        return;
    MFGM->clearRows();
    shutLineCommands();
    // The posted voucher's row is found by its key. Clearing the choice afterwards leaves nothing
    // selected, so pressing single posting again does nothing until another voucher is clicked.
    MFGT->removeRow(MFGT->rowOfKey(voucher));
    MFGT->clearChoice();
}

void PostingWindow::postAll()
{
    if (!postingConfirmed())
        return;
    PostingBook book(shell_.session());
    // The keys go in list order with everyListed true; when nothing is listed, the call still goes
    // ahead with an empty vector.
    if (!posted(kind_.post(book, listedVouchers(), true)))
        return;
    // After posting all, both lists stay empty until a kind is chosen again.
    MFGT->clearRows();
    MFGM->clearRows();
    shutLineCommands();
}

void PostingWindow::deleteLine()
{
    // No valid key for the current row means there is nothing to delete.
    const int row = MFGM->currentRow();
    const QVariant line = MFGM->rowKey(row);
    if (!line.isValid())
        return; // no line to delete
    // The question numbers the row from one, so the third row (row 2) is asked about as 3.
    const QString question = QStringLiteral("您确定要删除") + QString::number(row + 1) + QStringLiteral("记录吗？");
    const bool yes = Msg::show(this, question, MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes;
    // The commands are shut whether the answer is yes or no.
    shutLineCommands();
    PostingBook book(shell_.session());
    if (!yes) {
        // Declined, the deletion still mends the flags it would have mended.
        told(kind_.repair(book), kind_.what + QStringLiteral("标志未修复："));
        return;
    }
    // When the deletion fails, the line stays in MFGM and MFGT is untouched.
    if (!told(kind_.deleteLine(book, line.toLongLong()), kind_.what + QStringLiteral("明细未删除：")))
        return;
    // The voucher's last line takes the whole list with it; the kind is chosen again to see it.
    if (takeOutLine(row))
        MFGT->clearRows();
}

} // namespace morvane
