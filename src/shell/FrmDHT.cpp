/*
 * Runs the navigation-bar window. A picture list on the left picks one of six stacked panels of
 * picture buttons and report links. Each button or link then runs a menu-bar command through
 * MDIFrmMain, pops up one of its popup menus, or exports a register list. Static tables map button
 * and link indices to commands and popups, and picture-list items reach buttons by caption. The
 * constructor first builds the panels, then the buttons and links inside them. It then fills the
 * picture list, which hides controls that makeButtons registered, and sets enabled states last,
 * once FlatBttn1 and Label4 are complete. All geometry is given in twips and converted with
 * twips().
 */
#include "shell/FrmDHT.h"

#include "common/Database.h"
#include "common/Session.h"
#include "platform/MessageBox.h"
#include "platform/PictureList.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "shell/MDIFrmMain.h"
#include "shell/MonthEndGuard.h"
#include "shell/Shell.h"

#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace morvane {

namespace {

// The bar's background, used for both the window and the picture list.
const QColor kBarColour(255, 224, 192);

// picture is the number handed to navigationPicturePath; button is the FlatBttn1 index that
// clicking the item triggers.
struct ItemDef {
    const char* caption;
    int picture;
    int button;
};

// The picture-list categories in display order; the rollback item only in moving-average mode.
const std::vector<std::pair<const char*, std::vector<ItemDef>>>& categories()
{
    // The category at each position selects Frame2 at the same index through TypeListClick, so
    // this order and the panel order must stay aligned.
    static const std::vector<std::pair<const char*, std::vector<ItemDef>>> all = {
        {"系统设置", {{"材料设置", 1, 1}, {"供应商", 2, 2}, {"领料单位", 3, 3}, {"系统信息", 4, 0}, {"账务初始化", 5, 4}}},
        {"业务处理", {{"凭单录入", 1, 7}, {"入库退货", 2, 5}, {"领料退货", 3, 6}, {"登账处理", 4, 9}, {"冲账处理", 5, 8}}}, // caption, not a kind
        {"周转料具", {{"租    入", 1, 14}, {"还    租", 2, 10}}},
        {"账务处理", {{"供应商还款", 4, 17}, {"月结处理", 5, 16}, {"取消记账", 3, 15}}},
        {"查询报表", {{"品名查询", 1, 22}, {"条件查询", 2, 11}}},
        {"系统管理", {{"数据备份", 1, 25}, {"工作日志", 2, 26}}},
    };
    return all;
}

// The four list exports of the first report box: workbook key, column count, report kind, and
// the right of the register they list.
struct ExportLink {
    // The Label4 index of the link. None of these indices has an entry in linkCommand.
    int index;
    const char* key;
    int columns;
    int kind;
    Right right;
};
// Label4_Click tries linkCommand before this table, so an index given a command there would never
// export. These links are enabled by hasReportExport rather than by a command's access.
const ExportLink kExports[] = {
    {5, "CLJBXXB", 5, 1, Right::CLSZ},
    {6, "GYS", 6, 2, Right::GYSSZ},
    {0, "LLDW", 5, 3, Right::LLDWSZ},
    {7, "ZWCSH", 6, 4, Right::RKYW},
};

} // namespace

// Emits clicked only for a left-button release inside an enabled label, so moving off the label
// before releasing cancels the click. The base handler still runs.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// Buttons 5 to 9 are not listed and get an empty string. refreshAvailability leaves them alone,
// and FlatBttn1_Click opens their popups instead.
QString FrmDHT::buttonCommand(int index)
{
    static const QHash<int, QString> commands = {
        {0, QStringLiteral("XTCSSZ")}, {1, QStringLiteral("CLSZ")},  {2, QStringLiteral("GYSSZ")},
        {3, QStringLiteral("LLDWSZ")}, {4, QStringLiteral("a")},     {10, QStringLiteral("HZYW")},
        {11, QStringLiteral("TJCX")},  {14, QStringLiteral("ZLYW")}, {15, QStringLiteral("QXJZ")},
        {16, QStringLiteral("YJCL")},  {17, QStringLiteral("GYSFK")}, {22, QStringLiteral("PMCX")},
        {25, QStringLiteral("SJBF")},  {26, QStringLiteral("RZLL")},
    };
    return commands.value(index);
}

// These names match the PopupEntry popup groups; main_.popupMenu resolves them to menus.
QString FrmDHT::buttonPopup(int index)
{
    static const QHash<int, QString> popups = {{5, QStringLiteral("POPUP2")}, {6, QStringLiteral("POPUP3")},
                                               {7, QStringLiteral("POPUP1")}, {8, QStringLiteral("POPUP5")},
                                               {9, QStringLiteral("POPUP4")}};
    return popups.value(index);
}

