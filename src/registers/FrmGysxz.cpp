/*
 * Lists suppliers in a searchable grid inside a framed panel, and hands the code and name of the
 * picked row to the window that opened the picker. The base SearchPicker supplies the mode box,
 * the text box and the grid; the constructor aliases them and lays them out beside a supplier
 * picture and the buttons. Form_Load sets the columns, and load() fills the grid through listAll
 * or listMatching, both of which read the supplier table. openFor records the caller and its
 * hand-over, which pickRow calls before closing the window.
 */
#include "registers/FrmGysxz.h"

#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/Pictures.h"
#include "registers/Pickers.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {


// Enter does not start a search here, unlike in the material picker.
FrmGysxz::FrmGysxz(Shell& shell, QWidget* parent)
    : SearchPicker(shell,
                   Config::withHistory(PickerWindow::Supplier, QStringLiteral("供应商选择"), QStringLiteral("供应商"),
                                       EnterKey::Ignored, QRect(4890, 0, 6870, 3705)),
                   parent)
{
    Combo1[0] = modeBox_;
    Combo1[1] = textBox_;
    MFG = grid_;
    Frame1 = make<QFrame>(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Label1 = makeNamed<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("查询条件："));
    Frame2 = makeNamed<QFrame>(Frame1, QStringLiteral("Frame2"));
    auto* gridLayout = new QVBoxLayout(Frame2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the grid to Frame2's layout reparents it into Frame2.
    gridLayout->addWidget(MFG);

    Image1 = makeNamed<QLabel>(Frame1, QStringLiteral("Image1"));
    Image1->setFixedSize(32, 32);
    Image1->setPixmap(Pictures::pixmap(QString::fromLatin1(Pictures::ButtonSupplier))
                          .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    static const char* const captions[3] = {"查 询(&F)", "确 定(&Q)", "退 出(&X)"};
    for (int i = 0; i < 3; ++i)
        Command1[i] = makeButton(Frame1, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));
    // Search, confirm and exit are Command1[0], [1] and [2], matching the caption order.
    wireCommands(Command1[0], Command1[1], Command1[2]);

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

void FrmGysxz::Form_Load()
{
    // Six columns, matching the six values list() adds per row. The first is blank with zero
    // width, the code is column 1 and the name column 2.
    MFG->setColumns({{QString(), 0},
                     {QStringLiteral(" 编 号"), 800, Qt::AlignLeft | Qt::AlignVCenter, SortKind::Text, true},
                     {QStringLiteral("   单位名称"), 1600, Qt::AlignLeft | Qt::AlignVCenter, SortKind::Text, true},
                     {QStringLiteral("   地  址"), 1200},
                     {QStringLiteral("   联系人"), 1200},
                     {QStringLiteral("   电  话"), 1200}});
    load();
}

void FrmGysxz::listAll() { list(PickListBook(session_.DbConnection).parties(PartyTable::Suppliers)); }

void FrmGysxz::listMatching(MaterialMatch match, const QString& text)
{
    list(PickListBook(session_.DbConnection).parties(PartyTable::Suppliers, match, text));
}

SearchHistory* FrmGysxz::history() { return &Pickers::of(shell_).supplierHistory(); }

void FrmGysxz::list(const std::vector<PartyListing>& rows)
{
    // Unlike the material picker, no listing is kept; a pick reads the code and name straight from
    // the grid cells.
    MFG->clearRows();
    for (const PartyListing& p : rows)
        MFG->addRow({QString(), p.code, p.name, p.address, p.contact, p.phone}, p.code);
    MFG->clearChoice();
}

void FrmGysxz::Command1_Click(int index)
{
    if (index >= 0 && index < 3)
        Command1[index]->click();
}

void FrmGysxz::openFor(QWidget* caller, PartyHandOver handOver)
{
    // A later call replaces the previous caller and hand-over.
    caller_ = caller;
    handOver_ = std::move(handOver);
}

void FrmGysxz::pickRow(int row)
{
    // The hand-over runs only while the caller widget still exists and a hand-over was given;
    // caller_ turns null when the caller is destroyed.
    if (caller_ && handOver_)
        handOver_(MFG->text(row, 1), MFG->text(row, 2));
    // Closes after every pick, including one that reached nobody.
    closeWindow();
}

} // namespace morvane
