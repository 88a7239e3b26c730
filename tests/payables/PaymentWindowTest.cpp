/*
 * Drives the payment windows opened from the main window. These are the supplier payment window
 * with its list and query windows, the rental payment window with its list and query, and the
 * rental report with its export. It also checks how failed writes are reported. typed() and
 * cancelled() build scripted steps for the FrmMa password dialog. The fixture seeds rental
 * registers and one posted receipt owing supplier 1 an amount of 1000, 400 of it paid. Tests act
 * through window members and static helpers, and check results in the widgets, in recorded
 * messages and in table row counts.
 */
#include "common/FailureText.h"
#include "RentalFixture.h"
#include "payables/PaymentRegister.h"
#include "payables/PaymentWindows.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/Register.h"
#include "shell/FrmDHT.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace morvane;
using namespace morvane::test;

namespace {

ScriptedDialogs::Step typed(const QString& password)
{
    // The lambda captures its own copy of the password, types it into Text1 and presses
    // Command1_0.
    return [password](QDialog& d) {
        typeInto(d, QStringLiteral("Text1"), password);
        click(d, QStringLiteral("Command1_0"));
    };
}

ScriptedDialogs::Step cancelled()
{
    // Presses Command1_1 and types nothing.
    return [](QDialog& d) { click(d, QStringLiteral("Command1_1")); };
}

} // namespace

// The payment windows opened from the main window over a set with suppliers, purchases and rent.
class PaymentWindowTest : public SignedOnMainWindowTest {
protected:
    // Only the register and payables registrations are loaded.
    PaymentWindowTest() : SignedOnMainWindowTest({registerRegisters, registerPayables}) {}
    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        seedRentalRegisters(db());
        // 一号租赁 (code 1) is owed 1000 on a posted purchase, 400 of it paid on the receipt.
        LedgerRows(db()).receipt({.amount = 1000, .date = "2026-11-02", .supplier = "1", .paid = 400, .posted = true});
    }
    Database& db() { return session->DbConnection; }
    // Reads a scalar query result as a 64-bit count.
    qint64 count(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values).toLongLong(); }
    template <class W>
    W* window(const char* name)
    {
        // qobject_cast yields nullptr when the window found is of another type.
        return qobject_cast<W*>(main->windows().find(QString::fromLatin1(name)));
    }
    // Selects an item by its text with QComboBox's default exact, case-sensitive match; fails the
    // test when no item has it.
    static void choose(QComboBox* box, const QString& name)
    {
        ASSERT_NE(box, nullptr);
        const int index = box->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box->setCurrentIndex(index);
    }
    // Fails, naming the button, when it is null or disabled, since clicking a disabled button
    // would do nothing.
    static void clickButton(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
    }
    // Selects the row, then emits cellClicked for column 3 as a user's click would, so the
    // window's click handler runs.
    static void clickRow(FlexGrid* grid, int row)
    {
        grid->selectRow(row);
        emit grid->cellClicked(row, 3);
    }
    static QStringList column(FlexGrid* grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->text(r, c);
        return out;
    }
    // Clears the box, then types key by key, so the box's key handlers run as they would for a
    // user.
    static void typeAmount(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
};

