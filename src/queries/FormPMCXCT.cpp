/*
 * Builds the query-by-material window and runs it. A CategoryChooser supplies the category tree
 * and the detail-material list. Two date boxes come from makeQueryDates, with Command1 to run and
 * Command2 to close. load() presets the dates and fills the chooser. Each click of Command1 turns
 * the controls into a MaterialScope, runs AccountQueryBook::runByMaterial over the dates, and
 * passes a successful block to the result sink.
 */
#include "queries/FormPMCXCT.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/ReportDialogParts.h"
#include "queries/AccountQueryBook.h"
#include "queries/QueryDates.h"
#include "reports/CategoryChooser.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace morvane {

FormPMCXCT::FormPMCXCT(Shell& shell, ResultSink results)
    : WorkWindow(QStringLiteral("FormPMCXCT"), QStringLiteral("品名查询"), QStringLiteral("品名查询")), shell_(shell),
      results_(std::move(results))
{
    auto* frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择材料类别"));
    placeTwips(frame1, 120, 60, 2700, 3000);
    auto* frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("选择明细材料"));
    placeTwips(frame2, 2940, 60, 3240, 660);
    // The chooser creates the tree inside frame1 and the detail combo inside frame2; the lines
    // below only position what it made, relative to those frames.
    chooser_ = new CategoryChooser(shell.session(), this, frame1, frame2, CategoryChooser::Style::ListOnly);
    TVLB = chooser_->tree();
    placeTwips(TVLB, 120, 240, 2460, 2640);
    Combo1 = chooser_->combo();
    placeTwips(Combo1, 120, 240, 3000, 300);

    auto* frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("选择日期"));
    placeTwips(frame3, 2940, 780, 3240, 1020);
    const QueryDates dates = makeQueryDates(frame3, 1020, 2040);
    DTP1 = dates.from;
    DTP2 = dates.to;

    Command1 = makeButton(this, QStringLiteral("查询 (&C)"), QStringLiteral("Command1"));
    placeTwips(Command1, 3120, 2460, 1200, 405);
    Command2 = makeButton(this, QStringLiteral("关闭 (&X)"), QStringLiteral("Command2"));
    placeTwips(Command2, 4680, 2460, 1200, 405);
    placeInTwips(0, 0, 6390, 3690);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { closeWindow(); });
    // load() runs last because it writes both date boxes and builds the chooser, which must all
    // exist by now.
    load();
}

void FormPMCXCT::load()
{
    const QDate today = shell_.session().clock.today();
    // The default range is ten days back through today; for example, a today of the 15th gives the
    // 5th to the 15th.
    DTP1->setDate(today.addDays(-10));
    DTP2->setDate(today);
    chooser_->build();
}

MaterialScope FormPMCXCT::scope() const
{
    using S = MaterialScope::Kind;
    using Node = CategoryChooser::Node;
    // A chosen detail material takes precedence over whatever tree node is selected.
    if (const auto chosen = chooser_->chosenCode())
        return {S::One, *chosen};
    QString code;
    // selectedNode writes the node's code into code. None and Root both mean every material with
    // an empty code, FirstLevel gives Level1, and any other node falls through to Level2 with its
    // code.
    switch (chooser_->selectedNode(&code)) {
    case Node::None:
    case Node::Root: return {S::All, {}};
    case Node::FirstLevel: return {S::Level1, code};
    case Node::Other: break;
    }
    return {S::Level2, code};
}

void FormPMCXCT::TVLB_Click() { chooser_->nodeClicked(); }

void FormPMCXCT::Command1_Click()
{
    // A fresh AccountQueryBook is made over the session for each click; the dates go in exactly as
    // the boxes show them.
    const auto block = AccountQueryBook(shell_.session()).runByMaterial(scope(), DTP1->date(), DTP2->date());
    // A run is whole or nothing: a failed section adds no rows at all.
    if (!told(block, QStringLiteral("材料账务无法查询：")))
        return;
    // The sink may be an empty function, so it is only called when set.
    if (results_)
        results_(block.detail);
}

} // namespace morvane
