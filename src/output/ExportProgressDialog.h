#pragma once
#include "output/ReportExportBook.h"
#include "platform/ProgressDialog.h"

namespace morvane {

// The export's steps on the one progress display. A fill writes its copy only at the end, but it
// gives no way to stop between rows, so no cancel is offered.
class ExportProgressDialog : public ExportProgress {
public:
    explicit ExportProgressDialog(QWidget* parent)
        : dialog_(parent, ExportMessages::Scanning, ProgressDialog::Cancel::NotOffered)
    {
    }
    void setStatus(const QString& text) override
    {
        dialog_.setLabel(text);
        dialog_.report(done_, total_);
    }
    void setMaximum(int rows) override
    {
        total_ = rows;
        done_ = 0;
        dialog_.report(done_, total_);
    }
    void advance() override { dialog_.report(++done_, total_); }

private:
    ProgressDialog dialog_;
    qint64 done_ = 0;
    qint64 total_ = 0;
};

} // namespace morvane
