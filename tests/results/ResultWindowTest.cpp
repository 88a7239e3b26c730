/*
 * Tests the FormPMCXJG result window. appendBlock stacks blocks of ResultRow, each block numbered
 * from 1 and closed by its totals row, and ResultModel draws the numbers through the session's
 * patterns. ResultGrid shows the model with a laid-over part for columns 0 to 3. A double-click or
 * drillDown on a row looks up the row's voucher and opens the entry window registered for its
 * kind, passing the system number, the kind and whether the operator's rights allow changes. Most
 * fixtures register StandIn for every entry window and record each load into a shared vector;
 * later fixtures use the program's own receipt and issue windows and check F2 writing a workbook
 * copy.
 */
#include "directinout/Register.h"
#include "issues/IssueWindow.h"
#include "issues/Register.h"
#include "receipts/ReceiptWindow.h"
#include "issues/UnitReturnRegister.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "platform/Workbook.h"
#include "platform/VoucherEntry.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "receipts/Register.h"
#include "results/FormPMCXJG.h"
#include "results/Register.h"
#include "results/ResultsFixture.h"
#include "returns/Register.h"
#include "shell/LoginBook.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

namespace {

// One recorded load holds the window name, the voucher's system number, the kind as text and
// whether changes are allowed. The defaulted == lets EXPECT_EQ compare whole loads.
struct Load {
    QString window;
    qint64 systemNumber;
    QString kind;
    bool mayChange;
    bool operator==(const Load&) const = default;
};
// gtest uses this printer in failure output, so a mismatched Load shows its fields instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Load& l)
{
    return out << l.window.toStdString() << " #" << l.systemNumber << " " << l.kind.toStdString()
               << (l.mayChange ? " may change" : " browse only");
}

// An entry window that only notes which voucher it was asked to show, and the issue kind it
// was last opened with.
class StandIn : public WorkWindow, public VoucherEntryWindow {
public:
    // openedKind starts as the kind the window was first created with. loads_ refers to the
    // fixture's vector, which must outlive the window.
    StandIn(const QString& name, std::vector<Load>& loads, int issueKind)
        : WorkWindow(name, name), openedKind(issueKind), loads_(loads)
    {
    }
    // Opening a window that already exists arrives here, so openedKind holds the kind of the
    // latest open.
    void reopened(const WindowArgs& args) override { openedKind = args.kind; }
    // Records the request instead of reading a voucher. The kind is stored as text so the
    // expectations can be written as text.
    void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) override
    {
        loads_.push_back({objectName(), systemNumber, ledger::kindText(kind), mayChange});
    }
    int openedKind;

private:
    std::vector<Load>& loads_;
};

// The entry windows of the program by the kind they show; the direct in-out window stands in
// for the one its own subsystem registers.
const std::pair<const char*, const char*> EntryWindows[] = {
    {"采购入库", "FrmCgrkd"}, {"调拨入库", "FrmDbrkd"}, {"暂估入库", "FrmZgrkd"}, {"甲方供给", "FrmJgrkd"},
    {"采购退货", "FrmCgthd"}, {"调拨退货", "FrmDbthd"}, {"暂估退货", "FrmZgthd"}, {"甲供退货", "FrmJgthd"},
    {"领料出库", "FormLLDTX"}, {"调拨出库", "FormDBCKDTX"}, {"领料退货", "FormLLTHDTX"}, {"调拨退库", "FormDBTHDTX"},
    {"直进直出", "FrmZjzc"}};

// Builds an unposted row whose kind is looked up from its text, so kindText and kind agree.
// Leaving out the id gives a row with no voucher line.
ResultRow row(const char* kind, std::optional<qint64> id, const char* name = "螺纹钢")
{
    ResultRow r;
    r.posted = QStringLiteral("未记帐");
    r.materialName = QString::fromUtf8(name);
    r.kindText = QString::fromUtf8(kind);
    r.kind = ledger::entryKindNamed(r.kindText);
    r.lineId = id;
    return r;
}

