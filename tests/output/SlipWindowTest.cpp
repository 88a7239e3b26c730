/*
 * Checks that the voucher entry windows hand their print requests to the slip printing registered
 * in the main window. The fixture signs on with the register, search, receipt, return, issue,
 * unit-return and slip registrations, and writes a month-end close so the entry windows can open.
 * One test replaces the printing hook with a recorder and checks the SlipOrder built by each
 * window's print button. Others check that the button is disabled without a hook, that a stored
 * receipt prints through the preview dialog into a PDF, and that a slip that cannot be built is
 * reported in a message.
 */
#include "common/Database.h"
#include "issues/IssueWindow.h"
#include "issues/Register.h"
#include "issues/UnitReturnRegister.h"
#include "issues/UnitReturnWindow.h"
#include "output/SlipPrinting.h"
#include "receipts/ReceiptWindow.h"
#include "receipts/Register.h"
#include "registers/Register.h"
#include "returns/Register.h"
#include "returns/ReturnWindow.h"
#include "search/Register.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace morvane;
using namespace morvane::test;

// The voucher windows with slip printing registered, as the program starts.
class SlipWindowTest : public SignedOnMainWindowTest {
protected:
    SlipWindowTest()
        : SignedOnMainWindowTest({registerRegisters, registerSearch, registerReceipts, registerReturns, registerIssues,
                                  registerUnitReturns, registerSlips})
    {
    }
    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        // The entry windows open once a month-end close exists.
        LedgerRows(db()).close(QStringLiteral("2026-11-30"));
    }
    Database& db() { return session->DbConnection; }
};

