/*
 * Drives the query report dialogs FrmRKCXBB, FrmRkgysbb and FrmBBdbb: which menu entry or
 * navigation link shows which dialog under which kind, how the dates and the ticked parties are
 * checked, and which work table and export request a confirmed dialog produces. The export
 * recorder keeps each request as "key/columns/kind/source" and also whole in requests, so dates
 * and captions can be checked. The last test skips the dialogs: it builds a supplier matrix, runs
 * ReportExportBook on it and reads the workbook back.
 */
#include "output/ReportExportBook.h"
#include "platform/Workbook.h"
#include "reports/QueryReportDialogs.h"
#include "reports/Register.h"
#include "reports/ReportFixture.h"
#include "shell/FrmDHT.h"
#include "support/MainWindowFixture.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

class QueryReportDialogsTest : public ReportRows<SignedOnMainWindowTest> {
protected:
    // Only the report windows are registered here.
    QueryReportDialogsTest() : ReportRows({registerReports}) {}

    void SetUp() override
    {
        ReportRows::SetUp();
        catalogue();
        exported.clear();
        // Each export is kept both as text and as the full request.
        shell->setReportExport([this](QWidget*, const ReportRequest& r) {
            exported << QStringLiteral("%1/%2/%3/%4").arg(r.key).arg(r.columns).arg(r.kind).arg(r.source);
            requests.push_back(r);
        });
    }
    static void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static QStringList listed(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->data(Qt::UserRole).toString() + (list->item(i)->checkState() == Qt::Checked ? "*" : "");
        return out;
    }
    // Rows are counted from one, as they are seen in the list.
    static void tickRows(QListWidget* list, std::initializer_list<int> rows)
    {
        for (int r : rows)
            list->item(r - 1)->setCheckState(Qt::Checked);
    }
    // Counts the rows a build left in the given table.
    qint64 rowsOf(const QString& table) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong(); }

    // The kind a query dialog serves, as its opening gave it; 0 for any other window.
    static int kindOf(QWidget* w)
    {
        if (auto* query = qobject_cast<FrmRKCXBB*>(w))
            return query->queryReportKind();
        if (auto* matrix = qobject_cast<FrmRkgysbb*>(w))
            return matrix->queryReportKind();
        return 0;
    }

    QStringList exported;
    std::vector<ReportRequest> requests;
};