// A totals row carries only its caption. Each block a test appends ends with one.
ResultRow closing()
{
    ResultRow r;
    r.materialName = QStringLiteral("合计：");
    return r;
}

} // namespace

// The result window in the main window, with stand-ins for every entry window.
class ResultWindowTest : public SignedOnMainWindowTest {
protected:
    // The second registration gives each EntryWindows name a factory that builds a StandIn. The
    // factory instead shows the refusal message and returns nullptr when the name is in refuse.
    // The registration also maps each voucher kind to its window so the drill-down can route
    // there.
    ResultWindowTest()
        : SignedOnMainWindowTest({registerResults, [this](Shell& s) {
                                      for (const auto& [kind, name] : EntryWindows) {
                                          const QString window = QString::fromLatin1(name);
                                          // window is captured by value because the loop variable
                                          // no longer exists when the shell later calls the
                                          // factory.
                                          s.registerWindow(window, [this, window](Shell&, const WindowArgs& args) -> QWidget* {
                                              // refuse is read each time the window is opened, not
                                              // at registration, so a test can add names after
                                              // setup.
                                              if (refuse.contains(window)) {
                                                  Msg::show(nullptr, QStringLiteral("请选做月结处理！！！"), MsgIcon::Exclamation);
                                                  return nullptr;
                                              }
                                              // args.kind becomes the StandIn's openedKind, which
                                              // is how the tests see the issue kind a drill-down
                                              // passes.
                                              return new StandIn(window, loads, args.kind);
                                          });
                                          // entryKindNamed is dereferenced here, so every text in
                                          // EntryWindows must name a known kind.
                                          s.registerVoucherWindow(*ledger::entryKindNamed(QString::fromUtf8(kind)), window);
                                      }
                                  }})
    {
    }
    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        // writeDrillLines fills the voucher tables the drill-down searches. The line ids used by
        // the tests are matched against what it writes.
        writeDrillLines(session->DbConnection);
    }
    FormPMCXJG* results()
    {
        // showResults returns the window already open when there is one, which the block tests
        // rely on.
        FormPMCXJG* w = FormPMCXJG::showResults(*shell);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Double-clicks a cell as the user does: in the fixed part of the grid for columns 0 to 3.
    void doubleClick(FormPMCXJG* w, int row, int column = ResultModel::KindText)
    {
        // The index comes from the model both views share, so the same cell is valid in either
        // part.
        const QModelIndex cell = w->MFG1->rows()->index(row, column);
        // Scrolling first keeps the cell on screen, so visualRect gives a point inside the
        // viewport.
        w->MFG1->scrollTo(cell);
        // Columns below FixedColumns are clicked in the fixed part, which lies over the main view
        // at those columns.
        QTableView* part = column < ResultModel::FixedColumns ? w->MFG1->fixedColumns() : w->MFG1;
        const QPoint at = part->visualRect(cell).center();
        // A single click selects the cell first, as a real mouse does, before the double click.
        QTest::mouseClick(part->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(part->viewport(), Qt::LeftButton, {}, at);
    }
    // Replaces the CZYQX row with BH 1 by writing every right column: 1 for those named in on and
    // 0 for the rest. The new rights are then applied through applySignOn before any further
    // drill-down.
    void setRights(const QSet<QString>& on)
    {
        session->DbConnection.exec(QStringLiteral("DELETE FROM CZYQX WHERE BH = 1"));
        QStringList cols, values;
        // Looping up to RightCount covers every Right, so the insert names every column and none
        // keeps an earlier value.
        for (int i = 0; i < RightCount; ++i) {
            const QString c = QString::fromLatin1(rightColumn(static_cast<Right>(i)));
            cols << c;
            values << (on.contains(c) ? QStringLiteral("1") : QStringLiteral("0"));
        }
        session->DbConnection.exec(QStringLiteral("INSERT INTO CZYQX (BH, %1) VALUES (1, %2)")
                                       .arg(cols.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        main->applySignOn();
    }

    // Every StandIn appends here. Tests clear the vector before each drill-down they check.
    std::vector<Load> loads;
    // Names of windows whose factory refuses to open.
    QSet<QString> refuse;
};

TEST_F(ResultWindowTest, BlocksPileUpEachNumberedFromOneAndClosedByItsTotalsRow)
{
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("账务信息-[按F2打印]"));
    EXPECT_EQ(main->action(QStringLiteral("FormPMCXJG")), nullptr); // no menu entry opens it
    // The first block's three rows plus its totals row are numbered 1 to 4, since the totals row
    // takes a number too.
    w->appendBlock({{row("采购入库", 1, "甲"), row("调拨入库", 5, "乙"), row("盘盈", {}, "丙")}, closing()});
    w->appendBlock({{row("领料出库", 52, "丁")}, closing()});
    // Even an empty block adds its numbered totals row. That gives 4 + 2 + 1 = 7 rows.
    w->appendBlock({{}, closing()}); // a run that found nothing still closes with its totals row

    const ResultModel* m = w->MFG1->rows();
    ASSERT_EQ(m->rowCount(), 7);
    QStringList numbers, names;
    for (int r = 0; r < m->rowCount(); ++r) {
        numbers << m->text(r, ResultModel::Number);
        names << m->text(r, ResultModel::MaterialName);
    }
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "1", "2", "1"}));
    EXPECT_EQ(names, (QStringList{"甲", "乙", "丙", "合计：", "丁", "合计：", "合计："}));

    // A later query opens the same window and adds below; closing it drops every row.
    EXPECT_EQ(results(), w);
    // Appending to the same window continues at indices 7 and 8, numbered 1 and 2.
    w->appendBlock({{row("采购入库", 1)}, closing()});
    EXPECT_EQ(m->rowCount(), 9);
    EXPECT_EQ(m->text(7, ResultModel::Number), QStringLiteral("1"));
    // Closing removes the window together with its model. settle runs the pending events before
    // the window is asked for again, so the next one starts empty.
    ASSERT_TRUE(main->windows().close(QStringLiteral("FormPMCXJG")));
    settle();
    FormPMCXJG* fresh = results();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->MFG1->rows()->rowCount(), 0);
}

