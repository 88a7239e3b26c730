#include "registers/FormLLDWXZCT.h"

#include "common/Database.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "registers/FormParts.h"
#include "registers/PickRoutes.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

FormLLDWXZCT::FormLLDWXZCT(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell), session_(shell.session())
{
    setObjectName(PickerWindow::Unit);
    setWindowTitle(QStringLiteral("单位选择"));

    Frame1 = new QGroupBox(QStringLiteral("单位选择"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("无条件进行查询"), QStringLiteral("按单位编号查询"), QStringLiteral("按单位名称查询")});
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setMinimumWidth(140);
    Combo2->installEventFilter(this);
    Combo2->lineEdit()->installEventFilter(this);
    Command1 = makeButton(Frame1, QStringLiteral("查 询(&F)"), QStringLiteral("Command1"));
    Command1->setAutoDefault(true); // Enter in the search box comes here; a second Enter presses it
    Command3 = makeButton(Frame1, QStringLiteral("确 认(&O)"), QStringLiteral("Command3"));
    Command2 = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &FormLLDWXZCT::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormLLDWXZCT::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormLLDWXZCT::Command3_Click);

    MFG1 = new FlexGrid(Frame1);
    MFG1->setObjectName(QStringLiteral("MFG1"));
    MFG1->setSortingEnabledByHeader(false);
    connect(MFG1, &FlexGrid::rowActivated, this, [this] { MFG1_DblClick(); });

    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(Combo1);
    searchLine->addWidget(Combo2, 1);
    searchLine->addWidget(Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    auto* inFrame = new QVBoxLayout(Frame1);
    inFrame->addLayout(searchLine);
    inFrame->addWidget(MFG1, 1);
    inFrame->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);

    Form_Load();
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
}

void FormLLDWXZCT::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        placeWindow(this, 4515, 0, 7335, 5145);
    }
}

bool FormLLDWXZCT::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Combo2 || watched == Combo2->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PartyTable FormLLDWXZCT::listedTable() const { return PickRoutes::unitPickerTable(session_.UnitPickSelector); }

void FormLLDWXZCT::Form_Load()
{
    MFG1->setColumns({{QStringLiteral("单位编号"), 1200},
                      {QStringLiteral("单位名称"), 1200},
                      {QStringLiteral("   单  位  地  址"), 1900},
                      {QStringLiteral("联 系 人"), 1200},
                      {QStringLiteral("联系电话"), 1200}});
    try {
        list(PickListBook(session_.DbConnection).parties(listedTable()));
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("单位无法读取：") + e.message(), MsgIcon::Exclamation);
    }
    const QSignalBlocker quiet(Combo1);
    Combo1->setCurrentIndex(0);
    Combo1_Click();
}

void FormLLDWXZCT::list(const std::vector<PartyListing>& rows)
{
    MFG1->clearRows();
    for (const PartyListing& p : rows)
        MFG1->addRow({p.code.trimmed(), p.name.trimmed(), p.address.trimmed(), p.contact.trimmed(), p.phone.trimmed()},
                     p.code);
    MFG1->clearChoice();
}

void FormLLDWXZCT::Combo1_Click()
{
    Combo2->clear();
    Combo2->setEditText(QString());
    const int mode = Combo1->currentIndex();
    if (mode <= 0) {
        Combo2->setEnabled(false);
        return;
    }
    Combo2->setEnabled(true);
    try {
        PickListBook book(session_.DbConnection);
        Combo2->addItems(mode == 1 ? book.partyCodes(listedTable()) : book.partyNames(listedTable()));
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("单位无法读取：") + e.message(), MsgIcon::Exclamation);
    }
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    Combo2->setFocus();
}

void FormLLDWXZCT::Command1_Click()
{
    MFG1->clearRows();
    const QString typed = Combo2->currentText().trimmed();
    const int mode = Combo1->currentIndex();
    const MaterialMatch match =
        mode == 1 ? MaterialMatch::CodeBegins : (mode == 2 ? MaterialMatch::NameBegins : MaterialMatch::All);
    try {
        list(PickListBook(session_.DbConnection).parties(listedTable(), match, typed));
    } catch (const DbError& e) {
        Msg::show(this, QStringLiteral("单位无法查询：") + e.message(), MsgIcon::Exclamation);
    }
}

void FormLLDWXZCT::Command2_Click() { closeWorkWindow(this); }

void FormLLDWXZCT::Command3_Click() { MFG1_DblClick(); }

void FormLLDWXZCT::MFG1_DblClick()
{
    const int row = MFG1->selectedRow();
    if (row < 0) {
        // Nothing chosen: the list re-sorts by its current column's number as the sort setting
        // (0 none, 1 and 2 generic, 3 and 4 numeric), keyed on that column.
        const int column = std::max(0, MFG1->currentColumn());
        if (column > 0 && column <= int(SortMode::NumericDescending))
            MFG1->sortRows(column, static_cast<SortMode>(column));
        return;
    }
    const int selector = session_.UnitPickSelector;
    const PartyRoute* route = PickRoutes::unitFor(selector);
    Pickers& pickers = Pickers::of(shell_);
    const PickOutcome outcome =
        pickPartyInto(route, MFG1->text(row, 0), MFG1->text(row, 1), pickers.target(PickList::Unit, selector));
    if (outcome.wrote && route->bringsToFront)
        Pickers::bringToFront(pickers.owner(PickList::Unit, selector));
    closeWorkWindow(this);
}

} // namespace morvane