// Several links in different boxes run one command; for example, 3 and 13 both run RKCZBB, and 19
// and 22 both run zlb. The export links 0, 5, 6 and 7 get an empty string.
QString FrmDHT::linkCommand(int index)
{
    static const QHash<int, QString> links = {
        {3, QStringLiteral("RKCZBB")},    {13, QStringLiteral("RKCZBB")},   {4, QStringLiteral("CLCKCXBB")},
        {14, QStringLiteral("CLCKCXBB")}, {1, QStringLiteral("GYSGHQK")},   {15, QStringLiteral("GYSGHQK")},
        {2, QStringLiteral("LLDWLLQK")},  {16, QStringLiteral("LLDWLLQK")}, {8, QStringLiteral("JXCMX")},
        {9, QStringLiteral("JXCHZ")},     {10, QStringLiteral("GYSQK")},    {12, QStringLiteral("GYSQK")},
        {11, QStringLiteral("LDZCQDB")},  {17, QStringLiteral("CLDBBB")},   {18, QStringLiteral("CLLSZ")},
        {19, QStringLiteral("zlb")},      {22, QStringLiteral("zlb")},      {20, QStringLiteral("qdb")},
    };
    return links.value(index);
}

FrmDHT::FrmDHT(Shell& shell, MDIFrmMain& main) : shell_(shell), main_(main)
{
    setObjectName(QStringLiteral("FrmDHT"));
    setWindowTitle(QStringLiteral("导航条"));
    setWindowIcon(Pictures::icon(QString::fromLatin1(Pictures::ToolbarNavigation)));
    setFixedSize(twips(9840), twips(5550));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBarColour);
    setPalette(pal);

    makePanels();
    makeButtons();
    makeLinks();
    fillPictureList();
    connectControls();
    // Runs after every button and link has been inserted into FlatBttn1 and Label4, because it
    // only visits what those maps hold.
    refreshAvailability();
}

// All six Frame2 panels share one geometry and sit on top of each other; only the one for the
// selected category is shown.
void FrmDHT::makePanels()
{
    Frame1 = makeNamed<QFrame>(this, QStringLiteral("Frame1"));
    Frame1->setGeometry(0, 0, twips(9855), twips(5625));

    PicList1 = makeNamed<PictureList>(Frame1, QStringLiteral("PicList1"));
    PicList1->setGeometry(twips(60), twips(180), twips(2085), twips(5385) - 12);
    PicList1->setBackgroundColor(kBarColour);

    const char* panelCaptions[6] = {"系统设置", "材料业务处理", "租   赁", "账务处理", "查询报表", "系统管理"};
    for (int i = 0; i < 6; ++i) {
        auto* panel = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame2_%1").arg(i), QString::fromUtf8(panelCaptions[i]));
        panel->setGeometry(twips(2190), twips(150), twips(7575), twips(5415) - 12);
        Frame2[i] = panel;
    }
    // index is the Frame3 slot and panel is the Frame2 parent, and the two differ: slot 4 lies in
    // panel 2 and slot 2 in panel 3. makeLinks addresses the boxes by slot.
    struct Box {
        int index;
        int panel;
        const char* caption;
        int x, y, w, h;
    };
    const Box boxes[] = {{0, 0, "系统设置相关报表", 150, 4140, 7305, 1215},
                         {1, 1, "材料业务处理相关报表", 120, 4110, 7305, 1215},
                         {4, 2, "租赁业务相关报表", 120, 4080, 7305, 1215},
                         {2, 3, "账务处理相关报表", 150, 4080, 7305, 1215},
                         {3, 4, "统计报表", 150, 2190, 7305, 3075}};
    for (const Box& b : boxes) {
        auto* box = makeNamed<QGroupBox>(Frame2[b.panel], QStringLiteral("Frame3_%1").arg(b.index), QString::fromUtf8(b.caption));
        box->setGeometry(twips(b.x), twips(b.y) - 12, twips(b.w), twips(b.h));
        box->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(192, 64, 0); }"));
        Frame3[b.index] = box;
    }
    // Frame4 sits inside panel 0 and holds button 4.
    Frame4 = makeNamed<QFrame>(Frame2[0], QStringLiteral("Frame4"));
    Frame4->setGeometry(twips(6000), twips(1470), twips(1155), twips(1065));
}

