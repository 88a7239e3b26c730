/*
 * A direct in-out materials voucher records a receipt and its matching issue as one entry, and
 * this window builds and drives it. The constructor makes and wires the controls, hands the grid,
 * the editing adapter and the month-end check to the VoucherWindow base, and ends with load, which
 * resets to no voucher and shows the next system number. startNew keeps the proposed receipt and
 * issue numbers, and save sends them to DirectInOutBook with the header and the grid's pairs; a
 * successful save reloads and starts the next voucher. Material, supplier and unit picks arrive
 * through Pickers callbacks. The CBD toggle posts the shown voucher, and printSlips previews the
 * receipt slip and then the issue slip built by slipDocument.
 */
#include "directinout/FrmZjzc.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "directinout/FrmZjzcjg.h"
#include "directinout/Register.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/DeferredComboBox.h"
#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/SlipPrinter.h"
#include "platform/Twips.h"
#include "registers/PickListBook.h"
#include "registers/PickTarget.h"
#include "registers/PickTargets.h"
#include "registers/Pickers.h"
#include "shell/MDIFrmMain.h"
#include "shell/MonthEndGate.h"
#include "shell/Shell.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace morvane {

using G = DirectInOutGrid;

namespace {

// A picked material goes into the current line: code to unit and the planned price; the grid
// notes how the material is valued. Under first-in first-out a material that still has stock is
// refused.
PickReply placeMaterial(GridLineTarget& line, G& grid, const PickedMaterial& picked, Session& session)
{
    // Without a current line the reply is empty and nothing is placed.
    if (!hasCurrentLine(line))
        return {};
    if (session.CostingMode == CostingFifo) {
        // A missing stock row, or a quantity of zero or below, lets the pick through; only a
        // positive quantity refuses it.
        const std::optional<StockRow> stock = PickListBook(session.DbConnection).stockOf(picked.line.code);
        if (stock && stock->quantity > 0)
            return {DirectInOutBook::stockMessage(), {}};
    }
    // Built once and shared by every call: each grid column paired with the picked field that
    // fills it.
    static const std::vector<MaterialCell> cells = {{G::Code, PickedField::Code}, {G::Name, PickedField::Name},
                                                    {G::Spec, PickedField::Spec}, {G::Unit, PickedField::Unit},
                                                    {G::PlannedPrice, PickedField::PlannedPrice}};
    // The valuation is taken from the picked line before its cells are written.
    grid.notePricing(picked.line);
    placeOnCurrentLine(line, picked, cells, G::Code, session.MoneyFormat);
    // Once the cells are filled, the floating editor and the pick button are hidden so neither
    // stays over the line.
    line.hideFloatingEditor();
    line.hidePickButton();
    return {};
}

// A figure as the database holds it, in its plain decimal form, never rounded.
QString plain(const QVariant& v) { return v.isNull() ? QString() : plainText(v.toDouble()); }

// A voucher shown keeps its caption; 查询 writes "凭证浏览" over what the window holds.
VoucherSteps directSteps()
{
    // Starts from the usual steps and changes only the Show caption and the List mode.
    VoucherSteps steps = VoucherSteps::usual();
    steps[VoucherStep::Show].caption.reset();
    steps[VoucherStep::List].mode.reset();
    return steps;
}

// The slip of one side: a page for each page number of its rows (they come in page order), the
// heading of its first line, its parent category and its amount total, amounts in the money pattern.
SlipDocument slipDocument(const SlipRun& run, const QString& kind, const QString& partyCaption, const QString& moneyPattern)
{
    SlipDocument doc;
    doc.company = run.company;
    doc.siteAndBuilding = run.siteAndBuilding;
    doc.partyCaption = partyCaption;
    // At most three signatures are copied; with fewer, the remaining slots keep their defaults.
    for (int i = 0; i < 3 && i < run.signatures.size(); ++i)
        doc.signatures[size_t(i)] = run.signatures.at(i);
    // The empty-pages test opens the first page whatever the first row's page number is, so the -1
    // start never has to match a real page.
    int current = -1;
    double total = 0;
    for (const PairSlipRow& r : run.rows) {
        // A change of page number opens a new page and sets the running total back to zero; rows
        // on pages 1, 1, 2 give two pages, and the second totals only its own row.
        if (doc.pages.empty() || r.page != current) {
            current = r.page;
            total = 0;
            SlipPage page;
            page.title = kind;
            doc.pages.push_back(page);
        }
        SlipPage& page = doc.pages.back();
        // Blank rows add a blank line and skip both the heading and the total.
        if (r.blank) {
            SlipLine blank;
            blank.blank = true;
            page.lines.push_back(blank);
            continue;
        }
        // The heading comes from the first row of a page only while the page is still empty, so a
        // page that opens with a blank row keeps an empty heading.
        if (page.voucherNumber.isEmpty() && page.lines.empty()) {
            page.voucherNumber = r.voucherNumber;
            page.date = r.date;
            page.party = r.party;
            page.category = r.group;
        }
        const QString amount = r.amount.isNull() ? QString() : formatTo(r.amount.toDouble(), moneyPattern);
        page.lines.push_back({false, r.code, r.name, r.spec, r.unit, plain(r.price), plain(r.qty), amount, r.certificate});
        total += r.amount.toDouble();
        // Rewritten after each line, so the page shows the running sum: amounts 12.5 and 7.5 leave
        // 20 in the money pattern.
        page.total = formatTo(total, moneyPattern);
    }
    if (doc.pages.empty()) {
        // A voucher without lines prints one page of blank lines.
        SlipPage page;
        page.title = kind;
        SlipLine blank;
        blank.blank = true;
        page.lines.assign(5, blank);
        doc.pages.push_back(page);
    }
    return doc;
}

} // namespace

