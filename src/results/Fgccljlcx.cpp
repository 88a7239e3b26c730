#include "results/Fgccljlcx.h"

#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Twips.h"
#include "shell/Shell.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvane {

Fgccljlcx::Fgccljlcx(Shell& shell)
    : WorkWindow(QStringLiteral("Fgccljlcx"), QStringLiteral("按F2打印所有计划填写"), QStringLiteral("条件查询")),
      shell_(shell)
{
    MFG = make<QTableWidget>(QStringLiteral("MFG"), 0, 0);
    MFG->verticalHeader()->hide();
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // F2 in the grid exports too, once, instead of being the grid's edit key.
    MFG->installEventFilter(this);
    // The grid always fills the window, header row included.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MFG);
    growWith(MFG);
}

void Fgccljlcx::showEvent(QShowEvent* event)
{
    WorkWindow::showEvent(event);
    // The window opens maximized in the work area; the frame exists only once it is shown there.
    if (!shown_) {
        shown_ = true;
        workFrame(this)->showMaximized();
    }
}

void Fgccljlcx::begin(ResultGridMode mode)
{
    mode_ = mode;
    // The caption names what F2 exports, so it follows the mode of every run.
    if (mode == ResultGridMode::Plans)
        setWindowTitle(QStringLiteral("按F2打印所有计划填写"));
    else if (mode == ResultGridMode::Adjustments)
        setWindowTitle(QStringLiteral("按F2打印所有数据处理"));
    // A window laid out for the other kind of rows is laid out anew, so every value stands
    // under its own header.
    if (laidOut_ && (mode == laidOutFor_ || (mode != ResultGridMode::Plans && mode != ResultGridMode::Adjustments)))
        return;
    laidOut_ = true;
    laidOutFor_ = mode;
    statement_ = {};
    QStringList headers{QString(), QStringLiteral(" 序 号"), QStringLiteral("    材 料 编 号"), QStringLiteral("    材 料 名 称"),
                        QStringLiteral("    材 料 规 格"), QStringLiteral("    单       位")};
    int width = 0, numberWidth = 0;
    if (mode == ResultGridMode::Plans) {
        headers << QStringLiteral("    计 划 单 价") << QStringLiteral("    数       量") << QStringLiteral("    计 划 金 额")
                << QStringLiteral("    操 作 日 期") << QStringLiteral("    备       注");
        width = 1500;
        numberWidth = 800;
    } else if (mode == ResultGridMode::Adjustments) {
        headers << QStringLiteral("    处 理 金 额") << QStringLiteral("    操 作 日 期") << QStringLiteral("    备       注");
        width = 1800;
        numberWidth = 1000;
    } else {
        return; // any other mode keeps the grid as it is
    }
    MFG->setRowCount(0);
    MFG->setColumnCount(int(headers.size()));
    MFG->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c)
        MFG->setColumnWidth(c, twips(width));
    MFG->setColumnWidth(1, twips(numberWidth));
    MFG->setColumnHidden(0, true);
}

void Fgccljlcx::addRow(const QStringList& cells)
{
    const int row = MFG->rowCount();
    MFG->insertRow(row);
    for (int c = 0; c < cells.size() && c < MFG->columnCount(); ++c)
        MFG->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void Fgccljlcx::addPlans(const std::vector<PlanResultRow>& rows)
{
    const Session& s = shell_.session();
    int n = 0;
    for (const PlanResultRow& r : rows)
        addRow({QString(), QString::number(++n), r.material.code, r.material.name, r.material.grade, r.material.unit,
                formatTo(r.plannedPrice, s.MoneyFormat), formatTo(r.qty, s.QtyFormat),
                formatTo(r.plannedPrice * r.qty, s.MoneyFormat), r.date, r.remark});
}

void Fgccljlcx::addAdjustments(const QueryStatement& statement, const std::vector<AdjustmentResultRow>& rows)
{
    statement_ = statement;
    int n = 0;
    for (const AdjustmentResultRow& r : rows)
        addRow({QString(), QString::number(++n), r.material.code, r.material.name, r.material.grade, r.material.unit,
                formatTo(r.amount, shell_.session().MoneyFormat), r.date, r.remark});
}

void Fgccljlcx::exportRows()
{
    // The export belongs to the workbook part of the program; until it is there F2 does nothing.
    if (!shell_.hasReportExport())
        return;
    if (mode_ == ResultGridMode::Adjustments) {
        // The export runs the very query whose rows the grid shows.
        ReportRequest request(QStringLiteral("CLSJCL"), 7, 27, 1);
        request.query = statement();
        shell_.exportReport(this, request);
    } else if (mode_ == ResultGridMode::Plans) {
        shell_.exportReport(this, ReportRequest(QStringLiteral("jhslb"), 6, 23, 1));
    }
}

bool Fgccljlcx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MFG && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2) {
            if (!key->isAutoRepeat())
                exportRows();
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void Fgccljlcx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && !event->isAutoRepeat()) {
        exportRows();
        return;
    }
    WorkWindow::keyPressEvent(event);
}

} // namespace morvane
