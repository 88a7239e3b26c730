#include "output/ReportExport.h"

#include "output/FrmJdt.h"
#include "output/ReportExportBook.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "shell/WindowKey.h"

#include <QDir>
#include <QPointer>

namespace morvane {

namespace {
const WindowKey<FrmJdt> kFrmJdt("FrmJdt");
} // namespace

void exportReport(Shell& shell, QWidget* parent, const ReportRequest& request)
{
    // In the work area when the main window is there, else on its own.
    QPointer<FrmJdt> progress = openFrmJdt(shell);
    std::unique_ptr<FrmJdt> standalone;
    if (!progress) {
        standalone = std::make_unique<FrmJdt>();
        standalone->setWindowFlag(Qt::Tool);
        standalone->show();
        progress = standalone.get();
    }
    progress->setMaximum(100);
    const Outcome<QString> outcome = ReportExportBook(shell.session()).run(request, progress.data());
    // Every export ends with the window gone, so the next starts with an empty bar.
    if (standalone)
        standalone.reset();
    else if (progress)
        progress->closeWindow();

    if (!outcome.done()) {
        Msg::show(parent, outcome.message, outcome.hasFailed() ? MsgIcon::Exclamation : MsgIcon::None);
        return;
    }
    if (!DocumentOpener::open(outcome.detail))
        Msg::show(parent, ExportMessages::SavedAs + QDir::toNativeSeparators(outcome.detail));
}

void registerOutput(Shell& shell)
{
    kFrmJdt.registerIn(shell, [](Shell&) { return new FrmJdt; });
    shell.setReportExport([&shell](QWidget* parent, const ReportRequest& request) {
        exportReport(shell, parent, request);
    });
}

FrmJdt* openFrmJdt(Shell& shell) { return kFrmJdt.open(shell); }

} // namespace morvane