// For each window: open it through its entry code, fill three signature boxes and click print.
// Then check the one order recorded: its slip kind, its kind's title, its side, the system number
// shown, and the signatures in box order.
TEST_F(SlipWindowTest, EveryPrintButtonAsksForItsSlip)
{
    std::vector<SlipOrder> orders;
    // The hook only records each order, so no preview dialog opens.
    shell->setSlipPrinting([&orders](QWidget*, const SlipOrder& order) { orders.push_back(order); });
    struct Case {
        const char* entry;
        const char* window;
        const char* button;
        const char* number;     // the label or box showing the system number
        const char* boxes;      // the signature boxes' name before their index
        SlipOrder::Slip slip;
        // The title ledger::slipTitle must give for the order's kind.
        const char* kind;
        // 1 for the receipt and return windows here, 2 for the two issue-side windows.
        int side;
    };
    // The issue-side windows use other button and box names than the receipt-side ones;
    // FormDBTHDTX is reached through the DBCKDTH entry.
    const Case cases[] = {
        {"CGRKD", "FrmCgrkd", "Command1_1", "Label3", "Text3_", SlipOrder::Slip::Voucher, "采购入库", 1},
        {"JGRKD", "FrmJgrkd", "Command1_1", "Label3", "Text3_", SlipOrder::Slip::Voucher, "甲方供给", 1},
        {"JGTHD", "FrmJgthd", "Command1_1", "Label3", "Text3_", SlipOrder::Slip::Return, "甲方退货", 1},
        {"CGTHD", "FrmCgthd", "Command1_1", "Label3", "Text3_", SlipOrder::Slip::Return, "采购退货", 1},
        {"DBCKDTX", "FormDBCKDTX", "Command7", "Text6", "Text7_", SlipOrder::Slip::Voucher, "调拨出库", 2},
        {"DBCKDTH", "FormDBTHDTX", "Command2", "Label2", "Text3_", SlipOrder::Slip::Return, "领料退货", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = openThrough(QString::fromLatin1(c.entry), QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr);
        const QString name = QString::fromLatin1(c.number);
        // The issue window shows no number until a voucher is started or shown.
        if (auto* box = w->findChild<QLineEdit*>(name); box && box->text().isEmpty())
            box->setText(QStringLiteral("6000000000"));
        // The number is read from a line edit when the window has one by that name, otherwise from
        // a label.
        const QString shown = w->findChild<QLineEdit*>(name) ? edit(w, name)->text() : label(w, name)->text();
        for (int i = 0; i < 3; ++i)
            setText(*w, QString::fromLatin1(c.boxes) + QString::number(i), QStringLiteral("签%1").arg(i));
        QAbstractButton* print = button(w, QString::fromLatin1(c.button));
        ASSERT_NE(print, nullptr);
        // Enabled only because a printing hook is set.
        ASSERT_TRUE(print->isEnabled());
        // Cleared for each case, so the count below covers this click alone.
        orders.clear();
        print->click();
        ASSERT_EQ(orders.size(), 1u);
        const SlipOrder& o = orders.front();
        EXPECT_EQ(o.slip, c.slip);
        EXPECT_EQ(ledger::slipTitle(o.kind), QString::fromUtf8(c.kind));
        EXPECT_EQ(o.side, c.side);
        EXPECT_EQ(o.systemNumber, shown.toLongLong());
        EXPECT_EQ(o.signatures, (QStringList{QStringLiteral("签0"), QStringLiteral("签1"), QStringLiteral("签2")}));
    }
}

// With an empty hook, the receipt window's print button Command1[1] is disabled as soon as the
// window opens.
TEST_F(SlipWindowTest, WithoutSlipPrintingThePrintButtonsStayDisabled)
{
    shell->setSlipPrinting({});
    auto* w = openThrough<ReceiptVoucherWindow>(QStringLiteral("CGRKD"), QStringLiteral("FrmCgrkd"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Command1[1]->isEnabled());
}

TEST_F(SlipWindowTest, AStoredReceiptPrintsFromItsWindowIntoAPdf)
{
    db().exec(QStringLiteral("UPDATE YHZL SET GSMC = '华东建设公司'"));
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, JJFS) VALUES "
                             "('A', '', '钢材', '', '', 0), ('A01', 'A', '螺纹钢', 'Φ12', '吨', 0)"));
    // Seven lines stored under system number 8, all of one material.
    for (int i = 0; i < 7; ++i)
        LedgerRows(db()).receipt({.material = "A01", .qty = 1, .amount = 2, .date = "2026-12-10", .systemNumber = 8,
                                  .supplier = "G01", .voucherNumber = "R-8"});
    ASSERT_TRUE(shell->openVoucherForBrowse(ledger::Kind::PurchaseReceipt, 8, true));
    auto* w = qobject_cast<ReceiptVoucherWindow*>(main->windows().find(QStringLiteral("FrmCgrkd")));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Label3->text(), QStringLiteral("8"));
    // Fills the third signature box of the browsed voucher before printing.
    w->Text3[2]->setText(QStringLiteral("赵六"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    bool maximised = false;
    // Runs while the preview dialog is open. It records whether the dialog is maximised, points
    // its printer at a PDF file, checks the preview has two pages, prints and accepts.
    dialogs->expect(QStringLiteral("SlipPreview"), [&](QDialog& d) {
        maximised = d.windowState().testFlag(Qt::WindowMaximized);
        // The user prints the preview into a PDF file.
        QPrinter* printer = static_cast<QPrintPreviewDialog&>(d).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        auto* preview = d.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->pageCount(), 2);
        preview->print();
        d.accept();
    });
    w->Command1[1]->click();
    EXPECT_TRUE(dialogs->done());
    EXPECT_TRUE(maximised);
    // An empty message list means printing raised no error box.
    EXPECT_TRUE(messages->shown().empty()) << messages->last().toStdString();

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // Counts page objects as pdfPages does in the printer test.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 2);
    // DY_TEMP holds seven rows for A01 under system number 8 once printing is done.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM DY_TEMP WHERE CLBH = 'A01' AND XTBH = 8")).toInt(), 7);
}

TEST_F(SlipWindowTest, ASlipThatCannotBeMadeIsReported)
{
    // With DY_TEMP gone, the slip cannot be built; the window must show one message with the given
    // prefix and open no dialog.
    db().exec(QStringLiteral("DROP TABLE DY_TEMP"));
    auto* w = openThrough<ReceiptVoucherWindow>(QStringLiteral("CGRKD"), QStringLiteral("FrmCgrkd"));
    ASSERT_NE(w, nullptr);
    w->Command1[1]->click();
    EXPECT_TRUE(dialogs->opened().isEmpty());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("凭单无法生成："))) << messages->last().toStdString();
}
