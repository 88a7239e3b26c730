/*
 * Edits the system settings through SettingsBook on four tabs and writes them back in one call.
 * load() fills every tab from the stored settings and from the number patterns and captions the
 * session has in force. It also records the company fields as loaded_, and save() passes loaded_
 * along with a SettingsInput gathered from all tabs. Template restore is separate and works only
 * on the checked rows of the report list. Cancel simply calls load() again, and optionChanged
 * decides which backup folder controls are enabled.
 */
#include "admin/FrmXtcssz.h"

#include "admin/FolderChooser.h"
#include "common/Session.h"
#include "output/TemplateRestore.h"
#include "common/SettingsFiles.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace morvane {

namespace {
// Item data role that holds each template's key, kept apart from the name shown in the text role.
constexpr int KeyRole = Qt::UserRole + 1;
} // namespace

FrmXtcssz::FrmXtcssz(Shell& shell)
    : WorkWindow(QStringLiteral("FrmXtcssz"), QStringLiteral("系统环境设置"), QStringLiteral("系统参数设置")), shell_(shell)
{
    SSTab1 = make<QTabWidget>(QStringLiteral("SSTab1"));

    // 系统参数: patterns and backup folder.
    auto* system = new QWidget;
    auto* frame3 = makeNamed<QGroupBox>(system, QStringLiteral("Frame3"), QStringLiteral("系统保留小数位"));
    Combo1 = makeNamed<QComboBox>(frame3, QStringLiteral("Combo1"));
    Combo2 = makeNamed<QComboBox>(frame3, QStringLiteral("Combo2"));
    Combo1->addItems(SettingsBook::patterns());
    Combo2->addItems(SettingsBook::patterns());
    // The amount pattern may also be typed; the save refuses what is not a pattern.
    Combo2->setEditable(true);
    // NoInsert keeps a typed pattern out of the list, while currentText still returns it for the
    // save.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    auto* patterns = new QFormLayout(frame3);
    patterns->addRow(QStringLiteral("数量保留位数："), Combo1);
    patterns->addRow(QStringLiteral("金额保留位数："), Combo2);

    auto* frame2 = makeNamed<QGroupBox>(system, QStringLiteral("Frame2"), QStringLiteral("数据备份路径选择"));
    Option1[0] = makeNamed<QRadioButton>(frame2, QStringLiteral("Option1_0"), QStringLiteral("系统默认路径"));
    Option1[1] = makeNamed<QRadioButton>(frame2, QStringLiteral("Option1_1"), QStringLiteral("自   定   义"));
    Text1 = makeNamed<QLineEdit>(frame2, QStringLiteral("Text1"));
    // Shows the default folder only; optionChanged fills it, and save does not read it.
    Text1->setReadOnly(true);
    Drive1 = makeNamed<QLabel>(frame2, QStringLiteral("Drive1"));
    // Read-only, so the folder can be set only through the chooser.
    Dir1 = makeNamed<QLineEdit>(frame2, QStringLiteral("Dir1"));
    Dir1->setReadOnly(true);
    Command3 = makeButton(frame2, QStringLiteral("选择目录"), QStringLiteral("Command3"));
    auto* folders = new QGridLayout(frame2);
    folders->addWidget(Option1[0], 0, 0);
    folders->addWidget(Text1, 0, 1, 1, 2);
    folders->addWidget(Option1[1], 1, 0);
    folders->addWidget(Drive1, 1, 1);
    folders->addWidget(Dir1, 2, 1);
    folders->addWidget(Command3, 2, 2);
    auto* systemLayout = new QVBoxLayout(system);
    systemLayout->addWidget(frame3);
    systemLayout->addWidget(frame2);
    systemLayout->addStretch(1);
    SSTab1->addTab(system, QStringLiteral("系统参数"));

    // 用户资料: the company row.
    auto* company = new QWidget;
    auto* companyForm = new QFormLayout(company);
    const QString labels[CompanyFieldCount] = {QStringLiteral("公司名称"), QStringLiteral("公司地址"), QStringLiteral("联 系 人"),
                                               QStringLiteral("联系电话"), QStringLiteral("邮政编码")};
    for (int i = 0; i < CompanyFieldCount; ++i) {
        Text2[i] = makeNamed<QLineEdit>(company, QStringLiteral("Text2_%1").arg(i));
        companyForm->addRow(makeNamed<QLabel>(company, QStringLiteral("Label1_%1").arg(i), labels[i]), Text2[i]);
    }
    SSTab1->addTab(company, QStringLiteral("用户资料"));

    // 报表信息: the templates.
    auto* reports = new QWidget;
    List1 = makeNamed<QListWidget>(reports, QStringLiteral("List1"));
    Command2 = makeButton(reports, QStringLiteral("还  原(&Y)"), QStringLiteral("Command2"));
    auto* reportLayout = new QVBoxLayout(reports);
    reportLayout->addWidget(List1, 1);
    reportLayout->addLayout(buttonRow({Command2}));
    SSTab1->addTab(reports, QStringLiteral("报表信息"));

    // 小票信息: the captions, receipt and issue.
    auto* slips = new QWidget;
    SSTab2 = makeNamed<QTabWidget>(slips, QStringLiteral("SSTab2"));
    // Text4 shows each line's default caption, read-only, beside the Text3 box where its
    // replacement is typed.
    const QStringList defaults = SettingsFiles::defaultVoucherCaptions();
    for (int page = 0; page < 2; ++page) {
        auto* tab = new QWidget;
        auto* grid = new QGridLayout(tab);
        for (int k = page * 5; k < page * 5 + 5; ++k) {
            Text4[k] = makeNamed<QLineEdit>(tab, QStringLiteral("Text4_%1").arg(k), defaults.value(fileLine(k)));
            Text4[k]->setReadOnly(true);
            Text3[k] = makeNamed<QLineEdit>(tab, QStringLiteral("Text3_%1").arg(k));
            grid->addWidget(Text4[k], k % 5, 0);
            grid->addWidget(new QLabel(QStringLiteral("替换为："), tab), k % 5, 1);
            grid->addWidget(Text3[k], k % 5, 2);
        }
        SSTab2->addTab(tab, page == 0 ? QStringLiteral("入库小票信息") : QStringLiteral("出库小票信息"));
    }
    auto* slipLayout = new QVBoxLayout(slips);
    slipLayout->addWidget(SSTab2);
    SSTab1->addTab(slips, QStringLiteral("小票信息"));

    Command1[0] = makeButton(this, QStringLiteral("确 定(&Q) "), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("取 消(&U)"), QStringLiteral("Command1_1"));
    Command1[2] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttonRow({Command1[0], Command1[1], Command1[2]}));
    placeInTwips(0, 0, 7290, 5940);

    // Both buttons are connected, so one switch calls optionChanged twice, once per toggle; the
    // result depends only on Option1[1].
    connect(Option1[0], &QRadioButton::toggled, this, &FrmXtcssz::optionChanged);
    connect(Option1[1], &QRadioButton::toggled, this, &FrmXtcssz::optionChanged);
    connect(Command3, &QPushButton::clicked, this, &FrmXtcssz::chooseFolder);
    connect(Command2, &QPushButton::clicked, this, &FrmXtcssz::restoreTemplates);
    connect(Command1[0], &QPushButton::clicked, this, &FrmXtcssz::save);
    // Cancel rereads the stored settings, drops the edits and leaves the window open.
    connect(Command1[1], &QPushButton::clicked, this, &FrmXtcssz::load);
    connect(Command1[2], &QPushButton::clicked, this, [this] { closeWindow(); });
    load();
}

