// The steps a user waits on, driven through the windows as the tests drive them, on books of
// benchmark size: 5,000 materials and about 1.26 million movement lines (ReportBooks.h), a
// month-end close at the end of November and December's vouchers after it. Offscreen; each step
// is run three times and its median printed in seconds beside the aim for it.
//
//   windows_bench [--lines N] [--keep FILE] [--only TEXT]
//
// N receipt and issue lines are generated (1,000,000 unless told, which with the other movement
// kinds makes the 1.26 million); more lines lengthen the history backwards at the same lines a
// day, so December holds the same vouchers and only the years before it grow. With --keep, the
// books made and closed are copied to FILE, or copied from it when it exists, so that a later
// run on the same size skips their making. With --only, only the steps whose name holds TEXT run.
#include "ledger/KeptTables.h"
#include "ReportBooks.h"
#include "admin/BackupBook.h"
#include "admin/FXBF.h"
#include "app/Subsystems.h"
#include "common/Schema.h"
#include "common/Passwords.h"
#include "inventory/FrmQxjz.h"
#include "inventory/MonthEndBook.h"
#include "issues/IssueWindow.h"
#include "output/ReportExportBook.h"
#include "receipts/ReceiptWindow.h"
#include "registers/FormCLXZCT.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/FrmClcx.h"
#include "registers/FrmGysxz.h"
#include "search/FrmDjcxjg.h"
#include "search/VoucherSearchWindow.h"
#include "reports/BalanceReports.h"
#include "reports/ReportBuild.h"
#include "support/MainWindowFixture.h"

#include "platform/CellEditor.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <unistd.h>
#include <xlsxwriter.h>

using namespace morvane;
using namespace morvane::test;

namespace {

using Steady = std::chrono::steady_clock;
double since(Steady::time_point from) { return std::chrono::duration<double>(Steady::now() - from).count(); }

// The program after the login, over an account set holding the benchmark books.
class WindowsOnBigBooks : public SignedOnMainWindowTest {
public:
    WindowsOnBigBooks() : SignedOnMainWindowTest({registerSubsystems}) {}
    void TestBody() override {}
    using SignedOnMainWindowTest::main;
    using SignedOnMainWindowTest::shell;
    using AccountSetTest::set;
    using DataFolderTest::dialogs;
    using DataFolderTest::messages;
    using DataFolderTest::session;

    // Copies every page of `from` into `to`, whose connection stays open.
    static void copyBooks(Database& from, Database& to)
    {
        PageCopy copy(from, to);
        while (copy.step(4096)) {
        }
    }