FrmZjzc::FrmZjzc(Shell& shell)
    : VoucherWindow(QStringLiteral("FrmZjzc"), QStringLiteral("材料直进直出凭单填制"), QStringLiteral("直进直出"),
                    directSteps()),
      shell_(shell),
      grid_(shell.session().MoneyFormat, shell.session().QtyFormat,
            [&session = shell.session()](const QString& code) -> std::optional<QString> {
                // A unit that cannot be read opens no list, as a material without one.
                try {
                    // The lookup holds a reference to the shell's session, so it reads the session
                    // as it is when a unit is asked for.
                    return DirectInOutBook(session).conversionUnit(code);
                } catch (const DbError&) {
                    return std::nullopt;
                }
            })
{
    // Controls come before the connections and the base setup that use them; pickLine_ needs
    // editing_, which makeControls creates; load comes last so the window opens reset.
    makeControls();
    connectControls();
    setModeLabel(Label5);
    setControls({.header = Frame3, .add = Command1[6], .save = Command1[5], .modify = Command1[4], .remove = Command1[3]});
    // The grid's startNew is the callback the base is given for beginning fresh lines.
    setLines(grid_, *editing_, MFG, [this] { grid_.startNew(); });
    setMonthEndGate([this] { return monthEndGateOpen(shell_.session(), this); });
    pickLine_ = std::make_unique<ControllerLineTarget>(grid_, *editing_, MFG, Text2, Command2);
    load();
}

FrmZjzc::~FrmZjzc() = default;

