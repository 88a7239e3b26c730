#include "issues/UnitReturnSearch.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "issues/UnitReturnBook.h"
#include "issues/UnitReturnLists.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registers/PickTargets.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace morvane {

// The material picker writes the chosen material into the three material boxes.
class UnitReturnSearch::PickMaterial : public MaterialBoxesTarget {
public:
    explicit PickMaterial(UnitReturnSearch& w) : w_(w) {}
    void setMaterialCode(const QString& text) override { w_.TextBox2[0]->setText(text); }
    void setMaterialName(const QString& text) override { w_.TextBox2[1]->setText(text); }
    void setMaterialSpec(const QString& text) override { w_.TextBox2[2]->setText(text); }

private:
    UnitReturnSearch& w_;
};

UnitReturnSearch::UnitReturnSearch(Shell& shell, bool issues)
    : WorkWindow(issues ? QStringLiteral("FLLCKCX") : QStringLiteral("Fllthcx"),
                 issues ? QStringLiteral("单据查询") : QStringLiteral("条件查询"), QStringLiteral("条件查询")),
      shell_(shell), issues_(issues), kind_(shell.session().IssueKind),
      caller_(issues ? MaterialCaller::IssueQuery : MaterialCaller::UnitReturnSearch),
      pickMaterial_(std::make_unique<PickMaterial>(*this))
{
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("查询日期"));
    Frame2->setGeometry(twips(120), twips(60), twips(6480), twips(700));
    Label1[0] = nullptr;
    auto* label2 = makeNamed<QLabel>(Frame2, QStringLiteral("Label2"), QStringLiteral("起始日期"));
    auto* label3 = makeNamed<QLabel>(Frame2, QStringLiteral("Label3"), QStringLiteral("终止日期"));
    DTPicker1 = makeNamed<QDateEdit>(Frame2, QStringLiteral("DTPicker1"));
    DTPicker2 = makeNamed<QDateEdit>(Frame2, QStringLiteral("DTPicker2"));
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    label2->setGeometry(twips(240), twips(330), twips(900), twips(270));
    DTPicker1->setGeometry(twips(1200), twips(300), twips(1800), twips(300));
    label3->setGeometry(twips(3360), twips(330), twips(900), twips(270));
    DTPicker2->setGeometry(twips(4320), twips(300), twips(1800), twips(300));

    const char* captions[9] = {nullptr, "耗料单位编号", issues ? "耗料单位名称" : "领料单位名称", "原始单据号", "施工部位", "栋/楼号",
                               "材料编号", "材料名称", "材料规格"};
    for (int i = 1; i < 9; ++i)
        Label1[i] = make<QLabel>(QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]));
    for (int i = 0; i < 4; ++i) {
        ComboBox1[i] = make<QComboBox>(QStringLiteral("ComboBox1_%1").arg(i));
        ComboBox1[i]->setEditable(true);
        ComboBox1[i]->setInsertPolicy(QComboBox::NoInsert);
    }
    TextBox1 = make<QLineEdit>(QStringLiteral("TextBox1"));
    TextBox1->setReadOnly(true);
    for (int i = 0; i < 3; ++i)
        TextBox2[i] = make<QLineEdit>(QStringLiteral("TextBox2_%1").arg(i));
    TextBox2[1]->setReadOnly(true);
    TextBox2[2]->setReadOnly(true);
    Command2 = make<QToolButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("…"));
    Command1[0] = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));

    // Left column: unit, its name, voucher, part, building; right: the material and the buttons.
    struct Place { QWidget* label; QWidget* box; int top; };
    const Place left[] = {{Label1[1], ComboBox1[0], 900}, {Label1[2], TextBox1, 1290}, {Label1[3], ComboBox1[2], 1680},
                          {Label1[4], ComboBox1[1], 2070}, {Label1[5], ComboBox1[3], 2460}};
    for (const Place& p : left) {
        p.label->setGeometry(twips(120), twips(p.top + 30), twips(1200), twips(270));
        p.box->setGeometry(twips(1320), twips(p.top), twips(1900), twips(300));
    }
    for (int i = 0; i < 3; ++i) {
        Label1[6 + i]->setGeometry(twips(3400), twips(930 + i * 390), twips(900), twips(270));
        TextBox2[i]->setGeometry(twips(4320), twips(900 + i * 390), twips(1900), twips(300));
    }
    Command2->setGeometry(twips(6240), twips(900), twips(300), twips(300));
    Command1[0]->setGeometry(twips(3700), twips(2700), twips(1185), twips(405));
    Command1[1]->setGeometry(twips(5100), twips(2700), twips(1185), twips(405));
    if (!issues) {
        // Returns have no construction part or building.
        for (int i : {1, 3}) {
            ComboBox1[i]->hide();
            Label1[i + 3]->hide();
        }
    }
    placeInTwips(0, 0, 6795, 4005);

    connect(Command1[0], &QPushButton::clicked, this, &UnitReturnSearch::search);
    connect(Command1[1], &QPushButton::clicked, this, &UnitReturnSearch::closeWindow);
    connect(ComboBox1[0], &QComboBox::editTextChanged, this, &UnitReturnSearch::showUnitName);
    connect(Command2, &QToolButton::clicked, this, [this] { Pickers::showMaterialPicker(shell_, caller_); });
    TextBox2[0]->installEventFilter(this);
    Pickers::of(shell_).attachMaterialBoxes(caller_, this, pickMaterial_.get());

    const QDate today = shell_.session().clock.today();
    DTPicker2->setDate(today);
    const auto start = UnitReturnBook(shell_.session()).searchStartDate(today);
    DTPicker1->setDate(start.done() ? start.detail : QDate(today.year(), today.month(), 1));
    fillChoices();
}

