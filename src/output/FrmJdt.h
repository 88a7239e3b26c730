#pragma once
#include "output/ReportExportBook.h"
#include "platform/WorkWindow.h"

class QFrame;
class QLabel;
class QProgressBar;

namespace morvane {

// The progress window of the long workbook fills: a thin band at the top left of the work
// area with a bar and one line of status text. It offers nothing to press; the fill that shows
// it cannot be cancelled. It repaints itself as the bar moves, since the fill does not return
// to the event loop until it ends.
class FrmJdt : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmJdt(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QProgressBar* PBar = nullptr;
    QLabel* Label1 = nullptr;

    void setStatus(const QString& text);
    void setMaximum(int rows);
    void advance();

private:
    int shownPercent_ = -1;
};

} // namespace morvane
