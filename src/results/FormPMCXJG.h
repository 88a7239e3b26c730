#pragma once
#include "platform/WorkWindow.h"
#include "results/ResultGrid.h"

namespace morvane {

class Shell;

// The result window of the account queries ("账务信息-[按F2打印]"): each run's rows appended below
// the earlier ones until the window closes; a double-click opens the row's voucher in browse mode
// in its entry window; F2 exports the rows.
class FormPMCXJG : public WorkWindow {
    Q_OBJECT
public:
    explicit FormPMCXJG(Shell& shell);

    // Opens the window (or brings it to the front) for a run to fill; null without a main window.
    static FormPMCXJG* showResults(Shell& shell);

    void appendBlock(ResultBlock block);
    // Opens the voucher behind a row, as a double-click on it does.
    void drillDown(int row);
    // F2: the rows into a copy of the query-result workbook, opened for the user.
    void exportRows();

    ResultGrid* MFG1;

private:
    Shell& shell_;
};

} // namespace morvane
