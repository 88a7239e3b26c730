#pragma once
#include "common/ReportRequest.h"
#include "ledger/Kinds.h"
#include "platform/WindowArgs.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace morvane {

class FrmQd;
class FrmZtxx;
class MDIFrmMain;
class Session;
class Shell;
struct OpenedAccountSet;
// A voucher window's request for a slip: which voucher, its kind (whose slip title is printed on
// it and chooses the signature captions), the side (1 receipts and returns to suppliers, 2 issues
// and returns from units) and the window's three signature boxes in box order.
struct SlipOrder {
    enum class Slip { Voucher, Return };
    Slip slip = Slip::Voucher;
    qint64 systemNumber = 0;
    ledger::Kind kind = ledger::Kind::PurchaseReceipt;
    int side = 1;
    QStringList signatures;
};

// Makes a work window for a command; subsystems register theirs when the program starts. A
// window that serves several kinds takes the arguments of its opening.
using WindowFactory = std::function<QWidget*(Shell&)>;
using WindowFactoryWithArgs = std::function<QWidget*(Shell&, const WindowArgs&)>;

// Carries the program from start-up through the choice of an account set and the login to
// the main window, and back again at log-off and change of set.
class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(Session& session);
    ~Shell() override;

    Session& session() { return session_; }

    void registerWindow(const QString& name, WindowFactory factory);
    void registerWindow(const QString& name, WindowFactoryWithArgs factory);
    bool hasWindow(const QString& name) const { return factories_.contains(name); }
    QWidget* createWindow(const QString& name, const WindowArgs& args = {});
    // The names of every registered work window.
    QStringList windowNames() const { return factories_.keys(); }
    // Opens (or brings to the front) a registered work window in the main window; null when
    // there is no main window or the window refused to open. The arguments go to the factory
    // of a new window, or to WorkWindow::reopened of one already open; an empty caption keeps
    // the window's own.
    QWidget* openWindow(const QString& name, const WindowArgs& args = {}, const QString& caption = {});

    // The entry window that shows a stored voucher of a kind (a purchase receipt -> "FrmCgrkd").
    void registerVoucherWindow(ledger::EntryKind kind, const QString& windowName);
    bool hasVoucherWindow(ledger::EntryKind kind) const { return voucherWindows_.contains(kind); }
    QString voucherWindowName(ledger::EntryKind kind) const { return voucherWindows_.value(kind); }
    // Opens the kind's entry window (anew when it was closed, with the arguments given) and shows
    // the voucher in browse mode; false when the kind has no entry window or it could not be
    // opened.
    bool openVoucherForBrowse(ledger::EntryKind kind, qint64 systemNumber, bool mayChange, const WindowArgs& args = {});

    // Shows the start-up screen; after its second the chooser takes over.
    void start();
    FrmQd* startScreen() const;
    FrmZtxx* chooser() const;
    void showChooserAtStart();

    MDIFrmMain* mainWindow() const;
    // The main window, created and set up from the settings files on first use.
    MDIFrmMain* ensureMainWindow();

    // Opens a set as AccountSetBook::open does; the work a first opening by a new release does
    // shows its progress over parent as it goes.
    std::optional<OpenedAccountSet> openAccountSet(QWidget* parent, qint64 number, const QString& name, QString* error);
    // Called by the chooser once a set's database is open: the main window takes the set
    // and waits, disabled, for the login.
    void presentOpenedSet(const OpenedAccountSet& opened);
    // Shows the login dialog modally; true once an operator has signed on.
    bool runLogin();

    // The month-end close and the workbook export belong to other parts of the program; the
    // entries that start them stay disabled until those parts are registered.
    using MonthEndClose = std::function<void(QWidget* parent)>;
    // The export gets everything it shows of the caller in the request (common/ReportRequest.h).
    using ReportExport = std::function<void(QWidget* parent, const ReportRequest& request)>;
    void setMonthEndClose(MonthEndClose close) { monthEndClose_ = std::move(close); }
    bool hasMonthEndClose() const { return static_cast<bool>(monthEndClose_); }
    void closeMonth(QWidget* parent);
    void setReportExport(ReportExport exporter) { reportExport_ = std::move(exporter); }
    bool hasReportExport() const { return static_cast<bool>(reportExport_); }
    void exportReport(QWidget* parent, const ReportRequest& request);

    // Slips belong to another part of the program; the print buttons stay disabled until it
    // is registered.
    using SlipPrinting = std::function<void(QWidget* parent, const SlipOrder& order)>;
    void setSlipPrinting(SlipPrinting printing) { slipPrinting_ = std::move(printing); }
    bool hasSlipPrinting() const { return static_cast<bool>(slipPrinting_); }
    void printSlip(QWidget* parent, const SlipOrder& order);

    // Ends the program from any window.
    void exitProgram();

private:
    Session& session_;
    QHash<QString, WindowFactoryWithArgs> factories_;
    QHash<ledger::EntryKind, QString> voucherWindows_;
    MonthEndClose monthEndClose_;
    ReportExport reportExport_;
    SlipPrinting slipPrinting_;
    QPointer<FrmQd> startScreen_;
    QPointer<FrmZtxx> chooser_;
    QPointer<MDIFrmMain> main_;
};

} // namespace morvane
