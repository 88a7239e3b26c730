/*
 * A two-tab window for backing up and restoring the open account set through BackupBook. The
 * backup tab makes one verified backup into a folder, or makes a backup and then splits it into
 * pieces of a chosen size. It can also run the full integrity check and mend the tables it
 * reports. The restore tab replaces the set's database from a backup file, or merges pieces back
 * into a folder. The radio buttons decide which controls are enabled, through optionsChanged. Each
 * long operation runs inside a ProgressDialog scoped to an immediately invoked lambda, so the
 * dialog is gone before any result message appears.
 */
#include "admin/FXBF.h"

#include "admin/BackupBook.h"
#include "admin/FolderChooser.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/WindowRegistry.h"
#include "shell/AccountSetBook.h"
#include "shell/FrmMa.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace morvane {

namespace {
// Each item carries its byte count as item data, which pieceSize reads back.
void fillPieceSizes(QComboBox* combo)
{
    for (const PieceSize& p : pieceSizes())
        combo->addItem(QString::fromLatin1(p.label), p.bytes);
    // No selection, so pieceSize answers 0 until a size is picked; the combo stays disabled until
    // the split option enables it.
    combo->setCurrentIndex(-1);
    combo->setEnabled(false);
}
QLineEdit* shownText(QWidget* parent, const QString& name)
{
    auto* box = makeNamed<QLineEdit>(parent, name);
    box->setReadOnly(true);
    return box;
}
} // namespace

