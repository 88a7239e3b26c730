/*
 * Connects the workbook export to the shell: it registers the progress window under its key and
 * sets exportReport as the report export. An export runs inside a progress dialog that is
 * destroyed before any message. The user then sees the refusal or failure text, or the saved copy
 * opens, and if it cannot open they get a message naming its path.
 */
#include "output/ReportExport.h"

#include "output/ExportProgressDialog.h"
#include "output/FrmJdt.h"
#include "output/ReportExportBook.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "shell/WindowKey.h"

#include <QDir>

namespace morvane {

namespace {
const WindowKey<FrmJdt> kFrmJdt("FrmJdt");
} // namespace

void exportReport(Shell& shell, QWidget* parent, const ReportRequest& request)
{
    // Gone before any message, so the next export starts with an empty bar.
    const Outcome<QString> outcome = [&] {
        ExportProgressDialog progress(parent);
        return ReportExportBook(shell.session()).run(request, progress.progress());
    }();

    if (!outcome.done()) {
        // A refusal shows without an icon and a failure with the exclamation icon.
        Msg::show(parent, outcome.message, outcome.hasFailed() ? MsgIcon::Exclamation : MsgIcon::None);
        return;
    }
    if (!DocumentOpener::open(outcome.detail))
        Msg::show(parent, ExportMessages::SavedAs + QDir::toNativeSeparators(outcome.detail));
}

void registerOutput(Shell& shell)
{
    kFrmJdt.registerIn(shell, [](Shell&) { return new FrmJdt; });
    // The callback holds the shell by reference, so the shell must outlive it.
    shell.setReportExport([&shell](QWidget* parent, const ReportRequest& request) {
        exportReport(shell, parent, request);
    });
}

FrmJdt* openFrmJdt(Shell& shell) { return kFrmJdt.open(shell); }

} // namespace morvane