TEST_F(PaymentWindowTest, SupplierPaymentThenItsListAndADeleteUnderThePassword)
{
    // Opening the window writes one CZRZ row with this CZXX text.
    auto* w = openThrough<FrmGYSQK>(QStringLiteral("GYSFK"), QStringLiteral("FrmGYSQK"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CZRZ WHERE CZXX = '供应商付款'")), 1);
    EXPECT_FALSE(w->Command1->isEnabled());
    // No supplier is chosen at open, so paying stays disabled.
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);

    // Nothing owed: settled.
    choose(w->ComboBox1, QStringLiteral("东方租赁"));
    // 东方租赁 owes nothing: debt 0.00, the settled notice in the amount box, and paying disabled.
    EXPECT_EQ(w->Text1[5]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Text1[2]->text(), QStringLiteral("该供应商欠款已付清！"));
    EXPECT_FALSE(w->Command1->isEnabled());

    choose(w->ComboBox1, QStringLiteral("一号租赁"));
    // 一号租赁: 1000 owed in Text1[5], 400 paid in Text1[1], and 600 = 1000 − 400 left in Text1[3].
    EXPECT_EQ(w->Text1[5]->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("400.00"));
    EXPECT_EQ(w->Text1[3]->text(), QStringLiteral("600.00"));
    ASSERT_TRUE(w->Command1->isEnabled());

    // Too much: refused, the amount emptied, nothing written; the other boxes keep their text.
    typeAmount(w->Text1[2], QStringLiteral("600.01"));
    // The quote in this text is later checked as stored, through the doubled quote in the SQL
    // literal.
    w->Text1[0]->setText(QStringLiteral("ZP'1"));
    // 600.01 is above the 600 left, so Command4 refuses it.
    clickButton(w->Command4);
    EXPECT_EQ(messages->last(), QStringLiteral("对不起,您所输入的金额有误,请认真核对!"));
    EXPECT_TRUE(w->Text1[2]->text().isEmpty());
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("ZP'1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HZCL")), 0);

    // Leaving the amount writes four decimals.
    w->Text1[2]->setText(QStringLiteral("250"));
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(w->Text1[2], &leave);
    // The focus-out event alone reformats 250.
    EXPECT_EQ(w->Text1[2]->text(), QStringLiteral("250.0000"));
    w->Text1[4]->setText(QStringLiteral("首付"));
    clickButton(w->Command1);
    // One FQFSAVE row has supplier 1, amount 250, the quoted text as typed, the note, and the
    // fixture's today.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE WHERE GYSBH = '1' AND JE = 250 AND ZPH = 'ZP''1' "
                                   "AND BZ = '首付' AND RQ = '2026-12-14'")),
              1);
    // Reloaded: no supplier, empty boxes, pay disabled.
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(w->Text1[5]->text().isEmpty());
    EXPECT_FALSE(w->Command1->isEnabled());
    choose(w->ComboBox1, QStringLiteral("一号租赁"));
    // 600 − 250 = 350 now left.
    EXPECT_EQ(w->Text1[3]->text(), QStringLiteral("350.00"));
    w->Text1[2]->setText(QStringLiteral("50"));
    // A second payment of 50 gives the list two rows.
    clickButton(w->Command1);

    // 查询 lists every payment and closes the payment window.
    clickButton(w->Command3);
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmGYSQK")));
    auto* list = window<FrmGysqkcxjg>("FrmGysqkcxjg");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Option1[0]->isChecked());
    // Both payments appear in the order they were paid, with amounts in column 5 and the supplier
    // name in column 3.
    EXPECT_EQ(column(list->MFG, 5), (QStringList{"250.00", "50.00"}));
    EXPECT_EQ(column(list->MFG, 3), (QStringList{"一号租赁", "一号租赁"}));
    // Delete stays disabled until a row is clicked.
    EXPECT_FALSE(list->Command1[1]->isEnabled());

    // No: nothing deleted, the button disabled.
    clickRow(list->MFG, 1);
    // The confirmation is answered No before the click, so no password dialog is scripted for it.
    messages->answerNext(MsgAnswer::No);
    clickButton(list->Command1[1]);
    EXPECT_FALSE(list->Command1[1]->isEnabled());
    // Cancelled prompt: nothing deleted, the button stays.
    clickRow(list->MFG, 1);
    dialogs->expect(QStringLiteral("FrmMa"), cancelled());
    clickButton(list->Command1[1]);
    EXPECT_TRUE(list->Command1[1]->isEnabled());
    // Wrong password.
    dialogs->expect(QStringLiteral("FrmMa"), typed(QStringLiteral("nope")));
    clickButton(list->Command1[1]);
    EXPECT_EQ(messages->last(), QStringLiteral("密码错误！不允许删除！"));
    // After a wrong password the button is disabled again, and both FQFSAVE rows remain.
    EXPECT_FALSE(list->Command1[1]->isEnabled());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 2);
    // The right one removes the chosen row only.
    clickRow(list->MFG, 1);
    // The fixture set's admin password allows the delete.
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    clickButton(list->Command1[1]);
    EXPECT_EQ(column(list->MFG, 5), (QStringList{"250.00"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE WHERE JE = 50")), 0);
    EXPECT_TRUE(dialogs->done());

    // The write-off option lists write-offs; a query there asks the write-off table.
    list->Option1[1]->click();
    // No write-offs exist yet.
    EXPECT_EQ(list->MFG->rowCount(), 0);
    // A write-off of 5 for supplier 1, inserted directly.
    db().exec(QStringLiteral("INSERT INTO HZCL (GYSBH, JE, BZ, RQ) VALUES ('1', 5, 'bad', '2026-12-02')"));
    clickButton(list->Command1[2]);
    auto* query = window<FrmGysqkcx>("FrmGysqkcx");
    ASSERT_NE(query, nullptr);
    // The query's start defaults to 2026-12-01, the first day of the fixture's month.
    EXPECT_EQ(query->DTPicker1[0]->date(), QDate(2026, 12, 1));
    choose(query->ComboBox1, QStringLiteral("一号租赁"));
    // Upper-case BAD still finds the row stored as bad.
    query->Text1[1]->setText(QStringLiteral("BAD"));
    clickButton(query->Command1[1]);
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmGysqkcx")));
    EXPECT_TRUE(list->Option1[1]->isChecked());
    EXPECT_EQ(column(list->MFG, 7), (QStringList{"bad"}));
    // Deleting the last row empties the list; the write-off goes, the payment stays.
    clickRow(list->MFG, 0);
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    clickButton(list->Command1[1]);
    EXPECT_EQ(list->MFG->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HZCL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")), 1);
}

TEST_F(PaymentWindowTest, RentalPaymentThenItsListConditionsAndADelete)
{
    // 10 at 0.5 from Nov 14 with 4 back on Nov 23: 113 up to Dec 13 is 110, up to Dec 14 113.
    const QDate first = kToday.addDays(-30);
    // The line is dated 30 days before today and its return 9 days after that, so the figures
    // follow kToday.
    const qint64 line = db().insert(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ) "
                                                   "VALUES (1, 'M1', '01', 'U1', ?, 10, 0.5)"),
                                    {first.toString(Qt::ISODate)});
    db().exec(QStringLiteral("INSERT INTO ZLHZ (DJBH, ZLID, HZRQ, HZSL) VALUES (1, ?, ?, 4)"),
              {line, first.addDays(9).toString(Qt::ISODate)});
    // 50 was already paid to lessor 01.
    db().exec(QStringLiteral("INSERT INTO ZLHK (GYSBH, HZRQ, HZJE, BZ) VALUES ('01', '2026-12-01', 50, 'first')"));

    auto* w = openThrough<Fzlhk>(QStringLiteral("ZLHK"), QStringLiteral("Fzlhk"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DTPicker1->date(), kToday);
    EXPECT_TRUE(w->Text1[2]->text().isEmpty());
    // No lessor: any amount above 0 is too much.
    QTest::keyClicks(w->Text1[3], QStringLiteral("5"));
    EXPECT_EQ(messages->last(), QStringLiteral("您输入的金额错误,请认真核对"));
    // The message box carries the 提示 title.
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示"));
    EXPECT_TRUE(w->Text1[3]->text().isEmpty());
    // Paying with no lessor is refused by name.
    clickButton(w->Command1);
    EXPECT_EQ(messages->last(), QStringLiteral("请正确选择供应商"));
    // Still only the seeded ZLHK row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZLHK")), 1);

    choose(w->ComboBox1, QStringLiteral("东方租赁"));
    // 113 owed, 50 paid, 63 = 113 − 50 left.
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("113"));
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("50"));
    EXPECT_EQ(w->Text1[2]->text(), QStringLiteral("63"));
    // Letters and a minus sign do not get in; the rest itself is accepted, one digit more is not.
    QTest::keyClicks(w->Text1[3], QStringLiteral("-a6"));
    // Only the digit gets in from -a6.
    EXPECT_EQ(w->Text1[3]->text(), QStringLiteral("6"));
    QTest::keyClicks(w->Text1[3], QStringLiteral("3"));
    EXPECT_EQ(w->Text1[3]->text(), QStringLiteral("63"));
    messages->clear();
    // Typing 0 makes 630, above the 63 left, so the message shows and the box is emptied.
    QTest::keyClicks(w->Text1[3], QStringLiteral("0"));
    EXPECT_EQ(messages->last(), QStringLiteral("您输入的金额错误,请认真核对"));
    EXPECT_TRUE(w->Text1[3]->text().isEmpty());

    // A new cut-off takes back the lessor; choosing it again shows the figures up to that day.
    w->DTPicker1->setDate(kToday.addDays(-1));
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    choose(w->ComboBox1, QStringLiteral("东方租赁"));
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("110"));

    QTest::keyClicks(w->Text1[3], QStringLiteral("20.5"));
    // The apostrophe is checked as stored through the doubled quote in the count below.
    w->Text1[4]->setText(QStringLiteral("it's rent"));
    clickButton(w->Command1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZLHK WHERE GYSBH = '01' AND HZJE = 20.5 AND HZRQ = '2026-12-14' "
                                   "AND BZ = 'it''s rent'")),
              1);
    // Reloaded: today, no lessor, empty boxes.
    EXPECT_EQ(w->DTPicker1->date(), kToday);
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());

    // 查询 opens the payment list and closes this window.
    clickButton(w->Command3);
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("Fzlhk")));
    auto* list = window<Fzlhkcx>("Fzlhkcx");
    ASSERT_NE(list, nullptr);
    // The seeded 50 first, then the new 20.5, with dates in column 4.
    EXPECT_EQ(column(list->MFG, 5), (QStringList{"50", "20.5"}));
    EXPECT_EQ(column(list->MFG, 4), (QStringList{"2026-12-01", "2026-12-14"}));

    clickButton(list->Command1[2]);
    auto* query = window<Fhkcxcx>("Fhkcxcx");
    ASSERT_NE(query, nullptr);
    // This query's start defaults to 2002-09-20.
    EXPECT_EQ(query->DTPicker1[0]->date(), QDate(2002, 9, 20));
    query->DTPicker1[1]->setDate(kToday);
    choose(query->ComboBox1, QStringLiteral("东方租赁"));
    // Upper-case text matches the note stored as it's rent, so only the 20.5 row remains listed.
    query->Text1[1]->setText(QStringLiteral("IT'S RENT"));
    clickButton(query->Command1[1]);
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("Fhkcxcx")));
    EXPECT_EQ(column(list->MFG, 5), (QStringList{"20.5"}));

    clickRow(list->MFG, 0);
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    clickButton(list->Command1[1]);
    EXPECT_EQ(list->MFG->rowCount(), 0);
    // Only the seeded payment remains.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZLHK")), 1);
    EXPECT_TRUE(dialogs->done());
}