UnitReturnSearch::~UnitReturnSearch() = default;

void UnitReturnSearch::fillChoices()
{
    UnitReturnBook book(shell_.session());
    const auto choices = issues_ ? book.issueSearchChoices() : book.returnSearchChoices();
    if (!choices.done()) {
        report(QStringLiteral("查询条件无法读取："), choices.message);
        return;
    }
    const std::pair<int, const QStringList*> lists[] = {{0, &choices.detail.unitCodes},
                                                        {1, &choices.detail.sites},
                                                        {2, &choices.detail.voucherNumbers},
                                                        {3, &choices.detail.buildings}};
    for (const auto& [i, list] : lists) {
        ComboBox1[i]->addItems(*list);
        ComboBox1[i]->setEditText(QString());
    }
}

void UnitReturnSearch::showUnitName()
{
    std::optional<QString> name;
    try {
        name = UnitReturnBook(shell_.session()).unitName(ComboBox1[0]->currentText());
    } catch (const DbError&) {
        name.reset(); // an unreadable unit counts as none
    }
    TextBox1->setText(name.value_or(QString()));
}

void UnitReturnSearch::lookUpMaterial()
{
    std::optional<MaterialNames> m;
    try {
        m = UnitReturnBook(shell_.session()).material(TextBox2[0]->text());
    } catch (const DbError&) {
        m.reset();
    }
    // An unknown code leaves the name and specification as they were.
    if (m) {
        TextBox2[1]->setText(m->name);
        TextBox2[2]->setText(m->spec);
    }
}

bool UnitReturnSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextBox2[0] && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            lookUpMaterial();
    }
    return WorkWindow::eventFilter(watched, event);
}

void UnitReturnSearch::search()
{
    UnitReturnBook book(shell_.session());
    // The unit counts only while its code names a unit.
    const QString unit = TextBox1->text().isEmpty() ? QString() : ComboBox1[0]->currentText();
    const QDate from = DTPicker1->date(), to = DTPicker2->date();
    if (issues_) {
        const auto found = book.searchIssues({kind_, unit, ComboBox1[1]->currentText(), ComboBox1[2]->currentText(),
                                              ComboBox1[3]->currentText(), TextBox2[0]->text(), from, to});
        if (found.wasRefused()) {
            Msg::show(this, found.message, MsgIcon::Exclamation);
            return;
        }
        if (found.hasFailed()) {
            report(QStringLiteral("出库单无法查询："), found.message);
            return;
        }
        if (FrmCkdcx* list = FrmCkdcx::showFor(shell_, kind_))
            list->setRows(found.detail);
    } else {
        const auto found = book.searchReturns({kind_, unit, ComboBox1[2]->currentText(), TextBox2[0]->text(), from, to});
        if (found.wasRefused()) {
            Msg::show(this, found.message, MsgIcon::Exclamation);
            return;
        }
        if (found.hasFailed()) {
            report(QStringLiteral("退货单无法查询："), found.message);
            return;
        }
        if (FrmCktkcx* list = FrmCktkcx::showFor(shell_, kind_))
            list->setRows(found.detail);
    }
    closeWindow();
}

} // namespace morvane