    bool prepare(qint64 lines, const QString& kept)
    {
        SetUp();
        if (!main)
            return false;
        Database& db = session->DbConnection;
        if (!kept.isEmpty() && QFile::exists(kept)) {
            Database stored(QStringLiteral("kept"));
            QString error;
            if (!stored.open(kept, Database::OpenMode::MustExist, &error)) {
                std::printf("the kept books cannot be opened: %s\n", qPrintable(error));
                return false;
            }
            copyBooks(stored, db);
            // Books kept by an older build take the schema steps added since.
            ledger::upgradeBooks(db);
            return true;
        }
        bench::generateReportBooks(db, lines);
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        // Every voucher carries its dated number and the receipts a supplier of two hundred, as
        // on books kept through the windows: the number lists are as long as they are there.
        db.exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 100 UNION ALL SELECT I + 1 FROM N WHERE I < 299) "
                               "INSERT INTO GYS (BH, MC) SELECT 'G' || I, '供应商' || I FROM N"));
        db.exec(QStringLiteral("UPDATE RKD SET YSDJH = CZRQ || ' - ' || (1000 + XTBH), GYSBH = 'G' || (100 + XTBH % 200)"));
        db.exec(QStringLiteral("UPDATE LLD SET YSDJH = CZRQ || ' - ' || (1000 + XTBH)"));
        // The generator leaves the stock at zero; it is what the movements add up to.
        db.exec(QStringLiteral(
            "CREATE TEMP TABLE MOVED AS SELECT CLBH, SUM(Q) AS Q, SUM(V) AS V FROM ("
            "SELECT CLBH, KCSL AS Q, KCJE AS V FROM ZWCSH UNION ALL SELECT CLBH, SJSL, SJJE FROM RKD UNION ALL "
            "SELECT CLBH, -THSL, -THJE FROM THD UNION ALL SELECT CLBH, -SJSL, -SJJE FROM LLD UNION ALL "
            "SELECT CLBH, THSL, THJE FROM TKD UNION ALL SELECT CLBH, PDSL, PDJE FROM PYK UNION ALL "
            "SELECT CLBH, 0, JE FROM CLSJCL) GROUP BY CLBH"));
        db.exec(QStringLiteral("UPDATE KC SET KCSL = COALESCE((SELECT Q FROM MOVED WHERE MOVED.CLBH = KC.CLBH), 0), "
                               "KCJE = COALESCE((SELECT V FROM MOVED WHERE MOVED.CLBH = KC.CLBH), 0)"));
        db.exec(QStringLiteral("DROP TABLE MOVED"));
        // Closed month by month: the November close stands, December's vouchers come after it.
        // The books are first-in first-out books: closed as such, the close keeps the stock by
        // price as well as the stock, so both methods' reports can start from it.
        clock.set(QDate(2026, 11, 30), QTime(18, 0));
        session->CostingMode = CostingFifo;
        const MonthEndResult closed = MonthEndBook(*session).close();
        session->CostingMode = CostingMovingAverage;
        clock.set(kToday, kNow);
        if (!closed.done()) {
            std::printf("the November close failed: %s\n", qPrintable(closed.message));
            return false;
        }
        db.exec(QStringLiteral("ANALYZE"));
        if (!kept.isEmpty()) {
            Database stored(QStringLiteral("kept"));
            QString error;
            if (!stored.open(kept, Database::OpenMode::CreateIfMissing, &error)) {
                std::printf("the books cannot be kept: %s\n", qPrintable(error));
                return false;
            }
            copyBooks(db, stored);
        }
        return true;
    }
    void finish() { TearDown(); }

    Database& db() { return session->DbConnection; }
    void closeAll()
    {
        main->windows().closeAll();
        settle();
    }
    template <class W> W* open(const char* entry, const char* window) { return openThrough<W>(QString::fromLatin1(entry), QString::fromLatin1(window)); }
    qint64 count(const char* table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong(); }

    // Chooses the row of a pick list that shows `code`, as a double-click on it does.
    template <class Picker> bool pick(const char* window, FlexGrid* Picker::*grid, void (Picker::*choose)(), const QString& code)
    {
        auto* picker = qobject_cast<Picker*>(main->windows().find(QString::fromLatin1(window)));
        if (!picker)
            return false;
        FlexGrid* list = picker->*grid;
        for (int r = 0; r < list->rowCount(); ++r)
            for (int c = 0; c < list->columnCount(); ++c)
                if (list->text(r, c) == code) {
                    list->setCurrentCell(r, c);
                    (picker->*choose)();
                    return true;
                }
        return false;
    }
    static void type(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
};

struct Step {
    const char* what;
    double aim;
    std::vector<double> seconds;
    bool failed = false;
};
std::vector<Step> steps;
// The last message the program showed, told beside a step that failed.
std::function<QString()> messages = [] { return QString(); };
// The steps run: those whose name holds this text (all when empty).
QString only;

// Runs `timed` three times, each after `before` (not timed); `timed` answers whether the step
// did what it should.
void measure(const char* what, double aim, const std::function<bool()>& before, const std::function<bool()>& timed)
{
    if (!only.isEmpty() && !QString::fromUtf8(what).contains(only))
        return;
    Step s{what, aim, {}};
    for (int i = 0; i < 3 && !s.failed; ++i) {
        if (!before()) {
            s.failed = true;
            break;
        }
        const auto t0 = Steady::now();
        const bool ok = timed();
        s.seconds.push_back(since(t0));
        s.failed = !ok;
    }
    if (s.failed && !messages().isEmpty())
        std::printf("  the last message: %s\n", qPrintable(messages()));
    steps.push_back(s);
    std::printf("%-62s %s\n", what, s.failed ? "failed" : "measured");
    std::fflush(stdout);
}

// A step whose times were taken inside another one's runs.
void record(const char* what, double aim, const std::vector<double>& seconds)
{
    if (!only.isEmpty() && !QString::fromUtf8(what).contains(only))
        return;
    steps.push_back({what, aim, seconds, seconds.empty()});
}

