#pragma once
#include "output/ReportExportBook.h"
#include "platform/ProgressDialog.h"

namespace morvane {

// The export's progress on the one progress display, its label the step the export is at. A
// fill writes its copy only at the end, but it gives no way to stop between rows, so no cancel
// is offered.
class ExportProgressDialog {
public:
    explicit ExportProgressDialog(QWidget* parent)
        : dialog_(parent, ExportMessages::Scanning, ProgressDialog::Cancel::NotOffered)
    {
    }
    // The callback to hand to the export; valid while this object lives.
    Progress progress()
    {
        return [this](qint64 done, qint64 total) {
            if (const QString& step = ExportMessages::step(total); step != step_)
                dialog_.setLabel(step_ = step);
            return dialog_.report(done, total);
        };
    }

private:
    ProgressDialog dialog_;
    QString step_ = ExportMessages::Scanning;
};

} // namespace morvane