TEST_F(ResultWindowTest, NumbersAreDrawnThroughTheSetsPatterns)
{
    session->MoneyFormat = QStringLiteral("0.00");
    session->QtyFormat = QStringLiteral("0.000");
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    ResultRow r = row("采购入库", 1);
    // Under pattern 0.00, 2.675 is drawn as 2.68, not 2.67.
    r.plannedPrice = 2.675;
    r.actualPrice = -2.5;
    r.quantity = 2.5;
    // 1234567.891 is drawn as 1234567.89, with no grouping separators.
    r.plannedAmount = 1234567.891;
    r.actualAmount = 10;
    r.paidAmount = std::nullopt; // nothing paid: an empty cell, not 0
    r.party = QStringLiteral("O'Neil");
    r.date = QStringLiteral("2026-12-01");
    r.materialCode = QStringLiteral("M1");
    ResultRow total = closing();
    total.quantity = 2.5;
    total.actualAmount = 10;
    w->appendBlock({{r}, total});

    const ResultModel* m = w->MFG1->rows();
    QStringList cells;
    for (int c = 0; c < ResultModel::ColumnCount; ++c)
        cells << m->text(0, c);
    // The quantity follows the quantity pattern (2.500), while prices and amounts follow the money
    // pattern. The last two cells are the material code and the line id.
    EXPECT_EQ(cells, (QStringList{"1", "未记帐", "螺纹钢", "", "", "", "采购入库", "2.68", "-2.50", "2.500", "1234567.89",
                                  "10.00", "", "O'Neil", "", "", "2026-12-01", "M1", "1"}));
    // The totals row shows its quantity and amount but no kind and no payment.
    EXPECT_EQ(m->text(1, ResultModel::Quantity), QStringLiteral("2.500"));
    EXPECT_EQ(m->text(1, ResultModel::ActualAmount), QStringLiteral("10.00"));
    EXPECT_EQ(m->text(1, ResultModel::PaidAmount), QString());
    EXPECT_EQ(m->text(1, ResultModel::KindText), QString());

    // A set kept in whole units shows 0.4 as 0.
    ResultModel whole;
    // A model built outside the window takes its patterns from setFormats. With both patterns set
    // to 0, an amount of 0.4 rounds to 0.
    whole.setFormats(QStringLiteral("0"), QStringLiteral("0"));
    ResultRow small = row("领料出库", 52);
    small.actualAmount = 0.4;
    whole.appendBlock({{small}, closing()});
    EXPECT_EQ(whole.text(0, ResultModel::ActualAmount), QStringLiteral("0"));
}

