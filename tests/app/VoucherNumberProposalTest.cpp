#include "ClosedMonthWindowsTest.h"
#include "directinout/FrmZjzc.h"
#include "issues/IssueWindow.h"
#include "issues/UnitReturnWindow.h"
#include "receipts/ReceiptWindow.h"
#include "returns/ReturnWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace morvane::test {
namespace {

class VoucherNumberProposalTest : public ClosedMonthWindowsTest {};

// Every window that proposes a dated voucher number: once a number typed in another shape is the
// highest of the day as text, its tail gives a counter that a saved voucher already holds; the
// window offers the next counter nobody holds instead of the one in use.
TEST_F(VoucherNumberProposalTest, ANewVoucherNeverOffersANumberInUse)
{
    const QString typed = QStringLiteral("LL2026121400000001");
    struct Case {
        const char* window;
        std::function<void(LedgerRows&, const QString&, qint64)> store; // a voucher holding the number
        std::function<QPushButton*(QWidget*)> add;                       // 增加 or the choice that starts one
        std::function<QStringList(QWidget*)> boxes;                      // the proposed numbers shown
        const char* inUse;
        const char* proposed;
    };
    const auto receipt = [](LedgerRows& r, const QString& n, qint64 x) {
        r.receipt({.date = "2026-12-14", .systemNumber = x, .voucherNumber = n});
    };
    const auto issue = [](LedgerRows& r, const QString& n, qint64 x) {
        r.issue({.date = "2026-12-14", .systemNumber = x, .voucherNumber = n});
    };
    const Case cases[] = {
        {"FrmCgrkd", receipt, [](QWidget* w) { return static_cast<ReceiptVoucherWindow*>(w)->Command1[6]; },
         [](QWidget* w) { return QStringList{static_cast<ReceiptVoucherWindow*>(w)->Combo2->currentText()}; },
         "2026-12-14 - 2", "2026-12-14 - 3"},
        {"FormLLDTX", issue, [](QWidget* w) { return static_cast<FormLLDTX*>(w)->Command9; },
         [](QWidget* w) { return QStringList{static_cast<FormLLDTX*>(w)->Combo1->currentText()}; }, "2026-12-14 - 2",
         "2026-12-14 - 3"},
        {"FrmCgthd",
         [](LedgerRows& r, const QString& n, qint64 x) {
             r.supplierReturn({.date = "2026-12-14", .systemNumber = x, .voucherNumber = n});
         },
         [](QWidget* w) { return static_cast<ReturnVoucherWindow*>(w)->Command1[6]; },
         [](QWidget* w) { return QStringList{static_cast<ReturnVoucherWindow*>(w)->TextBox1[0]->text()}; },
         "2026-12-14 - 2", "2026-12-14 - 3"},
        {"FormLLTHDTX",
         [](LedgerRows& r, const QString& n, qint64 x) {
             r.unitReturn({.date = "2026-12-14", .systemNumber = x, .voucherNumber = n});
         },
         [](QWidget* w) { return static_cast<FormLLTHDTX*>(w)->Command5; },
         [](QWidget* w) { return QStringList{static_cast<FormLLTHDTX*>(w)->Text2[0]->text()}; }, "2026-12-14 2",
         "2026-12-14 3"},
        // The direct in-out voucher proposes a receipt and an issue number, each from its table.
        {"FrmZjzc",
         [&](LedgerRows& r, const QString& n, qint64 x) {
             receipt(r, n, x);
             issue(r, n, x);
         },
         [](QWidget* w) { return static_cast<FrmZjzc*>(w)->Command1[6]; },
         [](QWidget* w) {
             auto* z = static_cast<FrmZjzc*>(w);
             return QStringList{z->Combo2->currentText(), z->Combo3->currentText()};
         },
         "2026-12-14 - 2", "2026-12-14 - 3"},
    };
    Database& db = session->DbConnection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        for (const char* table : {"RKD", "LLD", "THD", "TKD"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        LedgerRows rows(db);
        c.store(rows, typed, 1);
        c.store(rows, QString::fromUtf8(c.inUse), 2);
        QWidget* w = open(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(c.add(w), Qt::LeftButton);
        settle();
        const QStringList shown = c.boxes(w);
        EXPECT_EQ(shown, QStringList(shown.size(), QString::fromUtf8(c.proposed)));
        closeAll();
    }
}

} // namespace
} // namespace morvane::test