// Arguments: FlatBttn1 index, the label's panel, the button's parent, button geometry, Label1
// index, caption, label position and picture. Label positions are relative to Frame2[panel], not
// to the parent, so button 4 lives in Frame4 while its label is placed on panel 0. Label indices
// differ from button indices; for example, button 15 has label 19, and fillPictureList hides both
// in FIFO mode.
void FrmDHT::makeButtons()
{
    addButton(0, 0, Frame2[0], 330, 1620, 975, 885, 1, QStringLiteral("系统信息设置"), 210, 2550, Pictures::ButtonSystemSettings);
    addButton(1, 0, Frame2[0], 2280, 1665, 1125, 795, 0, QStringLiteral("材料设置"), 2430, 2580, Pictures::ButtonMaterial);
    addButton(2, 0, Frame2[0], 4110, 660, 1515, 795, 2, QStringLiteral("供应商设置"), 4380, 1530, Pictures::ButtonSupplier);
    addButton(3, 0, Frame2[0], 4140, 2190, 1515, 795, 3, QStringLiteral("领料单位设置"), 4290, 3060, Pictures::ButtonConsumingUnits);
    addButton(4, 0, Frame4, 30, 150, 1125, 795, 4, QStringLiteral("账务初始化"), 6150, 2550, Pictures::ButtonOpeningBalances);
    addButton(7, 1, Frame2[1], 300, 1470, 1305, 1035, 8, QStringLiteral("凭单设置"), 600, 2670, Pictures::ButtonVoucherEntry);
    addButton(5, 1, Frame2[1], 3090, 240, 1365, 885, 7, QStringLiteral("入 库 退 货"), 3240, 1200, Pictures::ButtonReceiptReturn);
    addButton(9, 1, Frame2[1], 3060, 1605, 1365, 885, 9, QStringLiteral("登       账"), 3210, 2550, Pictures::ButtonPosting);
    addButton(6, 1, Frame2[1], 3120, 2970, 1365, 885, 6, QStringLiteral("出 库 退 货"), 3300, 3900, Pictures::ButtonIssueReturn);
    addButton(8, 1, Frame2[1], 5760, 1470, 1305, 1035, 5, QStringLiteral("冲      帐"), 5940, 2670, Pictures::ButtonReversal);
    addButton(14, 2, Frame2[2], 1200, 990, 1815, 1305, 11, QStringLiteral("租   入"), 1710, 2610, Pictures::ButtonRentIn);
    addButton(10, 2, Frame2[2], 4440, 960, 1815, 1305, 10, QStringLiteral("还  租"), 5280, 2610, Pictures::ButtonRentReturn);
    addButton(17, 3, Frame2[3], 1260, 660, 1545, 1275, 17, QStringLiteral("供应商还款"), 1530, 2070, Pictures::ButtonSupplierRepayment);
    addButton(16, 3, Frame2[3], 4800, 660, 1545, 1275, 18, QStringLiteral("月结处理"), 5190, 2040, Pictures::ButtonMonthEnd);
    addButton(15, 3, Frame2[3], 3060, 2460, 1545, 1275, 19, QStringLiteral("取消记帐"), 3330, 3840, Pictures::ButtonRollback);
    addButton(22, 4, Frame2[4], 990, 510, 2025, 1095, 21, QStringLiteral("品名查询"), 1740, 1710, Pictures::ButtonQueryByName);
    addButton(11, 4, Frame2[4], 4710, 510, 2025, 1095, 12, QStringLiteral("条件查询"), 5490, 1770, Pictures::ButtonConditionalQuery);
    addButton(25, 5, Frame2[5], 1110, 1680, 1515, 1245, 27, QStringLiteral("数据备份"), 1470, 3060, Pictures::ButtonBackup);
    addButton(26, 5, Frame2[5], 4980, 1680, 1515, 1245, 28, QStringLiteral("工作日志"), 5310, 3060, Pictures::ButtonWorkLog);
}