TEST_F(PaymentWindowTest, RentalReportBuildsThenExportsItsPeriod)
{
    QStringList exported;
    // The hook only records key, columns, kind, source and period as one string.
    shell->setReportExport([&](QWidget*, const ReportRequest& r) {
        exported << QStringLiteral("%1/%2/%3/%4 %5..%6")
                        .arg(r.key)
                        .arg(r.columns)
                        .arg(r.kind)
                        .arg(r.source)
                        .arg(r.start.toString(Qt::ISODate), r.end.toString(Qt::ISODate));
    });
    // One rental line, dated within the report's default period.
    db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ) "
                             "VALUES (1, 'M1', '01', 'U1', '2026-12-10', 2, 1)"));

    // Both links of the bar open the one report window; the bar's payment button is live.
    auto* bar = openThrough<FrmDHT>(QStringLiteral("DHT"), QStringLiteral("FrmDHT"));
    ASSERT_NE(bar, nullptr);
    // Entry 17 of the bar's button map is enabled.
    EXPECT_TRUE(bar->FlatBttn1.value(17)->isEnabled());
    bar->Label4_Click(19);
    bar->Label4_Click(22);
    EXPECT_EQ(main->windows().createdCount(QStringLiteral("Fzlbb")), 1);
    // Opening through zlb returns the window the links already created.
    auto* w = openThrough<Fzlbb>(QStringLiteral("zlb"), QStringLiteral("Fzlbb"));
    ASSERT_NE(w, nullptr);
    // Defaults: start 2002-11-08, end today.
    EXPECT_EQ(w->DTP1[0]->date(), QDate(2002, 11, 8));
    EXPECT_EQ(w->DTP1[1]->date(), kToday);

    clickButton(w->Command1[0]);
    // One export: key zl, 11 columns, kind 16, source 1, over the default period.
    EXPECT_EQ(exported, (QStringList{"zl/11/16/1 2002-11-08..2026-12-14"}));
    // Building writes two ZL_TEMP rows before the export.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP")), 2);

    // A start after the end: told, nothing exported, the table empty.
    w->DTP1[0]->setDate(kToday.addDays(1));
    clickButton(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("起始时间不允许 大于终止时间!"));
    EXPECT_EQ(exported.size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP")), 0);
}