void FrmZjzc::makeControls()
{
    // Sizes and positions are in twips; 11880 by 6585 is also the base size used for growing and
    // placing at the end.
    makeBackgroundFrame(this, QSize(11880, 6585));
    Label1 = makeVoucherTitle(this, QStringLiteral("材料直进直出凭单填制"), true);
    placeTwips(Label1, 3780, 120, 3600, 330);
    Label5 = makeModeCaption(this, QRect(10440, 60, 1140, 555));
    Label2[6] = make<QLabel>(QStringLiteral("Label2_6"), QStringLiteral("系统编号："));
    Label3 = make<QLabel>(QStringLiteral("Label3"));
    placeTwips(Label2[6], 10440, 660);
    placeTwips(Label3, 11340, 660, 480, 240);

    Frame3 = make<QFrame>(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame3, 120, 480, 10200, 1560);
    // Three columns of label and field; the label indexes are the window's own.
    const struct { int index; const char* caption; int left; int top; } labels[] = {
        {1, "入库单号：", 120, 150}, {9, "出库单号：", 120, 510}, {2, "发 票 号：", 120, 870}, {3, "支 票 号：", 120, 1230},
        {4, "供应商编号：", 3360, 150}, {5, "供应商名称：", 3360, 510}, {7, "耗料单位编号：", 3360, 870},
        {8, "耗料单位名称：", 3360, 1230}, {0, "凭单日期：", 7080, 150}, {10, "施工部位：", 7080, 510}, {11, "栋/楼号：", 7080, 870},
    };
    // Every slot except 6 is nulled; 6 was made on the window above, and the table fills the other
    // eleven, so all twelve end up set.
    for (QLabel*& l : Label2)
        if (&l != &Label2[6])
            l = nullptr;
    for (const auto& l : labels) {
        Label2[l.index] = makeNamed<QLabel>(Frame3, QStringLiteral("Label2_%1").arg(l.index), QString::fromUtf8(l.caption));
        placeTwips(Label2[l.index], l.left, l.top + 30);
    }
    // Editable with NoInsert: typed text stays in the edit field and is never added to the list.
    auto editableCombo = [this](const QString& name) {
        auto* box = makeNamed<DeferredComboBox>(Frame3, name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    Combo2 = editableCombo(QStringLiteral("Combo2"));
    Combo3 = editableCombo(QStringLiteral("Combo3"));
    ComboBox3 = editableCombo(QStringLiteral("ComboBox3"));
    ComboBox4 = editableCombo(QStringLiteral("ComboBox4"));
    // Slot 0 stays null; only slots 1 to 4 are used.
    TextBox1[0] = nullptr;
    for (int i = 1; i < 5; ++i)
        TextBox1[i] = makeNamed<QLineEdit>(Frame3, QStringLiteral("TextBox1_%1").arg(i));
    ComboBox1 = makeNamed<QLineEdit>(Frame3, QStringLiteral("ComboBox1"));
    ComboBox2 = makeNamed<QLineEdit>(Frame3, QStringLiteral("ComboBox2"));
    // Filled only by the pickers and the loading.
    for (QLineEdit* box : {TextBox1[3], TextBox1[4], ComboBox1, ComboBox2})
        box->setEnabled(false);
    // The tint marks the two code fields that only the pickers fill.
    for (QLineEdit* box : {TextBox1[3], TextBox1[4]})
        box->setStyleSheet(QStringLiteral("background: rgb(192, 255, 255);"));
    MaskEdBox1 = makeNamed<QLineEdit>(Frame3, QStringLiteral("MaskEdBox1"));
    Command3 = makeNamed<QToolButton>(Frame3, QStringLiteral("Command3"));
    Command4 = makeNamed<QToolButton>(Frame3, QStringLiteral("Command4"));
    Command3->setText(QStringLiteral("…"));
    Command4->setText(QStringLiteral("…"));
    placeTwips(Combo2, 1200, 120, 2000, 300);
    placeTwips(Combo3, 1200, 480, 2000, 300);
    placeTwips(TextBox1[1], 1200, 840, 2000, 300);
    placeTwips(TextBox1[2], 1200, 1200, 2000, 300);
    placeTwips(TextBox1[3], 4680, 120, 2160, 300);
    placeTwips(ComboBox1, 4680, 480, 1890, 300);
    placeTwips(Command3, 6570, 480, 270, 300);
    placeTwips(TextBox1[4], 4680, 840, 2160, 300);
    placeTwips(ComboBox2, 4680, 1200, 1890, 300);
    placeTwips(Command4, 6570, 1200, 270, 300);
    placeTwips(MaskEdBox1, 8040, 120, 2000, 300);
    placeTwips(ComboBox3, 8040, 480, 2000, 300);
    placeTwips(ComboBox4, 8040, 840, 2000, 300);

    auto* frame2 = make<QFrame>(QStringLiteral("Frame2"));
    placeTwips(frame2, 120, 2100, 10200, 4320);
    MFG = makeNamed<QTableWidget>(frame2, QStringLiteral("MFG"), 0, G::ShownColumns);
    placeTwips(MFG, 60, 60, 10080, 4200);
    MFG->setHorizontalHeaderLabels({QString(), QString(), QString(), QStringLiteral(" 材料编号"), QStringLiteral(" 材料名称"),
                                    QStringLiteral(" 材料规格"), QStringLiteral(" 记账单位"), QStringLiteral(" 换算单位"),
                                    QStringLiteral(" 计划单价"), QStringLiteral(" 实际单价"), QStringLiteral("  数  量"),
                                    QStringLiteral(" 计划金额"), QStringLiteral("实际金额"), QStringLiteral("已付金额"),
                                    QStringLiteral(" 材质证明")});
    for (int c = 0; c < G::ShownColumns; ++c) {
        // The leading columns through G::PlannedFlag are hidden; every column starts 1050 twips
        // wide.
        MFG->setColumnHidden(c, c <= G::PlannedFlag);
        MFG->setColumnWidth(c, twips(1050));
    }
    setUpLineTable(MFG);
    Text2 = new CellEditor(MFG, QStringLiteral("Text2"));
    Combo1 = makeNamed<QComboBox>(MFG->viewport(), QStringLiteral("Combo1"));
    Command2 = makeCellPickButton(MFG, QStringLiteral("Command2"));
    // The adapter joins the grid model to the table, the cell editor, the pick button and the
    // combo.
    editing_ = new GridAdapter(grid_, MFG, Text2, Command2, Combo1);

    Command5 = makeButton(this, QStringLiteral("记 账(&J)"), QStringLiteral("Command5"));
    CBD = makeButton(this, QStringLiteral("未记账"), QStringLiteral("CBD"));
    CBD->setCheckable(true);
    // The posting button and the toggle share one rectangle; load hides the toggle and
    // loadForBrowse shows it, so it covers the button only while a stored voucher is shown.
    placeTwips(Command5, 10440, 960, 1185, 405);
    placeTwips(CBD, 10440, 960, 1185, 405);
    const char* buttons[8] = {"退 出(&X)", "打 印(&P)", "恢 复(&H)", "删 除(&D)", "修 改(&G)", "保 存(&S)", "增 加(&A)", "查 询(&F)"};
    for (int i = 0; i < 8; ++i)
        Command1[i] = makeButton(this, QString::fromUtf8(buttons[i]), QStringLiteral("Command1_%1").arg(i));
    // Top to bottom: 增加, 保存, 修改, 删除, 恢复, 查询, 打印, 退出, each row 540 twips below the last.
    const int order[8] = {6, 5, 4, 3, 2, 7, 1, 0};
    for (int k = 0; k < 8; ++k)
        placeTwips(Command1[order[k]], 10440, 1500 + k * 540, 1185, 405);
    growWith(MFG, QSize(twips(11880), twips(6585)));
    placeAtTopLeftOnShow(QSize(twips(11880), twips(6585)));
}

void FrmZjzc::connectControls()
{
    // Command1_Click goes through runCommand, which reaches the handler registered here for the
    // button of that index.
    setCommands({{Command1[0], [this] { closeWindow(); }},
                 {Command1[1], [this] { printSlips(); }},
                 {Command1[2],
                  [this] {
                      // 恢复 resets the window only once the month-end gate lets it through.
                      if (monthEndGatePassed())
                          load();
                  }},
                 {Command1[3], [this] { deleteLine(); }},
                 {Command1[4], [this] { modify(); }},
                 {Command1[5], [this] { save(); }},
                 {Command1[6], [this] { startNew(); }},
                 {Command1[7], [this] { listVouchers(); }}});
    connect(Command2, &QToolButton::clicked, this, [this] {
        // The picker's reply, such as the stock refusal, is whatever placeMaterial returns for the
        // current line.
        Pickers::showMaterialPicker(shell_, this, [this](const PickedMaterial& m) { return placeMaterial(*pickLine_, grid_, m, shell_.session()); });
    });
    connect(Command3, &QToolButton::clicked, this, [this] {
        Pickers::showSupplierPicker(shell_, this, [this](const QString& code, const QString& name) {
            // The supplier code goes into TextBox1[3] and the name into ComboBox1; the unit picker
            // below fills TextBox1[4] and ComboBox2 the same way.
            LineEditPartyBoxes(TextBox1[3], ComboBox1).take(code, name);
        });
    });
    connect(Command4, &QToolButton::clicked, this, [this] {
        Pickers::showUnitPicker(shell_, this, PartyTable::Units, [this](const QString& code, const QString& name) {
            LineEditPartyBoxes(TextBox1[4], ComboBox2).take(code, name);
        });
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        // The posting window opens only with the ZJZCDZ right.
        if (allowed(QStringLiteral("ZJZCDZ")))
            shell_.openWindow(QStringLiteral("FrmZjzcdz"));
    });
    // Any mouse button released over the toggle posts; the toggle's own pressed state is set by
    // the outcome, not by the click.
    connect(CBD, &QPushButton::clicked, this, [this] { CBD_MouseUp(); });
    // A floating control is never left over a cell that scrolled away.
    auto scrolled = [this] {
        const int column = MFG->currentColumn();
        // From the code column or any column from ConversionUnit through Remark, the current cell
        // moves to Spec; the pick button is hidden in every case.
        if (MFG->currentRow() >= 0 && (column == G::Code || (column >= G::ConversionUnit && column <= G::Remark)))
            MFG->setCurrentCell(MFG->currentRow(), G::Spec);
        Command2->hide();
    };
    whenLinesScroll(MFG, scrolled);
}

bool FrmZjzc::allowed(const QString& command)
{
    MDIFrmMain* main = shell_.mainWindow();
    if (!main)
        return true; // a window shown on its own answers to no menu rights
    const MDIFrmMain::Access access = main->commandAccess(command);
    // Only NoRight shows a refusal; any access other than Allowed also answers false, but
    // silently.
    if (access == MDIFrmMain::Access::NoRight)
        main->refuseRight();
    return access == MDIFrmMain::Access::Allowed;
}

void FrmZjzc::closeEvent(QCloseEvent* event)
{
    // The material picker, whose callback writes into this window's grid, is closed before the
    // window itself.
    Pickers::closePicker(shell_, PickerWindow::Material);
    WorkWindow::closeEvent(event);
}

void FrmZjzc::load()
{
    // This book serves the next-number read below; the lists make their own book when first
    // needed.
    DirectInOutBook book(shell_.session());
    for (DeferredComboBox* box : {Combo2, Combo3, ComboBox3, ComboBox4})
        box->setEditText(QString());
    // The four lists come in one read, made when the first of them is opened or typed into:
    // on big books the voucher numbers are tens of thousands.
    const auto lists = sharedRead<Outcome<DirectEntryLists>>([this] {
        auto read = DirectInOutBook(shell_.session()).entryLists();
        // A failed read is reported and still handed to all four sources.
        if (!read.done())
            report(QStringLiteral("直进直出资料无法读取："), read.message);
        return read;
    });
    // Each source holds its own copy of the shared reader, so whichever list is opened first makes
    // the one read for all four.
    Combo2->setSource([lists] { return lists().detail.receiptNumbers; });
    Combo3->setSource([lists] { return lists().detail.issueNumbers; });
    ComboBox3->setSource([lists] { return lists().detail.sites; });
    ComboBox4->setSource([lists] { return lists().detail.buildings; });
    MaskEdBox1->setText(dateText(shell_.session().clock.today()));
    for (QLineEdit* box : {ComboBox1, ComboBox2, TextBox1[1], TextBox1[2], TextBox1[3], TextBox1[4]})
        box->clear();
    const auto next = book.nextSystemNumber();
    // A failed read leaves the number empty, which sends a later 修改 down its unlock-the-header
    // path.
    Label3->setText(next.done() ? QString::number(next.detail) : QString());
    if (!next.done())
        report(QStringLiteral("直进直出资料无法读取："), next.message);

    // The base's Reset step runs before the grid is emptied and the editor closed.
    step(VoucherStep::Reset);
    grid_.clear();
    editing_->close();
    editing_->showRows();
    // Slips print once slip printing is part of the program.
    Command1[1]->setEnabled(shell_.hasSlipPrinting());
    // The toggle is hidden and unchecked, and the proposed numbers are cleared, so a save without
    // startNew carries none.
    CBD->hide();
    CBD->setChecked(false);
    proposedReceipt_.clear();
    proposedIssue_.clear();
}

void FrmZjzc::Command1_Click(int index) { runCommand(index); }

void FrmZjzc::deleteLine()
{
    // With no line deleted, the cell editor is left alone.
    if (deleteCurrentLine() == LineDeletion::NoLine)
        return;
    Text2->dismiss();
    // Without a material left, the supplier and the unit go too.
    if (grid_.cell(0, G::Code).isEmpty()) {
        for (QLineEdit* box : {ComboBox2, TextBox1[4], ComboBox1, TextBox1[3]})
            box->clear();
    }
}

void FrmZjzc::modify()
{
    // With no system number shown, the header is unlocked and the caption set without the base's
    // Modify step.
    if (Label3->text().isEmpty()) {
        Frame3->setEnabled(true);
        showModeCaption(QStringLiteral("凭证修改"));
        return;
    }
    step(VoucherStep::Modify);
    // The pick button is enabled again for editing lines.
    Command2->setEnabled(true);
}

bool FrmZjzc::startNew()
{
    // The numbers are read before anything is cleared, so a failed read leaves the window as it
    // was and answers false.
    const auto next = DirectInOutBook(shell_.session()).proposeNumbers();
    if (!next.done()) {
        // A voucher started under numbers that were never read would join another voucher.
        report(QStringLiteral("单据编号无法读取，不能增加凭证："), next.message);
        return false;
    }
    Text2->dismiss();
    step(VoucherStep::Start);
    editing_->close();
    grid_.startNew();
    editing_->showRows();
    for (int i = 1; i < 5; ++i)
        TextBox1[i]->clear();
    MaskEdBox1->setText(dateText(shell_.session().clock.today()));
    for (DeferredComboBox* box : {Combo2, Combo3, ComboBox3, ComboBox4})
        box->setEditText(QString());
    ComboBox1->clear();
    ComboBox2->clear();
    CBD->hide();
    CBD->setChecked(false);
    // The system number is shown and both proposed numbers are kept so save can pass them along
    // with whatever the operator typed.
    Label3->setText(QString::number(next.detail.systemNumber));
    proposedReceipt_ = next.detail.receiptNumber;
    proposedIssue_ = next.detail.issueNumber;
    Combo2->setEditText(proposedReceipt_);
    Combo3->setEditText(proposedIssue_);
    return true;
}

DirectVoucherInput FrmZjzc::voucherInput() const
{
    DirectVoucherInput v;
    DirectHeaderInput& h = v.header;
    // The current text of an editable combo is the typed text, even when it matches no list entry.
    h.receiptNumber = Combo2->currentText();
    h.issueNumber = Combo3->currentText();
    h.invoiceNo = TextBox1[1]->text();
    h.chequeNo = TextBox1[2]->text();
    h.supplierCode = TextBox1[3]->text();
    h.unitCode = TextBox1[4]->text();
    h.dateText = MaskEdBox1->text();
    h.site = ComboBox3->currentText();
    h.building = ComboBox4->currentText();
    h.proposedReceiptNumber = proposedReceipt_;
    h.proposedIssueNumber = proposedIssue_;
    // The lines come from the grid as receipt and issue pairs.
    v.lines = grid_.pairLines();
    return v;
}

void FrmZjzc::save()
{
    // A pending cell edit is committed first so the input read below includes it.
    editing_->commit();
    editing_->close();
    Text2->clear();
    // reachedThrough_ is set only by openedForReentry, to Right::CZCL; otherwise the book is given
    // no right.
    DirectInOutBook book(shell_.session(), reachedThrough_);
    if (mode() == VoucherMode::New) {
        // Before the first receipt of the set the operator learns that the opening balances close.
        const auto any = book.hasReceipts();
        // A failed check stops the save before anything is written.
        if (!told(any, QStringLiteral("直进直出单未保存：")))
            return;
        // When no receipt exists yet, any answer but Yes cancels the save.
        if (!any.detail && Msg::show(this, DirectInOutBook::firstReceiptQuestion(), MsgIcon::Exclamation,
                                     MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
    }
    if (!saveByMode([&] { return book.saveNew(voucherInput()); },
                    [&] {
                        // A voucher shown as posted is refused before the book is asked.
                        if (CBD->isChecked())
                            return DirectOutcome::refused(DirectInOutBook::postedMessage());
                        // The system number comes from the label; an empty label reads as 0.
                        return book.saveModified(Label3->text().toLongLong(), voucherInput());
                    },
                    QStringLiteral("直进直出单未保存：")))
        return;
    // After a save the window resets and at once proposes the next voucher; if that proposal fails
    // it stays reset.
    load();
    startNew();
}

void FrmZjzc::listVouchers()
{
    step(VoucherStep::List);
    const auto lines = DirectInOutBook(shell_.session()).monthList(shell_.session().clock.today());
    FrmZjzcjg* list = openFrmZjzcjg(shell_);
    // The list is emptied before the read is checked, so a failed read leaves it empty.
    if (list)
        list->clearRows();
    if (!told(lines, QStringLiteral("直进直出单无法列出：")) || !list)
        return;
    list->addRows(lines.detail);
    // 修改 and 删除 follow the last voucher listed.
    if (!lines.detail.empty())
        allowChanges(!lines.detail.back().posted);
}

void FrmZjzc::CBD_MouseUp()
{
    if (!CBD->isVisible() || !CBD->isEnabled() || !allowed(QStringLiteral("ZJZCDZ"))) {
        // A refused or unusable click only puts the toggle back: checked if it is disabled or
        // already reads 已记账.
        CBD->setChecked(!CBD->isEnabled() || CBD->text() == QStringLiteral("已记账"));
        return;
    }
    const DirectOutcome posted = DirectInOutBook(shell_.session()).post(Label3->text().toLongLong());
    const bool done = told(posted, QStringLiteral("直进直出单未记账："));
    // The toggle is checked only when posting succeeds; then it is disabled and relabelled, so
    // later clicks fall into the branch above and it stays checked.
    CBD->setChecked(done);
    if (done) {
        CBD->setEnabled(false);
        CBD->setText(QStringLiteral("已记账"));
    }
}

void FrmZjzc::loadForBrowse(qint64 systemNumber, ledger::EntryKind /*kind*/, bool mayChange)
{
    const auto voucher = DirectInOutBook(shell_.session()).load(systemNumber);
    // A failed load leaves the window as it was; the kind argument is ignored.
    if (!told(voucher, QStringLiteral("直进直出单无法打开：")))
        return;
    const DirectVoucher& v = voucher.detail;
    editing_->close();
    // The base's Show step runs before the fields are filled.
    step(VoucherStep::Show);
    MaskEdBox1->setText(v.date);
    Combo2->setEditText(v.receiptNumber);
    Combo3->setEditText(v.issueNumber);
    TextBox1[1]->setText(v.invoiceNo);
    TextBox1[2]->setText(v.chequeNo);
    TextBox1[3]->setText(v.supplierCode);
    TextBox1[4]->setText(v.unitCode);
    ComboBox1->setText(v.supplierName);
    ComboBox2->setText(v.unitName);
    ComboBox3->setEditText(v.site);
    ComboBox4->setEditText(v.building);
    Label3->setText(QString::number(v.systemNumber));
    CBD->show();
    showPostedState(CBD, v.posted);
    // A posted voucher never allows changes, whatever mayChange says.
    allowChanges(mayChange && !v.posted);
    grid_.load(v);
    editing_->showRows();
}

} // namespace morvane

namespace morvane {

void FrmZjzc::printSlips()
{
    // Without slip printing this does nothing, matching the disabled 打印 button.
    if (!shell_.hasSlipPrinting())
        return;
    // The receipt slip, then the issue slip, each from the voucher as stored.
    DirectInOutBook book(shell_.session());
    // The system number from the label is the key for both slips; an empty label reads as 0.
    const qint64 number = Label3->text().toLongLong();
    const auto receipt = book.receiptSlip(number);
    if (!told(receipt, QStringLiteral("入库单据无法打印：")))
        return;
    QString why;
    // A failed read or preview of the receipt slip stops before the issue slip is read.
    if (!SlipPrinter::preview(this, slipDocument(receipt.detail, DirectInOutBook::receiptKind(), QStringLiteral("供货单位"), shell_.session().MoneyFormat), &why)) {
        report(QStringLiteral("入库单据无法打印："), why);
        return;
    }
    const auto issue = book.issueSlip(number);
    if (!told(issue, QStringLiteral("出库单据无法打印：")))
        return;
    // The issue slip is titled with the requisition kind's text and names the consuming unit as
    // its party; the same why string is reused for its preview error.
    if (!SlipPrinter::preview(this, slipDocument(issue.detail, ledger::kindText(ledger::Kind::Requisition), QStringLiteral("领料单位"), shell_.session().MoneyFormat), &why))
        report(QStringLiteral("出库单据无法打印："), why);
}

} // namespace morvane