TEST_F(QueryReportDialogsTest, MenuEntriesAndLinksOpenTheDialogsUnderTheirKinds)
{
    struct Case {
        const char* entry;
        const char* window;
        int kind;
        const char* caption;
    };
    // The entries run without closing the windows between them, so each dialog is shown again
    // under the other kind and takes its caption.
    const Case cases[] = {{"RKCZBB", "FrmRKCXBB", 102, "入库查询报表"},
                          {"CLCKCXBB", "FrmRKCXBB", 101, "领料查询报表"},
                          {"GYSGHQK", "FrmRkgysbb", 103, "供应商供货查询报表"},
                          {"LLDWLLQK", "FrmRkgysbb", 104, "耗料单位领料查询报表"},
                          {"GYSGHQK", "FrmRkgysbb", 103, "供应商供货查询报表"},
                          {"CLDBBB", "FrmBBdbb", 0, "调拨报表"}};
    for (const Case& c : cases) {
        QWidget* w = openThrough(QString::fromLatin1(c.entry), QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.entry;
        EXPECT_EQ(kindOf(w), c.kind) << c.entry;
    }
    // Two entries showed FrmRKCXBB, yet only one instance was created: the second entry reuses the
    // window.
    EXPECT_EQ(main->windows().createdCount(QStringLiteral("FrmRKCXBB")), 1);

    // Each link with the window and kind it must show; links come in pairs that show the same
    // dialog under the same kind.
    const std::tuple<int, const char*, int> links[] = {{1, "FrmRkgysbb", 103}, {15, "FrmRkgysbb", 103},
                                                       {2, "FrmRkgysbb", 104}, {16, "FrmRkgysbb", 104},
                                                       {3, "FrmRKCXBB", 102},  {13, "FrmRKCXBB", 102},
                                                       {4, "FrmRKCXBB", 101},  {14, "FrmRKCXBB", 101},
                                                       {17, "FrmBBdbb", 0}};
    for (const auto& [link, window, kind] : links) {
        // All windows are closed and the navigation bar opened again before each link, so each
        // link shows its dialog anew.
        main->windows().closeAll();
        auto* bar = openThrough<FrmDHT>(QStringLiteral("DHT"), QStringLiteral("FrmDHT"));
        ASSERT_NE(bar, nullptr);
        bar->Label4_Click(link);
        EXPECT_TRUE(main->windows().isOpen(QString::fromLatin1(window))) << link;
        EXPECT_EQ(kindOf(main->windows().find(QString::fromLatin1(window))), kind) << link;
    }
}

TEST_F(QueryReportDialogsTest, QueryDialogChecksTheDatesAndBuildsTheKindsReport)
{
    receipt(A, "2026-12-03", 5, 30);
    issue(A, "2026-12-05", 2, 12, "U");
    auto* w = openThrough<FrmRKCXBB>(QStringLiteral("RKCZBB"), QStringLiteral("FrmRKCXBB"));
    ASSERT_NE(w, nullptr);
    // The start date defaults to 2026-12-01 and the third option is checked.
    EXPECT_EQ(w->DTPicker1[0]->date(), QDate(2026, 12, 1));
    EXPECT_TRUE(w->Option1[2]->isChecked());

    // A start one day after the end is refused with an exclamation icon, and nothing is built or
    // exported.
    w->DTPicker1[0]->setDate(w->DTPicker1[1]->date().addDays(1));
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不允许大于终止日期！"));
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(exported.isEmpty());
    EXPECT_EQ(rowsOf("RKCX_TEMP"), 0);

    w->DTPicker1[0]->setDate(QDate(2026, 12, 1));
    press(w->Command1[0]);
    // The receipt of 5 appears under the indented name at the default option's level.
    EXPECT_EQ(table("RKCX_TEMP", {"SJSL"}).last(), "1001001|    螺纹钢|5");
    // The same window under the issue kind, at the top level.
    ASSERT_TRUE(trigger(QStringLiteral("CLCKCXBB")));
    w->Option1[0]->setChecked(true);
    press(w->Command1[0]);
    EXPECT_EQ(exported, (QStringList{"CLrKCXBB/6/11/1", "CLcKCXBB/6/10/1"}));
    // At the top level the issue of 2 appears as the grand total and the 建材 row.
    EXPECT_EQ(table("RKCX_TEMP", {"SJSL"}), (QStringList{"0|全部材料 总计|2", "1|建材|2"}));
    EXPECT_EQ(requests.back().start, QDate(2026, 12, 1));
    // The request carries the dialog's dates, here 2026-12-01 to 2026-12-14.
    EXPECT_EQ(requests.back().end, QDate(2026, 12, 14));

    // Another query dialog opened for its own kind leaves this one's kind as it was opened.
    ASSERT_NE(openThrough<FrmRkgysbb>(QStringLiteral("GYSGHQK"), QStringLiteral("FrmRkgysbb")), nullptr);
    // The other dialog's opening leaves this one at the issue kind, so a third press exports the
    // issue report again.
    EXPECT_EQ(w->queryReportKind(), 101);
    press(w->Command1[0]);
    ASSERT_EQ(exported.size(), 3);
    EXPECT_EQ(exported.last(), QStringLiteral("CLcKCXBB/6/10/1"));
}

TEST_F(QueryReportDialogsTest, TransferDialogBuildsReceiptsOrIssues)
{
    // A transfer receipt of 2 on 2026-11-20 and an issue of 1 of kind "2" on 2026-12-05, both
    // within the default range.
    receipt(A, "2026-11-20", 2, 20, true, 1, "调拨入库");
    issue(A, "2026-12-05", 1, 9, "U", "2");
    auto* w = openThrough<FrmBBdbb>(QStringLiteral("CLDBBB"), QStringLiteral("FrmBBdbb"));
    ASSERT_NE(w, nullptr);
    // The dates default to 2026-11-14 through 2026-12-14.
    EXPECT_EQ(w->DTP1[0]->date(), QDate(2026, 11, 14));
    EXPECT_EQ(w->DTP1[1]->date(), QDate(2026, 12, 14));

    w->DTP1[0]->setDate(QDate(2026, 12, 15));
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不允许大于终止日期"));
    // Unlike the query dialog, this refusal shows no icon.
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::None);
    EXPECT_TRUE(exported.isEmpty());

    // Opened and confirmed at once: the last 30 days, all materials, transfer receipts.
    w->DTP1[0]->setDate(QDate(2026, 11, 14));
    press(w->Command1[0]);
    EXPECT_EQ(table("RKCX_TEMP", {"SJSL"}).last(), "1001001|螺纹钢|2");
    // The second option builds issues in place of receipts; both exports use CLDBBB with 6 columns
    // and kind 14.
    w->Option1[1]->setChecked(true);
    press(w->Command1[0]);
    EXPECT_EQ(table("RKCX_TEMP", {"SJSL"}).last(), "1001001|螺纹钢|1");
    EXPECT_EQ(exported, (QStringList{"CLDBBB/6/14/1", "CLDBBB/6/14/1"}));
}