FXBF::FXBF(Shell& shell) : WorkWindow(QStringLiteral("FXBF"), QStringLiteral("数据备份"), QStringLiteral("数据备份")), shell_(shell)
{
    SSTab1 = make<QTabWidget>(QStringLiteral("SSTab1"));

    auto* backupTab = new QWidget;
    backupTab->setObjectName(QStringLiteral("Frame1_0"));
    Text3 = shownText(backupTab, QStringLiteral("Text3"));
    Text2 = shownText(backupTab, QStringLiteral("Text2"));
    Option1 = makeNamed<QRadioButton>(backupTab, QStringLiteral("Option1"), QStringLiteral("硬   盘"));
    Text1 = shownText(backupTab, QStringLiteral("Text1"));
    Command1 = makeButton(backupTab, QStringLiteral("选择目录"), QStringLiteral("Command1"));
    Option2 = makeNamed<QRadioButton>(backupTab, QStringLiteral("Option2"), QStringLiteral("分   块"));
    Combo1 = makeNamed<QComboBox>(backupTab, QStringLiteral("Combo1"));
    fillPieceSizes(Combo1);
    Command2 = makeButton(backupTab, QStringLiteral("备   份(&B)"), QStringLiteral("Command2"));
    Command3 = makeButton(backupTab, QStringLiteral("取  消(&X)"), QStringLiteral("Command3"));
    Command8 = makeButton(backupTab, QStringLiteral("完整检查"), QStringLiteral("Command8"));
    Label5 = makeNamed<QLabel>(backupTab, QStringLiteral("Label5"), QStringLiteral("数据正在备份请稍等。。。"));
    // Shown only while a plain backup runs, in place of the hidden buttons.
    Label5->hide();
    auto* b = new QGridLayout(backupTab);
    b->addWidget(new QLabel(QStringLiteral("当前日期："), backupTab), 0, 0);
    b->addWidget(Text3, 0, 1, 1, 2);
    b->addWidget(new QLabel(QStringLiteral("数据源路径"), backupTab), 1, 0);
    b->addWidget(Text2, 1, 1, 1, 2);
    b->addWidget(Option1, 2, 0);
    b->addWidget(Text1, 2, 1);
    b->addWidget(Command1, 2, 2);
    b->addWidget(Option2, 3, 0);
    b->addWidget(Combo1, 3, 1);
    b->setRowStretch(4, 1);
    auto* backupButtons = buttonRow({Command2, Command8, Command3});
    // Placed between the backup button and the check button.
    backupButtons->insertWidget(1, Label5);
    b->addLayout(backupButtons, 5, 0, 1, 3);
    SSTab1->addTab(backupTab, QStringLiteral("数据备份"));

    auto* restoreTab = new QWidget;
    restoreTab->setObjectName(QStringLiteral("Frame1_1"));
    Text6 = shownText(restoreTab, QStringLiteral("Text6"));
    Text5 = shownText(restoreTab, QStringLiteral("Text5"));
    Command7 = makeButton(restoreTab, QStringLiteral("选择目录"), QStringLiteral("Command7"));
    Option3 = makeNamed<QRadioButton>(restoreTab, QStringLiteral("Option3"), QStringLiteral("硬   盘"));
    Text4 = shownText(restoreTab, QStringLiteral("Text4"));
    Command4 = makeButton(restoreTab, QStringLiteral("选择文件"), QStringLiteral("Command4"));
    Option4 = makeNamed<QRadioButton>(restoreTab, QStringLiteral("Option4"), QStringLiteral("分   块"));
    Combo2 = makeNamed<QComboBox>(restoreTab, QStringLiteral("Combo2"));
    fillPieceSizes(Combo2);
    Command5 = makeButton(restoreTab, QStringLiteral("还    原"), QStringLiteral("Command5"));
    Command6 = makeButton(restoreTab, QStringLiteral("取  消"), QStringLiteral("Command6"));
    auto* r = new QGridLayout(restoreTab);
    r->addWidget(new QLabel(QStringLiteral("当前日期："), restoreTab), 0, 0);
    r->addWidget(Text6, 0, 1, 1, 2);
    r->addWidget(Option3, 1, 0);
    r->addWidget(Text4, 1, 1);
    r->addWidget(Command4, 1, 2);
    r->addWidget(Option4, 2, 0);
    r->addWidget(Combo2, 2, 1);
    r->addWidget(new QLabel(QStringLiteral("数据还原路径"), restoreTab), 3, 0);
    r->addWidget(Text5, 3, 1);
    r->addWidget(Command7, 3, 2);
    r->setRowStretch(4, 1);
    r->addLayout(buttonRow({Command5, Command6}), 5, 0, 1, 3);
    SSTab1->addTab(restoreTab, QStringLiteral("数据还原"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    placeInTwips(0, 0, 6500, 4600);

    // The two buttons on each tab share a parent and so exclude each other, so one click fires
    // toggled on both of them.
    for (QRadioButton* o : {Option1, Option2, Option3, Option4})
        connect(o, &QRadioButton::toggled, this, &FXBF::optionsChanged);
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (const auto folder = chooseFolder(this, Text1->text()))
            Text1->setText(*folder);
    });
    connect(Command7, &QPushButton::clicked, this, [this] {
        // Starts at the session's root folder while no restore path has been chosen yet.
        if (const auto folder = chooseFolder(this, Text5->text().isEmpty() ? shell_.session().paths.root() : Text5->text()))
            Text5->setText(*folder);
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        // Starts in the backup folder configured for the session.
        if (const auto file = chooseBackupFile(this, BackupBook(shell_.session()).configuredFolder()))
            Text4->setText(*file);
    });
    connect(Command2, &QPushButton::clicked, this, &FXBF::backup);
    connect(Command5, &QPushButton::clicked, this, &FXBF::restore);
    connect(Command8, &QPushButton::clicked, this, &FXBF::fullCheck);
    connect(Command3, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(Command6, &QPushButton::clicked, this, [this] { closeWindow(); });
    load();
}

void FXBF::load()
{
    Session& session = shell_.session();
    const QString today = dateText(session.clock.today());
    Text3->setText(today);
    Text6->setText(today);
    Text2->setText(QDir::toNativeSeparators(session.paths.masterDatabase()));
    Option1->setChecked(true);
    Option3->setChecked(true);
    Text1->setText(BackupBook(session).configuredFolder());
    // Called directly so the enabled states hold even when setChecked changed nothing and emitted
    // no toggled; sender() is null here, so no size gets preselected.
    optionsChanged();
}

void FXBF::optionsChanged()
{
    Combo1->setEnabled(Option2->isChecked());
    Command1->setEnabled(Option1->isChecked());
    // The first size is preselected only when the user switches to split, and an existing choice
    // is kept.
    if (Option2->isChecked() && Combo1->currentIndex() < 0 && sender() == Option2)
        Combo1->setCurrentIndex(0);
    Combo2->setEnabled(Option4->isChecked());
    Command4->setEnabled(Option3->isChecked());
    if (Option4->isChecked() && Combo2->currentIndex() < 0 && sender() == Option4)
        Combo2->setCurrentIndex(0);
}

qint64 FXBF::pieceSize(const QComboBox* combo) const
{
    // 0 means no size was chosen; callers treat any value of 0 or less as a prompt to pick one.
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

void FXBF::tellFailure(const QString& message) { Msg::show(this, message, MsgIcon::Critical); }

QString FXBF::bf()
{
    // The lambda's scope closes the progress dialog before the failure message is shown.
    const Outcome<QString> out = [&] {
        ProgressDialog wait(this, QStringLiteral("数据正在备份请稍等。。。"));
        return BackupBook(shell_.session()).backup(Text1->text(), wait.progress());
    }();
    if (!out.done()) {
        tellFailure(out.message);
        return {};
    }
    return out.detail;
}

void FXBF::backup()
{
    // Split backup goes straight to splitBackup, without the confirmation question below.
    if (Option2->isChecked()) {
        splitBackup();
        return;
    }
    // Refuses a named folder that is a file system root.
    if (QDir(Text1->text()).isRoot() && !Text1->text().isEmpty()) {
        Msg::show(this, QStringLiteral("请选择有效的备份目录"));
        return;
    }
    if (Msg::show(this, BackupBook::backupQuestion(), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Hiding the buttons keeps a second backup, or a close, from starting while this one runs.
    Label5->show();
    Command2->hide();
    Command3->hide();
    // Repaints the label before the blocking backup without processing clicks or keys.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Outcome<QString> out = [&] {
        ProgressDialog wait(this, Label5->text());
        return BackupBook(shell_.session()).backup(Text1->text(), wait.progress());
    }();
    Label5->hide();
    Command2->show();
    Command3->show();
    if (out.done())
        Msg::show(this, out.message);
    else
        tellFailure(out.message);
}

// Many times slower than the check each backup makes, so it runs only when asked for.
void FXBF::fullCheck()
{
    const Outcome<QStringList> out = [&] {
        ProgressDialog wait(this, QStringLiteral("正在检查数据库的完整性，请稍等。。。"));
        return BackupBook(shell_.session()).fullCheck(wait.progress());
    }();
    // An empty table list means there is nothing to mend, and the icon follows whether the check
    // itself succeeded.
    if (out.detail.isEmpty()) {
        Msg::show(this, out.message, out.done() ? MsgIcon::Information : MsgIcon::Critical);
        return;
    }
    // Kept tables out of step are mended here, from the lines, when the user says so.
    if (Msg::show(this, out.message + QStringLiteral("\n\n") + BackupBook::mendQuestion(), MsgIcon::Critical, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    const Outcome<> mended = [&] {
        ProgressDialog wait(this, QStringLiteral("正在重建派生表，请稍等。。。"));
        // Only the tables the check reported are rebuilt.
        return BackupBook(shell_.session()).mendKeptTables(out.detail, wait.progress());
    }();
    Msg::show(this, mended.message, mended.done() ? MsgIcon::Information : MsgIcon::Critical);
}

void FXBF::splitBackup()
{
    // The size is checked first, so no backup is made when none is chosen.
    const qint64 size = pieceSize(Combo1);
    if (size <= 0) {
        Msg::show(this, QStringLiteral("请选择分块大小"));
        return;
    }
    // Empty means the backup failed and the user has already been told.
    const QString file = bf();
    if (file.isEmpty())
        return;
    // The piece folder chooser starts in the new backup's own folder.
    const std::optional<QString> folder = chooseFolder(this, QFileInfo(file).path());
    if (!folder)
        return;
    if (Msg::show(this, QStringLiteral("确定要分割文件%1 表保存到 %2 吗？").arg(file, *folder), MsgIcon::None,
                  MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const Outcome<SplitResult> out = [&] {
        ProgressDialog wait(this, QStringLiteral("正在分割备份文件，请稍等。。。"));
        return BackupBook::split(file, *folder, size, wait.progress());
    }();
    if (!out.done()) {
        tellFailure(out.message);
        return;
    }
    Msg::show(this, QStringLiteral("%1 分割完成!\n\n你可以选择备份还原,还原数据库").arg(file));
}

void FXBF::restore()
{
    if (Option4->isChecked())
        mergePieces();
    else
        restoreFromFile();
}

void FXBF::mergePieces()
{
    // A size must be chosen before merging, even though merge takes no size.
    if (pieceSize(Combo2) <= 0) {
        Msg::show(this, QStringLiteral("请选择分块大小"));
        return;
    }
    if (Text5->text().isEmpty()) {
        Msg::show(this, QStringLiteral("请选择数据还原路径"));
        return;
    }
    // The folder holding the pieces is chosen, starting from the restore path.
    const std::optional<QString> pieces = chooseFolder(this, Text5->text());
    if (!pieces)
        return;
    const QString target = BackupBook::mergedTarget(*pieces, Text5->text());
    // The overwrite question is asked only when a target is known and already exists.
    if (!target.isEmpty() && QFileInfo::exists(target) &&
        Msg::show(this, QStringLiteral("文件  %1  已存在，是否要覆盖？").arg(target), MsgIcon::Question, MsgButtons::YesNo,
                  QStringLiteral("文件分割机")) != MsgAnswer::Yes)
        return;
    const Outcome<QString> out = [&] {
        ProgressDialog wait(this, QStringLiteral("正在合并分块文件，请稍等。。。"));
        return BackupBook::merge(*pieces, Text5->text(), wait.progress());
    }();
    if (!out.done()) {
        tellFailure(out.message);
        return;
    }
    Msg::show(this, out.message, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("提示"));
}

void FXBF::restoreFromFile()
{
    Session& session = shell_.session();
    const QString file = Text4->text();
    if (file.isEmpty()) {
        Msg::show(this, QStringLiteral("请选择要还原的备份文件"));
        return;
    }
    if (Msg::show(this, QStringLiteral("您确定要用备份文件 %1 还原当前账套吗？当前账套的数据将被备份取代！").arg(file),
                  MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    BackupBook book(session);
    const qint64 op = session.signOn.operatorId();
    // An empty prefix: the outcome's own message is shown unchanged.
    if (!told(book.mayRestore(op), QString()))
        return;
    const std::optional<QString> typed = PasswordPrompt(this);
    if (!typed)
        return;
    // The typed password is checked for the same operator who passed mayRestore.
    if (!told(book.authorizeRestore(op, *typed), QStringLiteral("密码无法核对：")))
        return;
    // Read before the windows close, because the set is closed before it is reopened under this
    // number and name.
    const qint64 setNumber = session.signOn.accountSetId();
    const QString setName = session.signOn.AccountSetName;
    const Outcome<QString> staged = [&] {
        ProgressDialog wait(this, QStringLiteral("正在校验并复制备份文件，请稍等。。。"));
        // The backup file is verified and copied before anything of the open set is touched.
        return book.stageRestore(setNumber, file, wait.progress());
    }();
    if (!told(staged, QStringLiteral("数据还原失败：")))
        return;

    // As a change of set: every work window closes, this one too, and the set is closed.
    MDIFrmMain* main = shell_.mainWindow();
    // Kept in locals because closeAll closes this window too, so the steps after it use no
    // members.
    Shell& shell = shell_;
    // A window that refuses to close ends the restore before the connection is closed.
    if (main && !main->windows().closeAll())
        return;
    // The connection is closed before swapIn replaces the set's database.
    session.DbConnection.close();
    const Outcome<> swapped = book.swapIn(setNumber);
    // Whether the swap worked or not, the set is reopened below.
    if (swapped.done())
        Msg::show(main, swapped.message);
    else
        Msg::show(main, swapped.message, MsgIcon::Critical);
    QString error;
    // On failure, error holds the text shown.
    const auto opened = shell.openAccountSet(main, setNumber, setName, &error);
    if (!opened) {
        Msg::show(main, error, MsgIcon::Critical);
        return;
    }
    if (!opened->notice.isEmpty())
        Msg::show(main, opened->notice, MsgIcon::Exclamation);
    shell.presentOpenedSet(*opened);
    // The user signs in again to the reopened set.
    shell.runLogin();
}

} // namespace morvane
