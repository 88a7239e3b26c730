#include "issues/FrmLLpdcx.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/Session.h"
#include "issues/FormPDCX.h"
#include "issues/IssueBook.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registers/PickTargets.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace morvane {

// The material picker writes the chosen material into the three material boxes.
class FrmLLpdcx::PickMaterial : public MaterialBoxesTarget {
public:
    explicit PickMaterial(FrmLLpdcx& w) : w_(w) {}
    void setMaterialCode(const QString& text) override { w_.TextBox2[0]->setText(text); }
    void setMaterialName(const QString& text) override { w_.TextBox2[1]->setText(text); }
    void setMaterialSpec(const QString& text) override { w_.TextBox2[2]->setText(text); }

private:
    FrmLLpdcx& w_;
};

FrmLLpdcx::FrmLLpdcx(Shell& shell)
    : WorkWindow(QStringLiteral("FrmLLpdcx"), QStringLiteral("条件查询")), shell_(shell),
      pickMaterial_(std::make_unique<PickMaterial>(*this))
{
    auto editable = [](QComboBox* box) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    };
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("查询日期"));
    placeTwips(Frame2, 120, 60, 6480, 660);
    Label2 = makeNamed<QLabel>(Frame2, QStringLiteral("Label2"), QStringLiteral("起始日期"));
    placeTwips(Label2, 240, 300);
    DTPicker1 = makeNamed<QDateEdit>(Frame2, QStringLiteral("DTPicker1"));
    placeTwips(DTPicker1, 1140, 240, 1800, 300);
    Label3 = makeNamed<QLabel>(Frame2, QStringLiteral("Label3"), QStringLiteral("终止日期"));
    placeTwips(Label3, 3360, 300);
    DTPicker2 = makeNamed<QDateEdit>(Frame2, QStringLiteral("DTPicker2"));
    placeTwips(DTPicker2, 4260, 240, 1800, 300);
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }

    const char* captions[9] = {nullptr, "单位名称", "单位编号", "原始单据号", "施工部位", "栋/楼号", "材料编号", "材料名称", "材料规格"};
    Label1[0] = nullptr;
    for (int i = 1; i < 9; ++i)
        Label1[i] = make<QLabel>(QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]));
    for (int i = 0; i < 4; ++i) {
        ComboBox1[i] = make<QComboBox>(QStringLiteral("ComboBox1_%1").arg(i));
        editable(ComboBox1[i]);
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

    // Left column: unit, voucher, part, building; the material boxes and the buttons on the right.
    const struct { QLabel* label; QWidget* box; int top; } left[] = {
        {Label1[1], ComboBox1[0], 900}, {Label1[2], TextBox1, 1320}, {Label1[3], ComboBox1[2], 1740},
        {Label1[4], ComboBox1[1], 2160}, {Label1[5], ComboBox1[3], 2580},
    };
    for (const auto& row : left) {
        placeTwips(row.label, 120, row.top + 60);
        placeTwips(row.box, 1200, row.top, 1980, 300);
    }
    for (int i = 0; i < 3; ++i) {
        placeTwips(Label1[6 + i], 3360, 960 + i * 420);
        placeTwips(TextBox2[i], 4260, 900 + i * 420, 1980, 300);
    }
    placeTwips(Command2, 6240, 900, 300, 300);
    placeTwips(Command1[0], 3600, 2700, 1200, 405);
    placeTwips(Command1[1], 5040, 2700, 1200, 405);
    placeInTwips(0, 0, 6825, 4050);

    connect(ComboBox1[0], &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The code of the unit whose name the box holds; a name typed that is none clears it.
        const int index = ComboBox1[0]->findText(text);
        TextBox1->setText(index >= 0 ? ComboBox1[0]->itemData(index).toString() : QString());
    });
    connect(TextBox2[0], &QLineEdit::returnPressed, this, [this] { lookUpMaterial(); });
    connect(Command2, &QToolButton::clicked, this, [this] {
        Pickers::showMaterialPicker(shell_, MaterialCaller::IssueVoucherSearch);
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] { search(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { closeWindow(); });
    Pickers::of(shell_).attachMaterialBoxes(MaterialCaller::IssueVoucherSearch, this, pickMaterial_.get());

    const QDate today = shell_.session().clock.today();
    DTPicker2->setDate(today);
    const auto start = IssueBook(shell_.session()).searchStart(today);
    DTPicker1->setDate(start.done() ? start.detail : QDate(today.year(), today.month(), 1));
    if (!start.done())
        report(QStringLiteral("月结日期无法读取："), start.message);
    setIssueKind(shell_.session().IssueKind == 1 ? 1 : 2);
}

FrmLLpdcx::~FrmLLpdcx() = default;

void FrmLLpdcx::setIssueKind(int issueKind)
{
    issueKind_ = issueKind;
    for (QComboBox* box : ComboBox1) {
        box->clear();
        box->setEditText(QString());
    }
    const auto choices = IssueBook(shell_.session()).searchChoices(issueKind_);
    if (!choices.done()) {
        report(QStringLiteral("查询条件无法读取："), choices.message);
        return;
    }
    for (const auto& [name, code] : choices.detail.units)
        ComboBox1[0]->addItem(name, code);
    ComboBox1[1]->addItems(choices.detail.sites);
    ComboBox1[2]->addItems(choices.detail.voucherNumbers);
    ComboBox1[3]->addItems(choices.detail.buildings);
    for (QComboBox* box : ComboBox1)
        box->setEditText(QString());
    TextBox1->clear();
}

void FrmLLpdcx::lookUpMaterial()
{
    std::optional<std::pair<QString, QString>> text;
    try {
        text = IssueBook(shell_.session()).materialText(TextBox2[0]->text());
    } catch (const DbError& e) {
        report(QStringLiteral("材料无法读取："), e);
        return;
    }
    if (!text)
        return; // an unknown code keeps what the boxes showed
    TextBox2[1]->setText(text->first);
    TextBox2[2]->setText(text->second);
}

void FrmLLpdcx::search()
{
    IssueConditions c;
    c.from = DTPicker1->date();
    c.to = DTPicker2->date();
    c.unitCode = TextBox1->text();
    c.voucherNumber = ComboBox1[2]->currentText();
    c.site = ComboBox1[1]->currentText();
    c.building = ComboBox1[3]->currentText();
    c.materialCode = TextBox2[0]->text();
    const auto found = IssueBook(shell_.session()).search(issueKind_, c);
    if (found.wasRefused()) {
        Msg::show(this, found.message, MsgIcon::Exclamation);
        return;
    }
    FormPDCX* list = FormPDCX::showList(shell_, issueKind_);
    if (!list)
        return;
    list->setRows({});
    if (found.hasFailed()) {
        report(QStringLiteral("出库单无法查询："), found.message);
        return;
    }
    list->setRows(found.detail);
    closeWindow();
}

} // namespace morvane