TEST_F(ResultWindowTest, TheGridKeepsItsLayoutColoursAndFixedColumns)
{
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    w->appendBlock({{row("采购入库", 1)}, closing()});
    ResultGrid* g = w->MFG1;
    const ResultModel* m = g->rows();
    // There are 19 columns, and the last two are hidden from view.
    ASSERT_EQ(m->columnCount(), 19);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("行    号"));
    EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("帐类信息"));
    EXPECT_EQ(m->headerData(13, Qt::Horizontal).toString(), QStringLiteral("供应商/耗料单位"));
    EXPECT_EQ(m->headerData(18, Qt::Horizontal).toString(), QStringLiteral("id"));
    EXPECT_EQ(m->headerData(9, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0, 192, 192));

    // Every shown caption fits its column: the usual width, or wider for a longer caption.
    QHeaderView* header = g->horizontalHeader();
    // The header margin on both sides counts toward the room a caption needs.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < 19; ++c) {
        EXPECT_EQ(g->isColumnHidden(c), c >= 17) << c;
        if (c < 17) {
            const QString caption = m->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(header->fontMetrics().horizontalAdvance(caption) + 2 * margin, g->columnWidth(c)) << c;
            if (c != ResultModel::Party) {
                // 1100 / 15 is integer division, giving 73 pixels. Only Party may be wider, to fit
                // its longer caption.
                EXPECT_EQ(g->columnWidth(c), 1100 / 15) << c;
            }
        }
        // Columns 0 to 3 stay in place: the laid-over part shows them and nothing else.
        EXPECT_EQ(g->fixedColumns()->isColumnHidden(c), c >= 4) << c;
    }
    // The fixed part shares the model and the selection with the main view, so a selection or
    // double-click in either part refers to the same row.
    EXPECT_EQ(g->fixedColumns()->model(), g->model());
    EXPECT_EQ(g->fixedColumns()->selectionModel(), g->selectionModel());
    // The fixed part is exactly four standard columns wide: 4 * 73 = 292 pixels.
    EXPECT_EQ(g->fixedColumns()->width(), 4 * (1100 / 15));
    // On both the data row and the totals row, column 0 takes the header colour and columns 1 to 3
    // a pale fill. From column 4 on, cells have no colour of their own.
    for (int r : {0, 1}) {
        const auto colour = [&](int c) { return m->data(m->index(r, c), Qt::BackgroundRole).value<QColor>(); };
        EXPECT_EQ(colour(0), QColor(0, 192, 192));
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(colour(c), QColor(255, 255, 192)) << c;
        EXPECT_FALSE(m->data(m->index(r, 4), Qt::BackgroundRole).isValid());
    }

    // The grid fills the window whatever its size.
    workFrame(w)->resize(900, 500);
    // Processing events lets the resize reach the grid before its geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(g->geometry(), w->rect());
}

