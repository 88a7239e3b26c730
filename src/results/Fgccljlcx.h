#pragma once
#include "common/QueryStatement.h"
#include "platform/WorkWindow.h"

#include <vector>

class QTableWidget;

namespace morvane {

class Shell;

// Which rows the shared result window holds: 1 project plans, 2 value adjustments.
enum class ResultGridMode { None = 0, Plans = 1, Adjustments = 2 };

struct ResultMaterial {
    QString code, name, grade, unit;
};

// A project plan as the plan query lists it; the planned price is the catalogue's.
struct PlanResultRow {
    ResultMaterial material;
    double plannedPrice = 0;
    double qty = 0;
    QString date, remark;
};

// A value adjustment as its query lists it.
struct AdjustmentResultRow {
    ResultMaterial material;
    double amount = 0;
    QString date, remark;
};

// The result window shared by the plan query and the value adjustment query. A filler opens it,
// says its mode, and adds its rows below those already shown, numbered from 1 for each run; the
// layout of the mode is set when the window is new or held the other kind of rows, the caption
// at every run. F2 exports the rows of the mode.
class Fgccljlcx : public WorkWindow {
    Q_OBJECT
public:
    explicit Fgccljlcx(Shell& shell);

    // Every filler starts here: the caption follows the mode; the layout follows it on a window
    // that has just loaded or was laid out for the other mode.
    void begin(ResultGridMode mode);
    ResultGridMode mode() const { return mode_; }

    // Plan mode.
    void addPlans(const std::vector<PlanResultRow>& rows);
    // Adjustment mode: the statement the export runs again, then the rows.
    void addAdjustments(const QueryStatement& statement, const std::vector<AdjustmentResultRow>& rows);

    // The statement whose records the grid shows (adjustment mode); empty until a filler sets it.
    const QueryStatement& statement() const { return statement_; }
    void exportRows(); // F2

    QTableWidget* MFG;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void addRow(const QStringList& cells);

    Shell& shell_;
    ResultGridMode mode_ = ResultGridMode::None;
    bool laidOut_ = false;
    ResultGridMode laidOutFor_ = ResultGridMode::None;
    bool shown_ = false;
    QueryStatement statement_;
};

} // namespace morvane