// The first argument is the Label4 index that linkCommand and kExports look up.
void FrmDHT::makeLinks()
{
    addLink(5, Frame3[0], 420, 360, QStringLiteral("材料目录一览"));
    addLink(6, Frame3[0], 420, 690, QStringLiteral("供应商目录一览表"));
    addLink(7, Frame3[0], 4110, 360, QStringLiteral("帐务初始化资料"));
    addLink(0, Frame3[0], 4140, 720, QStringLiteral("领料单位目录一览表"));
    addLink(3, Frame3[1], 330, 330, QStringLiteral("材料入库查询报表"));
    addLink(4, Frame3[1], 330, 690, QStringLiteral("材料出库查询报表"));
    addLink(1, Frame3[1], 4230, 330, QStringLiteral("供应商供货情况报表"));
    addLink(2, Frame3[1], 4230, 690, QStringLiteral("领料单位领料情况报表"));
    addLink(22, Frame3[4], 420, 360, QStringLiteral("租赁报表"));
    addLink(10, Frame3[2], 450, 330, QStringLiteral("供应商欠款报表"));
    addLink(8, Frame3[3], 390, 240, QStringLiteral("材料进销存明细报表"));
    addLink(9, Frame3[3], 390, 720, QStringLiteral("材料进销存汇总报表"));
    addLink(11, Frame3[3], 390, 1200, QStringLiteral("流动资产清点表"));
    addLink(12, Frame3[3], 360, 1680, QStringLiteral("供应商欠款报表"));
    addLink(17, Frame3[3], 360, 2160, QStringLiteral("材料调拨报表"));
    addLink(19, Frame3[3], 360, 2640, QStringLiteral("租赁报表"));
    addLink(13, Frame3[3], 4290, 240, QStringLiteral("材料入库查询报表"));
    addLink(14, Frame3[3], 4290, 720, QStringLiteral("材料出库查询报表"));
    addLink(15, Frame3[3], 4290, 1200, QStringLiteral("供应商供货情况报表"));
    addLink(16, Frame3[3], 4200, 1680, QStringLiteral("领料单位领料情况报表"));
    addLink(18, Frame3[3], 4200, 2160, QStringLiteral("材料流水帐"));
    addLink(20, Frame3[3], 4200, 2640, QStringLiteral("材料清点表"));
}

// In FIFO mode the item for button 15 is left out. position counts only the items added, so the
// items after it close the gap.
void FrmDHT::fillPictureList()
{
    // The picture list, built category by category; pictures come from the data folder.
    const bool fifo = shell_.session().fifo();
    const QString dataDir = shell_.session().paths.root();
    Pictures::installNavigationPictures(dataDir);
    int category = 0;
    for (const auto& [caption, items] : categories()) {
        PicList1->AddTypeList(QString::fromUtf8(caption));
        PicList1->SetNowTypeIndex(category);
        int position = 0;
        for (const ItemDef& item : items) {
            if (item.button == 15 && fifo)
                continue;
            PicList1->AddImageList(QString::fromUtf8(item.caption),
                                   Pictures::navigationPicturePath(dataDir, item.picture), false, position++);
        }
        ++category;
    }
    // Selects the first category; panel 0 is left visible and the other five are hidden to match.
    PicList1->SetNowTypeIndex(0, true);
    for (int i = 1; i < 6; ++i)
        Frame2[i]->hide();
    if (fifo) {
        // Button 15 and label 19 are the rollback button and its caption made in makeButtons; they
        // go with the picture-list item skipped above.
        FlatBttn1.value(15)->hide();
        Label1.value(19)->hide();
    }
}

void FrmDHT::connectControls()
{
    connect(PicList1, &PictureList::TypeListClick, this, &FrmDHT::TypeListClick);
    connect(PicList1, &PictureList::ImageListClick, this, &FrmDHT::ImageListClick);
}

// The icon is sized to the smaller side less 8 pixels, so it stays square inside the button.
// simplified() removes the padding spaces of captions such as "登       账" from the tooltip.
void FrmDHT::addButton(int index, int panel, QWidget* parent, int x, int y, int w, int h, int labelIndex,
                       const QString& caption, int lx, int ly, const char* picture)
{
    auto* button = makeNamed<QToolButton>(parent, QStringLiteral("FlatBttn1_%1").arg(index));
    button->setAutoRaise(true);
    button->setIcon(Pictures::icon(QString::fromLatin1(picture)));
    button->setIconSize(QSize(std::min(twips(w), twips(h)) - 8, std::min(twips(w), twips(h)) - 8));
    button->setGeometry(twips(x), twips(y) - 12, twips(w), twips(h));
    button->setToolTip(caption.simplified());
    FlatBttn1.insert(index, button);
    connect(button, &QToolButton::clicked, this, [this, index] { FlatBttn1_Click(index); });

    // The label's parent is the panel, not the button's parent, which matters for button 4.
    auto* label = makeNamed<QLabel>(Frame2[panel], QStringLiteral("Label1_%1").arg(labelIndex), caption);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(9);
    label->setFont(bold);
    label->adjustSize();
    label->move(twips(lx), twips(ly) - 12);
    Label1.insert(labelIndex, label);
}