TEST_F(ResultWindowTest, ADoubleClickOpensTheRowsVoucherInItsEntryWindow)
{
    // Each case gives a row's kind and line id, the load it must produce and the issue kind its
    // window must be opened with.
    struct Case {
        const char* kind;
        qint64 line;
        Load load;
        int issueKind;
    };
    const auto L = [](const char* window, qint64 number, const char* kind) {
        return Load{QString::fromLatin1(window), number, QString::fromUtf8(kind), true};
    };
    const Case cases[] = {
        {"采购入库", 1, L("FrmCgrkd", 10, "采购入库"), 0},
        {"采购入库", 3, L("FrmZjzc", 12, "直进直出"), 0},
        {"调拨入库", 5, L("FrmDbrkd", 13, "调拨入库"), 0},
        {"暂估入库", 6, L("FrmZgrkd", 14, "暂估入库"), 0},
        {"甲方供给", 7, L("FrmJgrkd", 15, "甲方供给"), 0},
        {"采购退货", 1, L("FrmCgthd", 20, "采购退货"), 0},
        {"调拨退货", 2, L("FrmDbthd", 21, "调拨退货"), 0},
        {"暂估退货", 3, L("FrmZgthd", 22, "暂估退货"), 0},
        {"甲供退货", 4, L("FrmJgthd", 23, "甲供退货"), 0},
        {"领料出库", 52, L("FormLLDTX", 31, "领料出库"), 1},
        {"领料出库", 50, L("FrmZjzc", 12, "直进直出"), 0},
        {"调拨出库", 53, L("FormDBCKDTX", 32, "调拨出库"), 2},
        {"领料退货", 1, L("FormLLTHDTX", 40, "领料退货"), 1},
        {"调拨退库", 2, L("FormDBTHDTX", 41, "调拨退库"), 2},
        {"直进直出", 4, L("FrmZjzc", 12, "直进直出"), 0},
    };
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    ResultBlock block;
    for (const Case& c : cases)
        block.rows.push_back(row(c.kind, c.line));
    // This block has no totals row, so grid row i is case i.
    w->appendBlock(std::move(block));
    // A taller window keeps more rows in view. doubleClick also scrolls to each one.
    workFrame(w)->resize(900, 700);
    for (size_t i = 0; i < std::size(cases); ++i) {
        loads.clear();
        // Either part of the grid opens it.
        doubleClick(w, int(i), i % 2 ? ResultModel::MaterialName : ResultModel::Party);
        ASSERT_EQ(loads.size(), 1u) << cases[i].kind << " line " << cases[i].line;
        EXPECT_EQ(loads.front(), cases[i].load);
        // An issue or unit return opens its window with its issue kind, any other voucher with none.
        auto* target = dynamic_cast<StandIn*>(main->windows().find(cases[i].load.window));
        ASSERT_NE(target, nullptr) << cases[i].kind;
        EXPECT_EQ(target->openedKind, cases[i].issueKind) << cases[i].kind;
    }
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ResultWindowTest, RowsWithoutAVoucherOrWithADeletedLineOpenNothingSilently)
{
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    w->appendBlock({{row("上期结转", {}), row("盘盈", 1), row("盘亏", 1), row("租赁", 1), row("还租", 1),
                     row("采购入库", 999), row("领料出库", 999), row("直进直出", 999), row("采购退货", {})},
                    closing()});
    for (int r = 0; r < w->MFG1->rows()->rowCount(); ++r)
        doubleClick(w, r);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(messages->texts().isEmpty());
    // Only the result window is open afterwards, so no entry window was even created.
    EXPECT_EQ(main->windows().openNames(), QStringList{QStringLiteral("FormPMCXJG")});
}