TEST_F(QueryReportDialogsTest, MatrixDialogTicksUpToFivePartiesInListOrder)
{
    for (int i = 1; i <= 10; ++i)
        db().exec("INSERT INTO GYS (BH, MC) VALUES (?, ?)", {QString::number(11 - i), QStringLiteral("供应商%1").arg(11 - i)});
    receipt(A, "2026-12-03", 4, 40, true, 1, "采购入库", "5");
    auto* w = openThrough<FrmRkgysbb>(QStringLiteral("GYSGHQK"), QStringLiteral("FrmRkgysbb"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(listed(w->ListBox1), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    press(w->Command1[0]);
    // With no tick the press is refused and nothing is exported.
    EXPECT_EQ(messages->last(), QStringLiteral("请选择耗料单位！"));
    tickRows(w->ListBox1, {1, 2, 3, 4, 6, 7});
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("您至多只能选5个单位！"));
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::Exclamation);
    // Six ticks exceed the limit of five; the refusal keeps them as they were.
    EXPECT_EQ(listed(w->ListBox1).filter("*").size(), 6); // the ticks stay
    EXPECT_TRUE(exported.isEmpty());

    w->DTPicker1[0]->setDate(QDate(2026, 12, 20));
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("起始时间不允许 大于终止时间!"));
    w->DTPicker1[0]->setDate(QDate(2026, 12, 1));

    for (int i = 0; i < w->ListBox1->count(); ++i)
        w->ListBox1->item(i)->setCheckState(Qt::Unchecked);
    // Suppliers 2, 5 and 9 are ticked, so the receipt of 4 from supplier 5 lands in the second
    // pair: "-|4|-|-" with total 4.
    tickRows(w->ListBox1, {2, 5, 9});
    press(w->Command1[0]);
    ASSERT_EQ(exported, QStringList{"GYSGH/16/12/1"});
    // The captions are the ticked names in list order, padded with empty strings to six.
    EXPECT_EQ(requests.back().captions, (QStringList{"供应商2", "供应商5", "供应商9", "", "", ""}));
    EXPECT_EQ(table("GYSGH_TEMP", {"SL1", "SL2", "SL3", "SL4", "SL"}).last(), "1001001|螺纹钢|-|4|-|-|4");

    // Shown for the units, the window lists them without ticks; the build follows the kind.
    ASSERT_TRUE(trigger(QStringLiteral("LLDWLLQK")));
    // Shown under the unit kind the list holds U and V with no ticks; ticking U exports kind 13
    // with its name as the first caption.
    EXPECT_EQ(listed(w->ListBox1), (QStringList{"U", "V"}));
    tickRows(w->ListBox1, {1});
    press(w->Command1[0]);
    EXPECT_EQ(exported.last(), QStringLiteral("lldwll/16/13/1"));
    EXPECT_EQ(requests.back().captions.first(), QStringLiteral("一工区"));
    ASSERT_TRUE(trigger(QStringLiteral("GYSGHQK")));
    // Back under the supplier kind, all ten suppliers are listed again with no ticks.
    EXPECT_EQ(listed(w->ListBox1).size(), 10);
    EXPECT_TRUE(listed(w->ListBox1).filter("*").isEmpty());
}

