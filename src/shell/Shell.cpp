/*
 * Keeps the registries of work-window factories and voucher-entry windows, and walks the program
 * through its screens: start screen, set chooser, main window, then login. Factories are stored by
 * name in one hash, with argument-less ones wrapped to ignore the arguments. openWindow hands
 * creation to the main window's registry, so no work window opens before ensureMainWindow has made
 * the main window. openAccountSet does the slow opening, presentOpenedSet shows the set with the
 * main window disabled, and runLogin enables it once an operator signs on. Month-end close, report
 * export and slip printing are callbacks that do nothing until set.
 */
#include "shell/Shell.h"

#include "common/Session.h"
#include "common/Database.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/VoucherEntry.h"
#include "platform/WindowRegistry.h"
#include "shell/AccountSetBook.h"
#include "shell/FrmDHT.h"
#include "shell/FrmQd.h"
#include "shell/frmAbout.h"
#include "shell/FrmXtdl.h"
#include "shell/FrmZtxx.h"
#include "shell/MDIFrmMain.h"

#include <memory>

namespace morvane {

FrmQd* Shell::startScreen() const { return startScreen_; }
FrmZtxx* Shell::chooser() const { return chooser_; }
MDIFrmMain* Shell::mainWindow() const { return main_; }

Shell::Shell(Session& session) : session_(session)
{
    registerWindow(QStringLiteral("frmAbout"), [](Shell&) { return new frmAbout; });
    // FrmDHT needs the main window, so before ensureMainWindow has run this factory answers null.
    registerWindow(QStringLiteral("FrmDHT"), [](Shell& s) -> QWidget* {
        return s.mainWindow() ? new FrmDHT(s, *s.mainWindow()) : nullptr;
    });
}

// The QPointer members turn null once their widget is destroyed elsewhere (the start screen's
// deleteLater, the chooser's close), so these deletes only reach widgets still alive.
Shell::~Shell()
{
    delete chooser_;
    delete startScreen_;
    delete main_;
}

void Shell::registerWindow(const QString& name, WindowFactory factory)
{
    // The wrapper drops the arguments so that both factory shapes share one hash; registering a
    // name again replaces its earlier factory.
    factories_.insert(name, [factory = std::move(factory)](Shell& s, const WindowArgs&) { return factory(s); });
}

void Shell::registerWindow(const QString& name, WindowFactoryWithArgs factory)
{
    factories_.insert(name, std::move(factory));
}

QWidget* Shell::createWindow(const QString& name, const WindowArgs& args)
{
    auto it = factories_.constFind(name);
    // An unregistered name yields null rather than an error.
    return it == factories_.constEnd() ? nullptr : it.value()(*this, args);
}

QWidget* Shell::openWindow(const QString& name, const WindowArgs& args, const QString& caption)
{
    if (!main_)
        return nullptr;
    // Creation is passed as a lambda holding copies of name and args, so the registry, which may
    // bring an open window to the front, builds only when it needs a new one.
    return main_->windows().open(name, [this, name, args] { return createWindow(name, args); }, caption, args);
}

void Shell::registerVoucherWindow(ledger::EntryKind kind, const QString& windowName)
{
    voucherWindows_.insert(kind, windowName);
}

bool Shell::openVoucherForBrowse(ledger::EntryKind kind, qint64 systemNumber, bool mayChange, const WindowArgs& args)
{
    const auto it = voucherWindows_.constFind(kind);
    if (it == voucherWindows_.constEnd())
        return false;
    // A window that is not a VoucherEntryWindow casts to null and is treated like a refusal.
    auto* entry = dynamic_cast<VoucherEntryWindow*>(openWindow(it.value(), args));
    if (!entry)
        return false;
    entry->loadForBrowse(systemNumber, kind, mayChange);
    return true;
}

void Shell::start()
{
    startScreen_ = new FrmQd;
    // The chooser is shown before the start screen closes; deleteLater defers the deletion because
    // this runs inside the start screen's own signal.
    connect(startScreen_, &FrmQd::timerFired, this, [this] {
        showChooserAtStart();
        startScreen_->close();
        startScreen_->deleteLater();
    });
    startScreen_->show();
}

void Shell::showChooserAtStart()
{
    chooser_ = new FrmZtxx(*this, false);
    // Closing the chooser deletes it, and chooser_ then reads null.
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    chooser_->show();
    // A set folder without a register row is never taken over silently.
    try {
        AccountSetBook book(session_);
        const std::vector<qint64> unregistered = book.unregisteredSetFolders();
        if (!unregistered.empty())
            Msg::show(chooser_, AccountSetBook::unregisteredMessage(unregistered), MsgIcon::Exclamation);
    } catch (const DbError&) {
        // The list of sets says what cannot be read.
    }
}

MDIFrmMain* Shell::ensureMainWindow()
{
    if (!main_) {
        session_.loadFormatsAndCaptions();
        main_ = new MDIFrmMain(*this);
    }
    return main_;
}

std::optional<OpenedAccountSet> Shell::openAccountSet(QWidget* parent, qint64 number, const QString& name, QString* error)
{
    // Shown at once: the work is known to be long before it starts, and it cannot be stopped
    // half-way without leaving the set unopened.
    std::unique_ptr<ProgressDialog> wait;
    // The dialog is made only if AccountSetBook::open calls this; a later call replaces it, and it
    // goes away when openAccountSet returns.
    const OpeningProgress shown = [&](const QString& what) {
        wait = std::make_unique<ProgressDialog>(parent, what, ProgressDialog::Cancel::NotOffered, 0);
        return wait->progress();
    };
    return AccountSetBook(session_).open(number, name, error, shown);
}

void Shell::presentOpenedSet(const OpenedAccountSet& opened)
{
    MDIFrmMain* m = ensureMainWindow();
    m->applyOpenedSet(opened);
    if (!m->isVisible())
        m->showMaximized();
    // Stays disabled until runLogin succeeds.
    m->setEnabled(false);
}

bool Shell::runLogin()
{
    FrmXtdl login(*this, main_);
    const int result = Dialogs::exec(login);
    // A program that started quitting while the dialog was up counts as no sign-on, whatever the
    // dialog answered.
    if (Program::quitting() || result != QDialog::Accepted)
        return false;
    // Without a main window a sign-on still answers true; there is just nothing to enable.
    if (main_) {
        main_->setEnabled(true);
        main_->applySignOn();
    }
    return true;
}

void Shell::closeMonth(QWidget* parent)
{
    // Without a registered handler this does nothing; the same holds for the export and the slips
    // below.
    if (monthEndClose_)
        monthEndClose_(parent);
}

void Shell::exportReport(QWidget* parent, const ReportRequest& request)
{
    if (reportExport_)
        reportExport_(parent, request);
}

void Shell::printSlip(QWidget* parent, const SlipOrder& order)
{
    if (slipPrinting_)
        slipPrinting_(parent, order);
}

void Shell::exitProgram()
{
    Program::quit();
}

} // namespace morvane