TEST_F(ResultWindowTest, ChangesAreOfferedOnlyToAnOperatorWithTheRightOfTheVouchersSide)
{
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    // Rows 0 and 1 are receipt-side, rows 2 and 3 issue-side, and row 4 is direct in-out.
    w->appendBlock({{row("采购入库", 1), row("采购退货", 1), row("调拨出库", 53), row("调拨退库", 2), row("直进直出", 3)}, closing()});
    // Drills into each of the five rows and collects whether the load allowed changes. A missing
    // load counts as false after its expectation has failed.
    const auto mayChange = [&] {
        std::vector<bool> out;
        for (int r = 0; r < 5; ++r) {
            loads.clear();
            w->drillDown(r);
            EXPECT_EQ(loads.size(), 1u) << r;
            out.push_back(!loads.empty() && loads.front().mayChange);
        }
        return out;
    };
    // With CKYW alone only rows 2 and 3 may change. With RKYW and ZJZC it is rows 0, 1 and 4
    // instead.
    setRights({QStringLiteral("CKYW")});
    EXPECT_EQ(mayChange(), (std::vector<bool>{false, false, true, true, false}));
    setRights({QStringLiteral("RKYW"), QStringLiteral("ZJZC")});
    EXPECT_EQ(mayChange(), (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(ResultWindowTest, ATargetThatRefusesToOpenIsToldOnceAndAFailingLookUpIsTold)
{
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    w->appendBlock({{row("调拨入库", 5), row("领料退货", 1)}, closing()});
    // This makes the FrmDbrkd factory show its message and return nullptr.
    refuse.insert(QStringLiteral("FrmDbrkd"));
    w->drillDown(0);
    // There is exactly one message, so the drill-down adds none of its own when the target
    // refuses.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("请选做月结处理！！！")});
    EXPECT_TRUE(loads.empty());

    messages->clear();
    // Dropping TKD makes the look-up for row 1 fail. The failure is reported as one message with
    // this prefix, and nothing is opened.
    session->DbConnection.exec(QStringLiteral("DROP TABLE TKD"));
    w->drillDown(1);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("凭证无法打开："))) << messages->last().toStdString();
    EXPECT_TRUE(loads.empty());
}

// The entry windows the program registers are the ones the drill-down routes each kind to.
class ResultWindowRoutesTest : public SignedOnMainWindowTest {
protected:
    // Only the program's own registrations are used, with no StandIn, so the routes checked are
    // the real ones.
    ResultWindowRoutesTest()
        : SignedOnMainWindowTest({registerReceipts, registerReturns, registerIssues, registerUnitReturns, registerDirectInOut})
    {
    }
};

TEST_F(ResultWindowRoutesTest, EveryVoucherKindHasItsEntryWindow)
{
    // For each EntryWindows pair, the window registered for that kind must be the listed name.
    for (const auto& [kind, window] : EntryWindows)
        EXPECT_EQ(shell->voucherWindowName(*ledger::entryKindNamed(QString::fromUtf8(kind))), QString::fromLatin1(window)) << kind;
}

// The drill-down into the program's own entry windows.
class ResultIntoEntryWindowsTest : public SignedOnMainWindowTest {
protected:
    ResultIntoEntryWindowsTest() : SignedOnMainWindowTest({registerResults, registerReceipts, registerIssues}) {}
    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        Database& db = session->DbConnection;
        // These insert codes G01, D01 and M1, which the ledger rows below refer to.
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                               "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 2.5)"));
        // Purchase receipt #7 of two lines dated 2026-12-01, not posted.
        LedgerRows rows(db);
        for (int id : {1, 2})
            rows.receipt({.material = "M1", .qty = 5, .amount = 10, .date = "2026-12-01", .systemNumber = 7, .supplier = "G01",
                          .voucherNumber = "RK-7", .id = id});
        // Transfer issue #8 of three lines of 0.4 each.
        for (int id : {11, 12, 13})
            rows.issue({.material = "M1", .qty = 1, .amount = 0.4, .date = "2026-12-02", .systemNumber = 8, .kind = "2",
                        .unit = "D01", .voucherNumber = "DB-8", .id = id});
    }
    // The receipt window opens only after this closing has been recorded, as the first test shows.
    void closeAMonth() { LedgerRows(session->DbConnection).close(QStringLiteral("2026-11-30")); }
    FormPMCXJG* results()
    {
        FormPMCXJG* w = FormPMCXJG::showResults(*shell);
        EXPECT_NE(w, nullptr);
        if (w && w->MFG1->rows()->rowCount() == 0)
            w->appendBlock({{row("采购入库", 2), row("调拨出库", 12)}, closing()});
        return w;
    }
};

