#include "directinout/FrmZjzccx.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/Session.h"
#include "directinout/DirectInOutBook.h"
#include "directinout/FrmZjzcjg.h"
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

class FrmZjzccx::PickMaterial : public MaterialBoxesTarget {
public:
    explicit PickMaterial(FrmZjzccx& w) : w_(w) {}
    void setMaterialCode(const QString& text) override { w_.TextBox2[0]->setText(text); }
    void setMaterialName(const QString& text) override { w_.TextBox2[1]->setText(text); }
    void setMaterialSpec(const QString& text) override { w_.TextBox2[2]->setText(text); }

private:
    FrmZjzccx& w_;
};

FrmZjzccx::FrmZjzccx(Shell& shell)
    : WorkWindow(QStringLiteral("FrmZjzccx"), QStringLiteral("条件查询"), QStringLiteral("条件查询")), shell_(shell),
      pickMaterial_(std::make_unique<PickMaterial>(*this))
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("查询日期"));
    placeTwips(Frame1, 120, 60, 6480, 660);
    auto* from = makeNamed<QLabel>(Frame1, QStringLiteral("Label2"), QStringLiteral("起始日期"));
    placeTwips(from, 240, 300);
    DTPicker1 = makeNamed<QDateEdit>(Frame1, QStringLiteral("DTPicker1"));
    placeTwips(DTPicker1, 1140, 240, 1800, 300);
    auto* to = makeNamed<QLabel>(Frame1, QStringLiteral("Label3"), QStringLiteral("终止日期"));
    placeTwips(to, 3360, 300);
    DTPicker2 = makeNamed<QDateEdit>(Frame1, QStringLiteral("DTPicker2"));
    placeTwips(DTPicker2, 4260, 240, 1800, 300);
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }

    const char* captions[7] = {"供应商编号", "供应商名称", "耗料单位编号", "耗料单位名称", "材料编号", "材料名称", "材料规格"};
    for (int i = 0; i < 7; ++i)
        Label1[i] = make<QLabel>(QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]));
    for (int i = 0; i < 2; ++i)
        TextBox1[i] = make<QLineEdit>(QStringLiteral("TextBox1_%1").arg(i));
    ComboBox1 = make<QComboBox>(QStringLiteral("ComboBox1_0"));
    ComboBox2 = make<QComboBox>(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < 3; ++i)
        TextBox2[i] = make<QLineEdit>(QStringLiteral("TextBox2_%1").arg(i));
    TextBox2[1]->setReadOnly(true);
    TextBox2[2]->setReadOnly(true);
    Command2 = make<QToolButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("…"));
    Command1[0] = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));

    QWidget* boxes[7] = {TextBox1[0], ComboBox1, TextBox1[1], ComboBox2, TextBox2[0], TextBox2[1], TextBox2[2]};
    for (int i = 0; i < 4; ++i) {
        placeTwips(Label1[i], 120, 960 + i * 420);
        placeTwips(boxes[i], 1320, 900 + i * 420, 1860, 300);
    }
    for (int i = 4; i < 7; ++i) {
        placeTwips(Label1[i], 3360, 960 + (i - 4) * 420);
        placeTwips(boxes[i], 4260, 900 + (i - 4) * 420, 1980, 300);
    }
    placeTwips(Command2, 6240, 900, 300, 300);
    placeTwips(Command1[0], 3600, 2700, 1200, 405);
    placeTwips(Command1[1], 5040, 2700, 1200, 405);
    placeInTwips(0, 0, 6840, 4125);

    // The choosers fill the code boxes; only the code boxes and the dates are conditions.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        TextBox1[0]->setText(index >= 0 ? ComboBox1->itemData(index).toString() : QString());
    });
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const int index = ComboBox2->findText(text);
        if (index >= 0)
            TextBox1[1]->setText(ComboBox2->itemData(index).toString());
    });
    connect(TextBox2[0], &QLineEdit::returnPressed, this, [this] { lookUpMaterial(); });
    connect(Command2, &QToolButton::clicked, this, [this] {
        Pickers::showMaterialPicker(shell_, MaterialCaller::DirectInOutSearch);
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] { search(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { closeWindow(); });
    Pickers::of(shell_).attachMaterialBoxes(MaterialCaller::DirectInOutSearch, this, pickMaterial_.get());

    DirectInOutBook book(shell_.session());
    const QDate today = shell_.session().clock.today();
    DTPicker2->setDate(today);
    const auto start = book.searchStart(today);
    DTPicker1->setDate(start.done() ? start.detail : QDate(today.year(), today.month(), 1));
    const auto choices = book.searchChoices();
    if (!start.done() || !choices.done()) {
        report(QStringLiteral("查询条件无法读取："), start.done() ? choices.message : start.message);
        return;
    }
    for (const auto& [name, code] : choices.detail.suppliers)
        ComboBox1->addItem(name, code);
    for (const auto& [name, code] : choices.detail.units)
        ComboBox2->addItem(name, code);
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    TextBox1[0]->clear();
    TextBox1[1]->clear();
}

FrmZjzccx::~FrmZjzccx() = default;

void FrmZjzccx::lookUpMaterial()
{
    std::optional<std::pair<QString, QString>> text;
    try {
        text = DirectInOutBook(shell_.session()).materialText(TextBox2[0]->text());
    } catch (const DbError& e) {
        report(QStringLiteral("材料无法读取："), e);
        return;
    }
    if (!text)
        return; // an unknown code keeps what the boxes showed
    TextBox2[1]->setText(text->first);
    TextBox2[2]->setText(text->second);
}

void FrmZjzccx::search()
{
    DirectConditions c;
    c.supplierCode = TextBox1[0]->text().trimmed();
    c.unitCode = TextBox1[1]->text().trimmed();
    c.materialCode = TextBox2[0]->text().trimmed();
    c.from = DTPicker1->date();
    c.to = DTPicker2->date();
    const auto found = DirectInOutBook(shell_.session()).search(c);
    if (found.wasRefused()) {
        Msg::show(this, found.message, MsgIcon::Exclamation);
        return;
    }
    if (found.hasFailed()) {
        report(QStringLiteral("直进直出单无法查询："), found.message);
        return;
    }
    FrmZjzcjg* list = FrmZjzcjg::showList(shell_);
    if (!list)
        return;
    list->addRows(found.detail);
    closeWindow();
}

} // namespace morvane