// The matrix reaches its workbook: the chosen names over their pairs, the dates, the rows in
// code order.
TEST_F(QueryReportDialogsTest, MatrixExportRoundTrip)
{
    // Receipts of 4 of A from S1 and 1 of B from S2.
    db().exec("INSERT INTO GYS (BH, MC) VALUES ('S1', '一号'), ('S2', '二号')");
    receipt(A, "2026-12-03", 4, 40, true, 1, "采购入库", "S1");
    receipt(B, "2026-12-03", 1, 9, true, 2, "采购入库", "S2");
    PartyCodes codes;
    // S1 takes the first party slot and S2 the second, as the dialog would set them.
    codes[0] = "S1";
    codes[1] = "S2";
    ASSERT_TRUE(ReportBuild::run(db(), supplierMatrixBuilder({"2026-12-01", "2026-12-31"}, codes, MaterialLevel::AllMaterials)).done());
    // The request mirrors the one the dialog sends: key GYSGH, 16 columns, kind 12.
    ReportRequest request(QStringLiteral("GYSGH"), 16, 12);
    request.start = QDate(2026, 12, 1);
    request.end = QDate(2026, 12, 31);
    request.captions = {"一号", "二号", "", "", "", ""};
    const Outcome<QString> out = ReportExportBook(*session).run(request);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    auto book = Workbook::open(out.detail);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(QStringLiteral("出入库月度汇总"));
    ASSERT_NE(sheet, nullptr);
    int h = 0;
    // The header row is the first of rows 1 to 20 with CLMC in column 2; the title row sits four
    // rows above it.
    for (int r = 1; r <= 20 && !h; ++r)
        if (sheet->text(r, 2) == QStringLiteral("CLMC"))
            h = r;
    ASSERT_GT(h, 4);
    const QString company = db().scalar("SELECT GSMC FROM YHZL").toString();
    // The title row holds the company name followed by the two dates.
    EXPECT_EQ(sheet->text(h - 4, 3), company + QStringLiteral("     2026-12-01   至   2026-12-31"));
    // Each name stands over its pair's quantity column (CLMC in B, then CLGG, JZDW, DJ, SL1 ...).
    auto above = [&](int column) {
        QStringList texts;
        for (int r = 1; r < h; ++r)
            if (!sheet->text(r, column).isEmpty())
                texts << sheet->text(r, column);
        return texts;
    };
    // Column 6 is SL1 and column 8 is SL2, so 一号 and 二号 must appear above them.
    EXPECT_TRUE(above(6).contains(QStringLiteral("一号")));
    EXPECT_TRUE(above(8).contains(QStringLiteral("二号")));
    QStringList rows;
    for (int r = h + 1; r <= sheet->lastRow(); ++r)
        rows << sheet->text(r, 2) + "|" + figure(sheet->value(r, 6)) + "|" + figure(sheet->value(r, 8)) + "|" +
                    figure(sheet->value(r, 16));
    // Column 16 holds the row total, 4 + 1 = 5, on the total rows; each material's figure stays in
    // its supplier's pair.
    EXPECT_EQ(rows, (QStringList{"全部材料 总计|4|1|5", "建材 合计|4|1|5", "钢材 小计|4|1|5", "螺纹钢|4|-|4", "水泥|-|1|1"}));
}