TEST_F(ResultIntoEntryWindowsTest, AReceiptOpensInBrowseModeWithItsOwnDateAndItsPostedStateFromTheBooks)
{
    // Before the first month-end close the receipt window refuses, and says so once.
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    // This drill-down happens before any close, so only the refusal appears.
    w->drillDown(0);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("请选做月结处理！！！")});
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmCgrkd")));

    closeAMonth();
    w->drillDown(0);
    auto* receipt = qobject_cast<ReceiptVoucherWindow*>(main->windows().find(QStringLiteral("FrmCgrkd")));
    ASSERT_NE(receipt, nullptr);
    // The system number and the date come from the voucher's own lines, not from the query row.
    EXPECT_EQ(receipt->Label3->text(), QStringLiteral("7"));
    EXPECT_EQ(receipt->Label5->text(), QStringLiteral("凭证浏览"));
    EXPECT_EQ(receipt->MaskEdBox1->text(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(receipt->MFG->rowCount(), 2);
    EXPECT_FALSE(receipt->Command1[5]->isEnabled()); // no save in browse mode
    EXPECT_TRUE(receipt->Command1[4]->isEnabled());
    EXPECT_TRUE(receipt->Command1[3]->isEnabled());

    // Posted after the query ran: the books say so, whatever the row's text.
    session->DbConnection.exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE XTBH = 7"));
    // results() returns the open window and keeps the rows, whose text still says unposted.
    w = results();
    w->drillDown(0);
    // The posted state is read again from RKD on this drill-down, and buttons 3 and 4 turn off.
    EXPECT_EQ(receipt->CBD->text(), QStringLiteral("已记账"));
    EXPECT_FALSE(receipt->Command1[4]->isEnabled());
    EXPECT_FALSE(receipt->Command1[3]->isEnabled());
    // The only message is still the refusal from before the close.
    EXPECT_EQ(messages->texts().size(), 1);
}

TEST_F(ResultIntoEntryWindowsTest, ATransferIssueOpensInTheTransferWindowWithItsTotalRoundedLineByLine)
{
    closeAMonth();
    // Money pattern 0 makes each 0.4 line show rounded.
    session->MoneyFormat = QStringLiteral("0");
    // The requisition window is open already; the transfer issue goes to its own window.
    ASSERT_NE(shell->openWindow(QStringLiteral("FormLLDTX")), nullptr);
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    w->drillDown(1);
    auto* issue = qobject_cast<FormLLDTX*>(main->windows().find(QStringLiteral("FormDBCKDTX")));
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->windowTitle(), QStringLiteral("调拨出库单"));
    EXPECT_EQ(issue->Text6->text(), QStringLiteral("8"));
    EXPECT_EQ(issue->Label5->text(), QStringLiteral("凭证浏览"));
    EXPECT_EQ(issue->Text4->text(), QStringLiteral("0")); // each line's 0.4 rounds away, not the sum 1.2
    EXPECT_TRUE(issue->Command8->isEnabled());

    // Posting one of the three lines is enough for the voucher to show as posted.
    session->DbConnection.exec(QStringLiteral("UPDATE LLD SET JZBZ = 1 WHERE ID = 13"));
    w->drillDown(1);
    EXPECT_EQ(issue->Label5->text(), QStringLiteral("已记帐"));
    EXPECT_FALSE(issue->Command8->isEnabled());
    EXPECT_FALSE(issue->Command5->isEnabled());
    EXPECT_TRUE(messages->texts().isEmpty());
}