void FrmXtcssz::optionChanged()
{
    // Only the custom choice enables the folder controls; switching away keeps Dir1's text, and
    // save still sends it.
    const bool custom = Option1[1]->isChecked();
    if (!custom)
        Text1->setText(SettingsBook(shell_.session()).defaultBackupFolder());
    Drive1->setEnabled(custom);
    Dir1->setEnabled(custom);
    Command3->setEnabled(custom);
}

void FrmXtcssz::chooseFolder()
{
    // The chooser starts in the current folder, or in the session's data root when none is set
    // yet.
    const QString start = Dir1->text().isEmpty() ? shell_.session().paths.root() : Dir1->text();
    // Cancelling the chooser changes nothing.
    if (const std::optional<QString> folder = morvane::chooseFolder(this, start)) {
        Dir1->setText(*folder);
        Drive1->setText(SettingsBook::mountRoot(*folder));
    }
}

void FrmXtcssz::load()
{
    Session& session = shell_.session();
    SettingsBook book(session);
    SSTab1->setCurrentIndex(0);
    const auto loaded = book.load();
    if (loaded.hasFailed())
        report(QStringLiteral("用户资料无法读取："), loaded.message);
    const CompanySettings& s = loaded.detail;
    // setChecked emits toggled only when the state changes, so optionChanged is called explicitly
    // afterwards.
    Option1[s.defaultFolder ? 0 : 1]->setChecked(true);
    optionChanged();
    Dir1->setText(s.folder);
    Drive1->setText(s.folder.isEmpty() ? QString() : SettingsBook::mountRoot(s.folder));
    // Without a stored company row, the boxes keep their current text.
    if (s.hasRow)
        for (int i = 0; i < CompanyFieldCount; ++i)
            Text2[i]->setText(s.company[static_cast<size_t>(i)]);
    // loaded_ takes what the boxes show after loading, and save passes it along with the edits.
    for (int i = 0; i < CompanyFieldCount; ++i)
        loaded_[static_cast<size_t>(i)] = Text2[i]->text();

    // The patterns in force, not what the files may hold since.
    Combo1->setCurrentIndex(SettingsBook::patterns().indexOf(session.QtyFormat));
    Combo2->setCurrentIndex(SettingsBook::patterns().indexOf(session.MoneyFormat));
    // The edit text shows the money pattern even when it is not one of the list entries.
    Combo2->setEditText(session.MoneyFormat);

    List1->clear();
    const auto templates = book.templates();
    if (templates.hasFailed())
        report(QStringLiteral("报表目录无法读取："), templates.message);
    for (const ReportTemplate& t : templates.detail) {
        auto* item = new QListWidgetItem(t.name, List1);
        item->setData(KeyRole, t.key);
        // Every template starts unticked, and restoreTemplates takes only the ticked ones.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    for (int k = 0; k < 10; ++k)
        Text3[k]->setText(session.VoucherCaptions.value(fileLine(k)));
}

void FrmXtcssz::save()
{
    SettingsInput in;
    for (int i = 0; i < CompanyFieldCount; ++i)
        in.company[static_cast<size_t>(i)] = Text2[i]->text();
    in.defaultFolder = Option1[0]->isChecked();
    in.folder = Dir1->text();
    in.quantityPattern = Combo1->currentText();
    in.moneyPattern = Combo2->currentText();
    // Ten empty lines are added first, so every index fileLine can return (0 to 9) exists before
    // the boxes fill them.
    for (int line = 0; line < 10; ++line)
        in.captions << QString();
    for (int k = 0; k < 10; ++k)
        in.captions[fileLine(k)] = Text3[k]->text();

    const auto saved = SettingsBook(shell_.session()).save(in, loaded_);
    // A refusal shows its message and keeps the window open with the edits.
    if (saved.wasRefused()) {
        Msg::show(this, saved.message);
        return;
    }
    // A partial failure is reported, yet the window still goes on to the restart question or
    // closes.
    if (saved.hasFailed())
        report(QStringLiteral("系统设置未能全部保存："), saved.message);
    if (saved.detail.restartOffered &&
        Msg::show(this, SettingsBook::restartQuestion(), MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes) {
        Program::quit();
        return;
    }
    closeWindow();
}

void FrmXtcssz::restoreTemplates()
{
    // The question comes before anything is gathered, and any answer other than yes changes
    // nothing.
    if (Msg::show(this, SettingsBook::restoreQuestion(), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    std::vector<ReportTemplate> ticked;
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem* item = List1->item(i);
        // Each ticked row carries its name from the text and its key from KeyRole.
        if (item->checkState() == Qt::Checked)
            ticked.push_back({item->text(), item->data(KeyRole).toString()});
    }
    const QString dataFolder = shell_.session().paths.root();
    const Outcome<> out = SettingsBook(shell_.session()).restoreTemplates(
        ticked, [&](const QString& key) { return RestoreReportTemplate(dataFolder, key).done(); });
    // The resulting message is shown whether or not the restore succeeded.
    Msg::show(this, out.message, MsgIcon::Exclamation);
}

} // namespace morvane