TEST_F(PaymentWindowTest, FailedWritesAreToldAndKeepWhatTheUserEntered)
{
    QStringList exported;
    shell->setReportExport([&](QWidget*, const ReportRequest& r) { exported << r.key; });
    // Every insert into FQFSAVE, ZLHK or ZL_TEMP is aborted by a SQLite trigger with the text disk
    // full.
    for (const char* table : {"FQFSAVE", "ZLHK", "ZL_TEMP"})
        db().exec(QStringLiteral("CREATE TRIGGER NO_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                      .arg(QString::fromLatin1(table)));
    db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ) "
                             "VALUES (1, 'M1', '01', 'U1', '2026-12-10', 2, 1)"));

    auto* w = openThrough<FrmGYSQK>(QStringLiteral("GYSFK"), QStringLiteral("FrmGYSQK"));
    ASSERT_NE(w, nullptr);
    choose(w->ComboBox1, QStringLiteral("一号租赁"));
    w->Text1[2]->setText(QStringLiteral("100"));
    w->Text1[4]->setText(QStringLiteral("memo"));
    clickButton(w->Command1);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("付款保存失败："))) << messages->last().toStdString();
    // The message carries the failure text of FailureCause::Other after its prefix.
    EXPECT_TRUE(messages->last().contains(failureText(FailureCause::Other)));
    // The chosen supplier, the amount and the note survive the failed save.
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("一号租赁"));
    EXPECT_EQ(w->Text1[2]->text(), QStringLiteral("100"));
    EXPECT_EQ(w->Text1[4]->text(), QStringLiteral("memo"));

    // The rent rule cannot write: told when the window opens, and the report exports nothing.
    messages->clear();
    auto* rent = openThrough<Fzlhk>(QStringLiteral("ZLHK"), QStringLiteral("Fzlhk"));
    ASSERT_NE(rent, nullptr);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("租金计算失败："))) << messages->last().toStdString();
    auto* report = openThrough<Fzlbb>(QStringLiteral("zlb"), QStringLiteral("Fzlbb"));
    ASSERT_NE(report, nullptr);
    messages->clear();
    // Building the report fails at the ZL_TEMP write, so the export hook is never called.
    clickButton(report->Command1[0]);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("租金计算失败："))) << messages->last().toStdString();
    EXPECT_TRUE(exported.isEmpty());

    // A delete that fails keeps its row.
    db().exec(QStringLiteral("INSERT INTO HZCL (GYSBH, JE, RQ) VALUES ('1', 5, '2026-12-02')"));
    // Any delete from HZCL is aborted, so the write-off row cannot go.
    db().exec(QStringLiteral("CREATE TRIGGER KEEP_HZCL BEFORE DELETE ON HZCL BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    clickButton(w->Command3);
    settle();
    auto* list = window<FrmGysqkcxjg>("FrmGysqkcxjg");
    ASSERT_NE(list, nullptr);
    // The write-off option lists the single HZCL row.
    list->Option1[1]->click();
    ASSERT_EQ(list->MFG->rowCount(), 1);
    clickRow(list->MFG, 0);
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    clickButton(list->Command1[1]);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("删除失败："))) << messages->last().toStdString();
    // The failed delete leaves the row both in the list and in HZCL.
    EXPECT_EQ(list->MFG->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HZCL")), 1);
}