// F2 of the result window into a copy of the query-result workbook.
class ResultExportTest : public ResultWindowTest {
protected:
    void SetUp() override
    {
        ResultWindowTest::SetUp();
        // The opener records the paths instead of launching anything, and reports success.
        DocumentOpener::setOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener's lambda captures this, so it must be cleared before the fixture is
        // destroyed.
        DocumentOpener::setOpener({});
        ResultWindowTest::TearDown();
    }
    QByteArray bytes(const QString& relative) const
    {
        QFile file(QDir(dataDir()).filePath(relative));
        // An unreadable file yields an empty array, which the pristine check turns into a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList outputFiles() const { return QDir(QDir(dataDir()).filePath(QStringLiteral("output"))).entryList(QDir::Files); }
    QStringList opened;
};

TEST_F(ResultExportTest, F2WritesTheRowsInGridOrderIntoACopyOfTheWorkbook)
{
    session->MoneyFormat = QStringLiteral("0.00");
    session->QtyFormat = QStringLiteral("0.000");
    // The template's bytes before the export, compared again at the end.
    const QByteArray pristine = bytes(QStringLiteral("Reports/cxYUAN.xlsx"));
    ASSERT_FALSE(pristine.isEmpty());
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    ResultRow first = row("采购入库", 1, "螺纹钢");
    first.party = QStringLiteral("O'Neil");
    first.plannedPrice = 2.675;
    first.quantity = 12.5;
    first.actualAmount = 25;
    first.date = QStringLiteral("2026-12-01");
    ResultRow second = row("领料出库", 52, "水泥");
    ResultRow total = closing();
    total.quantity = 12.5;
    total.actualAmount = 25;
    w->appendBlock({{first, second}, total});

    w->MFG1->setFocus();
    QTest::keyClick(w->MFG1, Qt::Key_F2, Qt::ShiftModifier); // any modifier
    // Exactly one file must be opened. If not, the messages shown say why.
    ASSERT_EQ(opened.size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(outputFiles().size(), 1);

    const auto book = Workbook::open(opened.front());
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(QStringLiteral("信息查询结果"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->value(1, 2).toString(), QStringLiteral("信息查询结果"));
    EXPECT_EQ(sheet->value(2, 2).toString(), QStringLiteral("打印日期2026-12-14"));
    // Rows from B5 in grid order: texts as texts, numbers as numbers, the actual amount too.
    EXPECT_EQ(sheet->value(5, 2).toString(), QStringLiteral("螺纹钢"));
    EXPECT_EQ(sheet->value(5, 6).toString(), QStringLiteral("采购入库"));
    EXPECT_EQ(sheet->value(5, 7).typeId(), QMetaType::Double);
    // The cell holds 2.68, the shown value, not the raw 2.675.
    EXPECT_DOUBLE_EQ(sheet->value(5, 7).toDouble(), 2.68);
    EXPECT_DOUBLE_EQ(sheet->value(5, 8).toDouble(), 0);
    EXPECT_DOUBLE_EQ(sheet->value(5, 9).toDouble(), 12.5);
    EXPECT_EQ(sheet->value(5, 11).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(sheet->value(5, 11).toDouble(), 25);
    EXPECT_EQ(sheet->value(5, 13).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(sheet->value(5, 16).toString(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(sheet->value(6, 2).toString(), QStringLiteral("水泥"));
    EXPECT_FALSE(sheet->value(6, 11).isValid());
    EXPECT_EQ(sheet->value(7, 2).toString(), QStringLiteral("合计："));
    EXPECT_DOUBLE_EQ(sheet->value(7, 7).toDouble(), 0);
    EXPECT_EQ(sheet->value(7, 11).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(sheet->value(7, 11).toDouble(), 25);
    // The two rows plus the totals row, starting at row 5, end on row 7.
    EXPECT_EQ(sheet->lastRow(), 7);
    // Every price, quantity and amount cell holds a number a spreadsheet adds up (columns G to L).
    for (int r = 5; r <= 7; ++r)
        for (int c = 7; c <= 12; ++c)
            if (sheet->value(r, c).isValid()) {
                EXPECT_EQ(sheet->value(r, c).typeId(), QMetaType::Double) << r << "," << c;
            }

    // The template is untouched; the working workbook is its pristine copy again.
    EXPECT_EQ(bytes(QStringLiteral("Reports/cxYUAN.xlsx")), pristine);
    EXPECT_EQ(bytes(QStringLiteral("cx.xlsx")), pristine);
}

TEST_F(ResultExportTest, F2OnAGridWithoutRowsSaysSoAndWritesNoFile)
{
    FormPMCXJG* w = results();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->MFG1, Qt::Key_F2);
    // An empty grid shows this message once and opens nothing.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("没有记录!")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
    // Other keys export nothing.
    messages->clear();
    w->appendBlock({{row("采购入库", 1)}, closing()});
    // F3 on a filled grid is ignored, so only F2 starts an export.
    QTest::keyClick(w->MFG1, Qt::Key_F3);
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}