// Every link gets the same fixed size. The style sheet greys out a disabled link, which
// refreshAvailability relies on.
void FrmDHT::addLink(int index, QGroupBox* box, int x, int y, const QString& caption)
{
    auto* link = makeNamed<LinkLabel>(box, QStringLiteral("Label4_%1").arg(index), caption);
    link->setGeometry(twips(x), twips(y), twips(1965) + 40, twips(195) + 6);
    link->setStyleSheet(QStringLiteral("QLabel { text-decoration: underline; color: rgb(0, 0, 160); }"
                                       "QLabel:disabled { color: gray; }"));
    link->setCursor(Qt::PointingHandCursor);
    Label4.insert(index, link);
    connect(link, &LinkLabel::clicked, this, [this, index] { Label4_Click(index); });
}

// Buttons and links of functions that are not built yet are shown disabled.
void FrmDHT::refreshAvailability()
{
    // Buttons without a command (the popup buttons) keep their default enabled state.
    for (auto it = FlatBttn1.begin(); it != FlatBttn1.end(); ++it) {
        const QString command = buttonCommand(it.key());
        if (!command.isEmpty())
            it.value()->setEnabled(main_.commandAccess(command) != MDIFrmMain::Access::Unavailable);
    }
    for (auto it = Label4.begin(); it != Label4.end(); ++it) {
        const QString command = linkCommand(it.key());
        // A link without a command is an export and is enabled only when report export is
        // available.
        it.value()->setEnabled(command.isEmpty() ? shell_.hasReportExport()
                                                 : main_.commandAccess(command) != MDIFrmMain::Access::Unavailable);
    }
}

// Hides every panel first. An index outside 0 to 5 leaves all six hidden.
void FrmDHT::TypeListClick(int index)
{
    for (QGroupBox* panel : Frame2)
        panel->hide();
    if (index >= 0 && index < 6)
        Frame2[index]->show();
}

// Matches the clicked caption against the categories; the captions are distinct, so the first
// match is the only one. For example, "凭单录入" triggers button 7, which opens POPUP1. An unknown
// caption does nothing.
void FrmDHT::ImageListClick(int, const QString& caption)
{
    for (const auto& [category, items] : categories())
        for (const ItemDef& item : items)
            if (QString::fromUtf8(item.caption) == caption) {
                FlatBttn1_Click(item.button);
                return;
            }
}

// Popup buttons are handled first; when popupMenu gives no menu, the click does nothing.
void FrmDHT::FlatBttn1_Click(int index)
{
    const QString popup = buttonPopup(index);
    if (!popup.isEmpty()) {
        if (QMenu* menu = main_.popupMenu(popup))
            menu->popup(QCursor::pos());
        return;
    }
    if (index == OpeningBalancesButton && !openingBalancesAllowed())
        return;
    const QString command = buttonCommand(index);
    if (!command.isEmpty())
        main_.runCommand(command);
}

// The bar's opening balances need the receipts right, and it counts the closes on every click
// instead of trusting the state read when the set was opened: another copy may have closed.
bool FrmDHT::openingBalancesAllowed()
{
    // Without the receipts right the click is refused with the standard message and nothing else
    // is checked.
    if (!main_.hasRight(Right::RKYW)) {
        main_.refuseRight();
        return false;
    }
    bool closed = true; // a count that cannot be read refuses like a close, with the close's message
    try {
        // A DbError is swallowed here, so closed stays true and the click is refused like after a
        // close.
        closed = monthEndExists(shell_.session());
    } catch (const DbError&) {
    }
    // Stores what was just read in the main window's flag; this is true also when the read failed.
    main_.setMonthEndExists(closed);
    if (closed) {
        Msg::show(this, QStringLiteral("已经做过业务不允许再做初始化！！！"), MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// A link's command takes precedence over an export. For an export link, nothing happens without
// report export, and the operator is refused without the register's right. An index with neither a
// command nor an export does nothing.
void FrmDHT::Label4_Click(int index)
{
    const QString command = linkCommand(index);
    if (!command.isEmpty()) {
        main_.runCommand(command);
        return;
    }
    for (const ExportLink& e : kExports) {
        if (e.index != index)
            continue;
        if (!shell_.hasReportExport())
            return;
        if (!main_.hasRight(e.right)) {
            main_.refuseRight();
            return;
        }
        shell_.exportReport(this, ReportRequest(QString::fromLatin1(e.key), e.columns, e.kind, 1));
        return;
    }
}

} // namespace morvane