// When a progress dialog first shows after `from` is set: the wait the user sees without a word.
struct FirstProgressShown : QObject {
    Steady::time_point from;
    std::optional<double> after;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!after && event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched))
            after = since(from);
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Passwords::setCost(Passwords::Cost::Minimal);
    qint64 lines = bench::kHistoryLines;
    QString kept;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        bool read = false;
        if (args[i] == QStringLiteral("--lines") && i + 1 < args.size())
            lines = args[++i].toLongLong(&read);
        else if (args[i] == QStringLiteral("--keep") && i + 1 < args.size()) {
            kept = args[++i];
            read = true;
        } else if (args[i] == QStringLiteral("--only") && i + 1 < args.size()) {
            only = args[++i];
            read = true;
        }
        if (!read || lines < 1000) {
            std::printf("usage: windows_bench [--lines N] [--keep FILE] [--only TEXT]  (N receipt and issue lines, at least 1000; %d "
                        "unless told)\n",
                        bench::kHistoryLines);
            return 2;
        }
    }
    WindowsOnBigBooks b;
    const auto t0 = Steady::now();
    if (!b.prepare(lines, kept))
        return 1;
    qint64 movements = 0;
    for (const char* table : {"RKD", "LLD", "THD", "TKD", "PYK", "CLSJCL"})
        movements += b.count(table);
    std::printf("books of %lld materials and %lld receipt, %lld issue lines (%lld movement lines in all, from %s) made "
                "and closed in %.1f s\n",
                b.count("CLJBXXB"), b.count("RKD"), b.count("LLD"), movements,
                qPrintable(b.db().scalar(QStringLiteral("SELECT MIN(CZRQ) FROM RKD")).toString()), since(t0));
    messages = [&b] { return b.messages->last(); };

    ReceiptVoucherWindow* receipt = nullptr;
    const auto receiptOpen = [&] {
        receipt = b.open<ReceiptVoucherWindow>("CGRKD", "FrmCgrkd");
        return receipt != nullptr;
    };
    const auto freshReceipt = [&] {
        b.closeAll();
        return receiptOpen();
    };
    measure("open the purchase receipt window", 0.3, [&] { b.closeAll(); return true; }, receiptOpen);
    const auto add = [&] {
        QTest::mouseClick(receipt->Command1[6], Qt::LeftButton);
        return receipt->Label5->text() == QStringLiteral("凭证新增");
    };
    measure("增加 (numbers proposed)", 0.1, freshReceipt, add);

    qint64 stored = 0;
    measure(
        "save a 5-line receipt", 0.3,
        [&] {
            if (!freshReceipt() || !add())
                return false;
            QTest::mouseClick(receipt->Command4, Qt::LeftButton);
            if (!b.pick("FrmGysxz", &FrmGysxz::MFG, &FrmGysxz::MFG_DblClick, QStringLiteral("G01")))
                return false;
            for (int i = 0; i < 5; ++i) {
                receipt->MFG->setCurrentCell(i, ReceiptGrid::Code);
                QTest::mouseClick(receipt->Command2, Qt::LeftButton);
                if (!b.pick("FrmClcx", &FrmClcx::MFG, &FrmClcx::MFG_DblClick, bench::code(100 + 7 * i)))
                    return false;
            }
            for (int i = 0; i < 5; ++i) {
                receipt->MFG->setCurrentCell(i, ReceiptGrid::Price);
                WindowsOnBigBooks::type(receipt->Text2, QStringLiteral("3.5"));
                receipt->MFG->setCurrentCell(i, ReceiptGrid::Qty);
                WindowsOnBigBooks::type(receipt->Text2, QString::number(i + 2));
            }
            stored = b.count("RKD");
            return true;
        },
        [&] {
            QTest::mouseClick(receipt->Command1[5], Qt::LeftButton);
            return b.count("RKD") == stored + 5;
        });

    FormLLDTX* issue = nullptr;
    measure(
        "save a 5-line issue", 0.3,
        [&] {
            b.closeAll();
            issue = b.open<FormLLDTX>("LLDTX", "FormLLDTX");
            if (!issue)
                return false;
            QTest::mouseClick(issue->Command9, Qt::LeftButton);
            QTest::mouseClick(issue->Command3, Qt::LeftButton);
            if (!b.pick("FormLLDWXZCT", &FormLLDWXZCT::MFG1, &FormLLDWXZCT::MFG1_DblClick, QStringLiteral("U1")))
                return false;
            for (int i = 0; i < 5; ++i) {
                issue->MFGM->setCurrentCell(i, IssueGrid::Code);
                QTest::mouseClick(issue->Command2, Qt::LeftButton);
                if (!b.pick("FormCLXZCT", &FormCLXZCT::MFG1, &FormCLXZCT::MFG1_DblClick, bench::code(200 + 11 * i)))
                    return false;
            }
            for (int i = 0; i < 5; ++i) {
                issue->MFGM->setCurrentCell(i, IssueGrid::Name);
                issue->MFGM->setCurrentCell(i, IssueGrid::Qty);
                WindowsOnBigBooks::type(issue->Text2, QStringLiteral("1"));
            }
            stored = b.count("LLD");
            return true;
        },
        [&] {
            QTest::mouseClick(issue->Command1, Qt::LeftButton);
            return b.count("LLD") == stored + 5;
        });

    measure("open the issue window + 增加", 0.3, [&] { b.closeAll(); return true; }, [&] {
        issue = b.open<FormLLDTX>("LLDTX", "FormLLDTX");
        if (!issue)
            return false;
        QTest::mouseClick(issue->Command9, Qt::LeftButton);
        return issue->Label5->text() == QStringLiteral("凭证新增");
    });

    measure("receipt window 查询, the month's list", 0.3, freshReceipt, [&] {
        QTest::mouseClick(receipt->Command1[7], Qt::LeftButton);
        auto* list = qobject_cast<FrmDjcxjg*>(b.main->windows().find(QStringLiteral("FrmDjcxjg")));
        return list && list->MFG->rowCount() > 0;
    });

    SupplierVoucherSearch* conditions = nullptr;
    measure("open the voucher search conditions window", 0.3, [&] { b.closeAll(); return true; }, [&] {
        WindowArgs args;
        args.voucherKind = ledger::Kind::PurchaseReceipt;
        return b.shell->openWindow(QStringLiteral("FrmDjcx"), args) != nullptr;
    });

    // The long lists are read when the user first needs them, not on open: that wait, measured.
    measure("first key into the receipt number box (list read)", 0.3, [&] { return freshReceipt() && add(); }, [&] {
        QTest::keyClick(receipt->Combo2->lineEdit(), Qt::Key_End);
        return receipt->Combo2->count() > 0;
    });
    measure(
        "first list opened in the search conditions (numbers read)", 0.3,
        [&] {
            b.closeAll();
            WindowArgs args;
            args.voucherKind = ledger::Kind::PurchaseReceipt;
            conditions = qobject_cast<SupplierVoucherSearch*>(b.shell->openWindow(QStringLiteral("FrmDjcx"), args));
            return conditions != nullptr;
        },
        [&] {
            conditions->ComboBox1[2]->showPopup();
            conditions->ComboBox1[2]->hidePopup();
            return conditions->ComboBox1[2]->count() > 0;
        });

    const UnitPlaces units = [] {
        UnitPlaces u;
        u.codes[0] = QStringLiteral("U1");
        u.codes[2] = kTransferUnit;
        return u;
    }();
    const auto build = [&](CostingMethod m) {
        return ReportBuild::run(b.db(), jxcDetailBuilder(m, {QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")}, units, {}, {}))
            .done();
    };
    const auto exportDetail = [&] {
        ReportRequest request(QStringLiteral("JXCMX"), 20, 6);
        request.start = QDate(2026, 12, 1);
        request.end = QDate(2026, 12, 31);
        request.captions = {QStringLiteral("工区1"), QString(), kTransferCaption, QString()};
        return ReportExportBook(*b.session).run(request).done();
    };
    for (const auto& [method, what] : {std::pair{CostingMovingAverage, "detail report of December, average (build + export)"},
                                       std::pair{CostingFifo, "detail report of December, first-in first-out (build + export)"}}) {
        const CostingMethod m = method;
        // The first-in first-out detail's bounds are its build's and its export's, below.
        measure(what, m == CostingFifo ? 0 : 2.0, [&] { b.session->CostingMode = m; return true; },
                [&] { return build(m) && exportDetail(); });
    }
    // The close keeps the sums of the count rows and value adjustments before it, reading them
    // once, so the first moving-average report from it costs what the reports after it cost:
    // what the close spends making them, for every close the books hold.
    measure(
        "  the close's sums, made for every close", 0,
        [&] {
            for (const char* kept : {"YJPYKH", "PYKQD", "CLSJCLQD"})
                b.db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(kept)));
            return true;
        },
        [&] {
            Transaction tx(b.db());
            ledger::keepCloseSums(b.db());
            tx.commit();
            return true;
        });
    // Where the first-in first-out detail's time goes: a row per material and price its stock
    // ever held (the close's snapshot keeps them all), built and then written to the workbook.
    measure("  of which the build", 1.5, [&] { b.session->CostingMode = CostingFifo; return true; }, [&] { return build(CostingFifo); });
    measure("  of which the export", 0, [&] { return build(CostingFifo); }, exportDetail);
    std::printf("  the first-in first-out detail has %lld rows\n", b.count("JXCMX_TEMP"));
    // The least that writing those rows to a workbook costs: the library the program's own
    // workbooks are checked against writes every filled cell straight into a new one.
    measure("  floor of the export: the same cells written straight", 0, [] { return true; }, [&] {
        const QString path = QDir::temp().filePath(QStringLiteral("windows_bench_floor.xlsx"));
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        QSqlQuery q = b.db().exec(QStringLiteral(
            "SELECT CLMC, CLGG, JZDW, DJ, SYSL, SYJE, RKSL, RKJE, LLSL1, LLJE1, LLSL2, LLJE2, LLSL3, LLJE3, LLSL, LLJE, "
            "YJE, KJE, BYSL, BYJE FROM JXCMX_TEMP ORDER BY CLBH, DJ"));
        lxw_row_t row = 6;
        while (q.next()) {
            for (int c = 0; c < 20; ++c) {
                const QVariant v = q.value(c);
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::QString)
                    worksheet_write_string(ws, row, lxw_col_t(c + 1), v.toString().toUtf8().constData(), nullptr);
                else
                    worksheet_write_number(ws, row, lxw_col_t(c + 1), v.toDouble(), nullptr);
            }
            ++row;
        }
        const bool written = workbook_close(wb) == LXW_NO_ERROR;
        QFile::remove(path);
        return written && row > 6;
    });
    b.session->CostingMode = CostingMovingAverage;

    // The floor of a backup: the set's bytes copied into a new file and made durable.
    measure("  copy and sync of the set's bytes", 0, [&] { b.closeAll(); return true; }, [&] {
        const QString to = QDir::temp().filePath(QStringLiteral("windows_bench_copy.db"));
        QFile::remove(to);
        std::error_code error;
        bool copied = std::filesystem::copy_file(QFile::encodeName(b.db().file()).toStdString(),
                                                 QFile::encodeName(to).toStdString(), error);
        QFile f(to);
        copied = copied && f.open(QIODevice::ReadOnly) && ::fsync(f.handle()) == 0;
        f.close();
        QFile::remove(to);
        return copied;
    });
    FXBF* backup = nullptr;
    measure(
        "backup of the set (SJBF)", 0,
        [&] {
            b.closeAll();
            backup = b.open<FXBF>("SJBF", "FXBF");
            b.messages->answerNext(MsgAnswer::Yes);
            return backup != nullptr;
        },
        [&] {
            QTest::mouseClick(backup->Command2, Qt::LeftButton);
            return b.messages->last() == BackupBook::backupDoneMessage();
        });
    // 取消记账 of December, the month after the close: every line posted since it unposted, the
    // heads and prices they move moved once per table, the stock taken back to the close's.
    const auto unpostedSinceClose = [&] {
        qint64 n = 0;
        for (const char* table : {"RKD", "LLD", "THD", "TKD"})
            n += b.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE YJID IS NULL AND COALESCE(JZBZ, 0) = 0")
                                   .arg(QLatin1String(table)))
                     .toLongLong();
        return n;
    };
    const auto postAgain = [&] {
        for (const char* table : {"RKD", "LLD", "THD", "TKD"})
            b.db().exec(QStringLiteral("UPDATE %1 SET JZBZ = 1 WHERE YJID IS NULL AND COALESCE(JZBZ, 0) = 0").arg(QLatin1String(table)));
    };
    // The close was made over books already written to their end: what is dated after it is
    // taken as posted after it, as a month's work after a close is.
    for (const char* table : {"RKD", "LLD", "THD", "TKD"})
        b.db().exec(QStringLiteral("UPDATE %1 SET YJID = NULL WHERE YJID IS NOT NULL AND CZRQ > '2026-11-30'").arg(QLatin1String(table)));
    postAgain();
    const qint64 sinceClose = [&] {
        qint64 n = 0;
        for (const char* table : {"RKD", "LLD", "THD", "TKD"})
            n += b.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE YJID IS NULL").arg(QLatin1String(table))).toLongLong();
        return n;
    }();
    FrmQxjz* rollback = nullptr;
    measure(
        "取消记账 of the month after the close (rollback)", 1.0,
        [&] {
            b.closeAll();
            postAgain();
            rollback = b.open<FrmQxjz>("QXJZ", "FrmQxjz");
            if (!rollback || rollback->MFG->rowCount() == 0)
                return false;
            rollback->MFG->setCurrentCell(0, 1);
            rollback->MFG_Click();
            b.messages->answerNext(MsgAnswer::Yes);
            return true;
        },
        [&] {
            QTest::mouseClick(rollback->Command1[0], Qt::LeftButton);
            return unpostedSinceClose() == sinceClose;
        });
    std::printf("  the rollback unposted %lld lines\n", sinceClose);
    postAgain();
    b.closeAll();

    // The first opening of the set by a release whose kept tables' rules changed, through
    // 账套注销 and the chooser as the user opens a set: every kept table derived anew. The user
    // must see its progress within half a second of pressing 确定.
    FirstProgressShown shown;
    qApp->installEventFilter(&shown);
    std::vector<double> untilShown;
    measure(
        "first opening by a new release (every kept table rebuilt)", 0,
        [&] {
            b.closeAll();
            for (const Row& r : b.db().rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
                b.db().exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(r[0].toString()));
            shown.after.reset();
            b.dialogs->expect(QStringLiteral("FrmZtxx"), [&](QDialog& d) {
                auto* grid = d.findChild<QTableWidget*>(QStringLiteral("MFG"));
                for (int r = 0; grid && r < grid->rowCount(); ++r)
                    if (grid->item(r, 1)->text() == QString::number(b.set.number))
                        grid->setCurrentCell(r, 1);
                shown.from = Steady::now();
                click(d, QStringLiteral("Command1_2"));
            });
            b.dialogs->expect(QStringLiteral("FrmXtdl"), [&](QDialog& d) {
                typeInto(d, QStringLiteral("Text1_1"), b.set.admin);
                typeInto(d, QStringLiteral("Text1_2"), b.set.adminPassword);
                click(d, QStringLiteral("Command2_0"));
            });
            return true;
        },
        [&] {
            b.main->action(QStringLiteral("ZTZX"))->trigger();
            if (shown.after)
                untilShown.push_back(*shown.after);
            return b.dialogs->done() && shown.after && b.main->isEnabled() && b.main->panelText(5).contains(QStringLiteral("RKDBT"));
        });
    record("  of which until its progress shows", 0.5, untilShown);
    qApp->removeEventFilter(&shown);

    b.closeAll();
    b.finish();

    std::printf("\n%-62s %10s %8s\n", "step", "median s", "aim s");
    const auto medianOf = [](const char* what) {
        for (const Step& s : steps)
            if (!s.failed && std::string_view(s.what) == what)
                return s.seconds[s.seconds.size() / 2];
        return 0.0;
    };
    for (Step& s : steps) {
        if (s.failed) {
            std::printf("%-62s %10s %8.1f\n", s.what, "failed", s.aim);
            continue;
        }
        std::sort(s.seconds.begin(), s.seconds.end());
        const double median = s.seconds[s.seconds.size() / 2];
        if (s.aim > 0)
            std::printf("%-62s %10.3f %8.1f%s\n", s.what, median, s.aim, median > s.aim ? "  over" : "");
        else
            std::printf("%-62s %10.3f %8s\n", s.what, median, "-");
    }
    // Two bounds are ratios to the least the same work can cost, measured in the same run.
    const auto ratio = [&](const char* what, const char* part, const char* floor, double aim) {
        const double a = medianOf(part), f = medianOf(floor);
        if (a > 0 && f > 0)
            std::printf("%-62s %10.2f %8.1f%s\n", what, a / f, aim, a / f > aim ? "  over" : "");
    };
    ratio("first-in first-out export / the same cells straight (ratio)", "  of which the export",
          "  floor of the export: the same cells written straight", 1.2);
    ratio("backup / copy and sync of the set's bytes (ratio)", "backup of the set (SJBF)", "  copy and sync of the set's bytes",
          3.0);
    return 0;
}
