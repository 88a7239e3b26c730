#include "results/FormPMCXJG.h"

#include "common/Session.h"
#include "output/ReportExportBook.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "results/DrillDownBook.h"
#include "results/QueryResultBook.h"
#include "results/Register.h"
#include "shell/LoginBook.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QDir>
#include <QVBoxLayout>

namespace morvane {

namespace {

// Who may change a voucher opened from a result row: the receipt right for receipts and returns
// to suppliers, the issue right for issues and returns from units, the direct in-out right for
// direct in-out vouchers.
Right rightToChange(ledger::EntryKind kind)
{
    if (kind.isDirectInOut())
        return Right::ZJZC;
    return ledger::issueCode(*kind.kind()) != 0 ? Right::CKYW : Right::RKYW;
}

} // namespace

FormPMCXJG::FormPMCXJG(Shell& shell)
    : WorkWindow(QStringLiteral("FormPMCXJG"), QStringLiteral("账务信息-[按F2打印]")), shell_(shell)
{
    MFG1 = make<ResultGrid>(QStringLiteral("MFG1"));
    MFG1->rows()->setFormats(shell.session().MoneyFormat, shell.session().QtyFormat);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MFG1);
    growWith(MFG1);
    placeInTwips(0, 0, 12000, 6500);
    connect(MFG1, &ResultGrid::rowActivated, this, &FormPMCXJG::drillDown);
    connect(MFG1, &ResultGrid::exportRequested, this, &FormPMCXJG::exportRows);
}

FormPMCXJG* FormPMCXJG::showResults(Shell& shell)
{
    return openFormPMCXJG(shell);
}

void FormPMCXJG::appendBlock(ResultBlock block)
{
    MFG1->rows()->appendBlock(std::move(block));
}

void FormPMCXJG::drillDown(int row)
{
    ResultModel* rows = MFG1->rows();
    if (row < 0 || row >= rows->rowCount())
        return;
    const ResultRow& r = rows->row(row);
    const ResultKind kind = r.kind ? r.kind : ledger::entryKindNamed(r.kindText);
    if (!kind || !r.lineId)
        return;
    Session& session = shell_.session();
    const auto found = DrillDownBook(session).locate(kind, *r.lineId);
    if (found.hasFailed()) {
        report(QStringLiteral("凭证无法打开："), found.message);
        return;
    }
    if (!found.detail)
        return; // the line is gone since the query ran
    const DrillTarget& target = *found.detail;
    const MDIFrmMain* main = shell_.mainWindow();
    const bool mayChange = main && main->hasRight(rightToChange(target.kind));
    // A target that refuses to open has told the user why; a kind whose window is not part of
    // the program opens nothing.
    shell_.openVoucherForBrowse(target.kind, target.systemNumber, mayChange, WindowArgs::ofKind(target.issueKind));
}

void FormPMCXJG::exportRows()
{
    const ResultModel* rows = MFG1->rows();
    const auto saved = QueryResultBook(shell_.session()).exportRows(rows->rowCount(), [rows](qint64 i) -> const ResultRow& {
        return rows->row(int(i));
    });
    if (!saved.done()) {
        const bool nothing = saved.message == QueryResultBook::noRecordsMessage();
        Msg::show(this, saved.message, nothing ? MsgIcon::None : MsgIcon::Exclamation);
        return;
    }
    if (!DocumentOpener::open(saved.detail))
        Msg::show(this, ExportMessages::SavedAs + QDir::toNativeSeparators(saved.detail));
}

} // namespace morvane
