#include "registers/FrmGysxz.h"

#include "common/Database.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "registers/FormParts.h"
#include "registers/PickRoutes.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

FrmGysxz::FrmGysxz(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell), session_(shell.session())
{
    setObjectName(PickerWindow::Supplier);
    setWindowTitle(QStringLiteral("供应商选择"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("查询条件："), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1[0] = new QComboBox(Frame1);
    Combo1[0]->setObjectName(QStringLiteral("Combo1_0"));
    Combo1[1] = new QComboBox(Frame1);
    Combo1[1]->setObjectName(QStringLiteral("Combo1_1"));
    Combo1[1]->setEditable(true);
    Combo1[1]->setInsertPolicy(QComboBox::NoInsert);
    Combo1[1]->setMinimumWidth(140);

    Frame2 = new QFrame(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    MFG = new FlexGrid(Frame2);
    MFG->setObjectName(QStringLiteral("MFG"));
    MFG->setSortingEnabledByHeader(false);
    connect(MFG, &FlexGrid::rowActivated, this, [this] { MFG_DblClick(); });
    auto* gridLayout = new QVBoxLayout(Frame2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(MFG);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(32, 32);
    Image1->setPixmap(Pictures::pixmap(QString::fromLatin1(Pictures::ButtonSupplier))
                          .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    static const char* const captions[3] = {"查 询(&F)", "确 定(&Q)", "退 出(&X)"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = makeButton(Frame1, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(Label1);
    searchLine->addWidget(Combo1[0]);
    searchLine->addWidget(Combo1[1], 1);
    auto* side = new QVBoxLayout;
    side->addWidget(Image1, 0, Qt::AlignHCenter);
    for (QPushButton* b : Command1)
        side->addWidget(b);
    side->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(searchLine);
    left->addWidget(Frame2, 1);
    auto* inFrame = new QHBoxLayout(Frame1);
    inFrame->addLayout(left, 1);
    inFrame->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);

    Form_Load();
}

void FrmGysxz::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        placeWindow(this, 4890, 0, 6870, 3705);
    }
}

void FrmGysxz::Form_Load()
{
    MFG->setColumns({{QString(), 0},
                     {QStringLiteral(" 编 号"), 800},
                     {QStringLiteral("   单位名称"), 1600},
                     {QStringLiteral("   地  址"), 1200},
                     {QStringLiteral("   联系人"), 1200},
                     {QStringLiteral("   电  话"), 1200}});
    try {
        list(PickListBook(session_.DbConnection).parties(PartyTable::Suppliers));
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("供应商无法读取：") + e.message(), MsgIcon::Exclamation);
    }
    offerHistory();
    Combo1[0]->clear();
    Combo1[0]->addItems({QStringLiteral("按编号查询"), QStringLiteral("按名称查询")});
    Combo1[0]->setCurrentIndex(0);
}

void FrmGysxz::offerHistory()
{
    Combo1[1]->clear();
    Combo1[1]->addItems(Pickers::of(shell_).supplierHistory().offered());
    Combo1[1]->setCurrentIndex(-1);
    Combo1[1]->setEditText(QString());
}

void FrmGysxz::list(const std::vector<PartyListing>& rows)
{
    MFG->clearRows();
    for (const PartyListing& p : rows)
        MFG->addRow({QString(), p.code, p.name, p.address, p.contact, p.phone}, p.code);
    MFG->clearChoice();
}

void FrmGysxz::search()
{
    const QString typed = Combo1[1]->currentText(); // not trimmed: a leading blank is searched for
    const MaterialMatch match = Combo1[0]->currentIndex() == 1 ? MaterialMatch::NameBegins : MaterialMatch::CodeBegins;
    try {
        list(PickListBook(session_.DbConnection).parties(PartyTable::Suppliers, match, typed));
    } catch (const DbError& e) {
        // The search ends with an empty list and the window stays usable.
        MFG->clearRows();
        Msg::show(this, QStringLiteral("供应商无法查询：") + e.message(), MsgIcon::Exclamation);
    }
    Pickers::of(shell_).supplierHistory().push(typed);
    offerHistory();
    Combo1[1]->setFocus();
}

void FrmGysxz::Command1_Click(int index)
{
    switch (index) {
    case 0: search(); return;
    case 1: MFG_DblClick(); return;
    case 2: closeWorkWindow(this); return;
    default: return;
    }
}

void FrmGysxz::MFG_DblClick()
{
    const int row = MFG->selectedRow();
    if (row < 0)
        return;
    const int selector = session_.SupplierPickSelector;
    pickPartyInto(PickRoutes::supplierFor(selector), MFG->text(row, 1), MFG->text(row, 2),
                  Pickers::of(shell_).target(PickList::Supplier, selector));
    closeWorkWindow(this);
}

} // namespace morvane
