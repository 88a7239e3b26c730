// Numbering and the lists a voucher window reads when it opens, on books of the size users
// keep: 5,000 materials and 1.26 million receipt and issue lines over seven years, every voucher
// numbered by the month rule. Each step is timed five times and its median printed beside the
// time the window may take for it.
#include "BenchBooks.h"
#include "common/Database.h"
#include "common/VoucherNumbering.h"
#include "issues/IssueBook.h"
#include "platform/FlexGrid.h"
#include "receipts/ReceiptBook.h"
#include "returns/ReturnBook.h"
#include "search/VoucherSearchBook.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <vector>

using namespace morvane;

namespace {

constexpr int kMaterials = 5000;
constexpr int kSuppliers = 300;
constexpr int kUnits = 40;
// 630,000 lines a side at seven per voucher give 90,000 vouchers a side.
constexpr int kReceiptLines = 630000;
constexpr int kIssueLines = 630000;
// Caps each return table through the LIMIT of its INSERT ... SELECT.
constexpr int kReturnLines = 20000;
constexpr int kLinesPerVoucher = 7;

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The code is "1" followed by m zero-padded to six digits, e.g. m = 42 gives "1000042".
QString material(int m) { return QStringLiteral("1%1").arg(m, 6, 10, QLatin1Char('0')); }

// Vouchers of seven lines dated over seven years up to the benchmark's day, numbered as 增加
// numbers them (a counter per month of the year, on across the years); now and then a
// reversal row, a number typed by hand, a voucher of another kind.
void generate(Database& db)
{
    // The fixed seed makes every run build the same books. The order of the draws below also
    // shapes them, so adding or moving a draw changes the data.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1), pickSupplier(0, kSuppliers - 1),
        pickUnit(0, kUnits - 1), pickQty(1, 40), pickPrice(100, 900), pickSite(0, 29), pickBuilding(0, 19);
    const QDate first(2020, 1, 1), last(2026, 12, 14);
    // The day count includes both ends. Voucher days below come from `i * days / lines`, which
    // stays under days for any i < lines, so no voucher falls after last.
    const qint64 days = first.daysTo(last) + 1;
    Transaction tx(db);
    for (int m = 0; m < kMaterials; ++m)
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, JZDW, SFMJ) VALUES (?, '1', ?, '吨', 1)"),
                {material(m), QStringLiteral("材料%1").arg(m)});
    for (int s = 0; s < kSuppliers; ++s)
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"),
                {QStringLiteral("G%1").arg(s, 3, 10, QLatin1Char('0')), QStringLiteral("供应商%1").arg(s)});
    for (int u = 0; u < kUnits; ++u)
        db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES (?, ?)"),
                {QStringLiteral("D%1").arg(u, 2, 10, QLatin1Char('0')), QStringLiteral("工区%1").arg(u)});

    QSqlQuery receipt = db.prepare(QStringLiteral(
        "INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, JZBZ) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery issue = db.prepare(QStringLiteral(
        "INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, SGBW, DH, CLBH, SJDJ, SJSL, SJJE, ZL, JZBZ) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString kinds[] = {QStringLiteral("采购入库"), QStringLiteral("调拨入库"), QStringLiteral("暂估入库")};

    // Side 0 writes receipts and side 1 issues. Counters and xtbh restart per side, so both tables
    // run XTBH from 1 to 90,000.
    for (int side = 0; side < 2; ++side) {
        const int lines = side == 0 ? kReceiptLines : kIssueLines;
        std::map<int, int> counter; // month of the year -> last counter
        qint64 xtbh = 0;
        QString number, party, date, invoice, cheque, kind, site, building;
        bool posted = true;
        for (int i = 0; i < lines; ++i) {
            if (i % kLinesPerVoucher == 0) {
                // Computed in 64 bits. Only a voucher's first line sets the day, so all seven
                // lines share date and numbers.
                const QDate day = first.addDays(qint64(i) * days / lines);
                date = day.toString(QStringLiteral("yyyy-MM-dd"));
                ++xtbh;
                // The counter is kept per month of the year, not per year and month. January
                // 2020's first voucher gets 1001, and January 2021's first continues from January
                // 2020's last.
                const int n = counter[day.month()] == 0 ? 1001 : counter[day.month()] + 1;
                counter[day.month()] = n;
                // Every 500th voucher gets a hand-typed number that does not follow the "date -
                // counter" pattern. The month counter still advances for it.
                number = xtbh % 500 == 0 ? QStringLiteral("手工%1").arg(xtbh) : date + QStringLiteral(" - %1").arg(n);
                const int v = int(xtbh % 10);
                // With v = xtbh % 10, receipts use kinds[0] for v 0–7, kinds[1] for v 8 and
                // kinds[2] for v 9. Issues use "2" only for v 9.
                kind = side == 0 ? kinds[v < 8 ? 0 : v - 7] : (v == 9 ? QStringLiteral("2") : QStringLiteral("1"));
                party = side == 0 ? QStringLiteral("G%1").arg(pickSupplier(rng), 3, 10, QLatin1Char('0'))
                                  : QStringLiteral("D%1").arg(pickUnit(rng), 2, 10, QLatin1Char('0'));
                invoice = QStringLiteral("FP%1").arg(xtbh % 20000);
                // An empty cheque is written as NULL in the insert below.
                cheque = xtbh % 3 == 0 ? QStringLiteral("ZP%1").arg(xtbh) : QString();
                site = QStringLiteral("部位%1").arg(pickSite(rng));
                building = QStringLiteral("%1号楼").arg(pickBuilding(rng));
                // Vouchers within 30 days of the last day stay unposted, and the rest are posted.
                posted = day.daysTo(last) > 30;
            }
            // Drawn per line, prices run from 1.00 to 9.00 and quantities from 1 to 40.
            const double price = pickPrice(rng) / 100.0, qty = pickQty(rng);
            // Every 400th line is reversed: the counter row carries the reversal mark.
            const bool reversal = i % 400 == 399;
            const QString lineNumber = reversal ? number + QStringLiteral("冲帐") : number;
            // The sign negates both quantity and amount of the reversed line.
            const double sign = reversal ? -1 : 1;
            if (side == 0)
                Database::run(receipt, {xtbh, lineNumber, party, date, invoice, cheque.isEmpty() ? QVariant() : cheque, kind,
                                        material(pickMaterial(rng)), price, sign * qty, sign * qty * price, posted ? 1 : 0});
            else
                Database::run(issue, {xtbh, lineNumber, party, date, site, building, material(pickMaterial(rng)), price,
                                      sign * qty, sign * qty * price, kind, posted ? 1 : 0});
        }
    }
    // Returns to suppliers and from units: one sequence each over the whole table.
    db.exec(QStringLiteral("INSERT INTO THD (XTBH, YSBH, THDJH, GYSBH, CZRQ, ZL, FPBH, CLBH, THSL, THJE, THDJ, RKID, JZBZ) "
                           "SELECT XTBH, YSDJH, substr(CZRQ, 1, 10) || ' - ' || (1000 + XTBH), GYSBH, CZRQ, '采购退货', "
                           "FPBH, CLBH, 1, SJDJ, SJDJ, ID, 1 FROM RKD WHERE ID % 31 = 0 LIMIT ?"),
            {kReturnLines});
    // Unit returns number with a single space between date and counter, where supplier returns use
    // " - ".
    db.exec(QStringLiteral("INSERT INTO TKD (XTBH, YSBH, THDJH, LLDWBH, CZRQ, CLBH, THDJ, THSL, THJE, LLID, ZL, JZBZ) "
                           "SELECT XTBH, YSDJH, substr(CZRQ, 1, 10) || ' ' || (1000 + XTBH), LLDWBH, CZRQ, CLBH, SJDJ, 1, "
                           "SJDJ, ID, ZL, 1 FROM LLD WHERE ID % 31 = 0 LIMIT ?"),
            {kReturnLines});
    // One transaction covers every insert above.
    tx.commit();
}

struct Step {
    const char* name;
    double aim; // seconds the window may take for the whole action this step is part of
    // Returns a count printed beside the time, which also shows the step did its work.
    std::function<size_t()> run;
};

// The vector is taken by value, so sorting leaves the caller's times unchanged. Five times give
// the third smallest.
double median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built so the grid and combo box can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto t0 = std::chrono::steady_clock::now();
    BenchBooks books;
    Database& db = books.session.DbConnection;
    generate(db);
    std::printf("generated %d receipt and %d issue lines in %.1f s\n", kReceiptLines, kIssueLines, seconds(t0));

    Session& session = books.session;
    const QString purchase = QStringLiteral("采购入库");
    const QDate today = books.clock.today();
    const VoucherNumberRule receiptRule{QStringLiteral("RKD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")};
    // No date column is given, so the number is proposed over the whole THD table rather than
    // within a month.
    const VoucherNumberRule returnRule{QStringLiteral("THD"), QStringLiteral("THDJH"), {}};

    // The month's list as the result grid shows it.
    FlexGrid grid;
    // The first column has width 0, which hides supplierCode, the first of the nine values cells()
    // returns.
    grid.setColumns({{QString(), 0}, {QStringLiteral("系统编号"), 1100}, {QStringLiteral("记账标志"), 1100},
                     {QStringLiteral("操作日期"), 1100}, {QStringLiteral("原始单据号"), 1100},
                     {QStringLiteral("供应商名称"), 2100}, {QStringLiteral("发票号"), 1100},
                     {QStringLiteral("支票号"), 1100}, {QStringLiteral("账类"), 1100}});
    grid.resize(620, 400);
    grid.show();
    // Read once before timing, so the two grid steps time only the filling. The receipt numbers
    // for the combo box are read the same way.
    const std::vector<ReceiptListLine> monthLines = ReceiptBook(session).list(purchase, today).detail;
    auto cells = [](const ReceiptListLine& l) {
        return QStringList{l.supplierCode, QString::number(l.systemNumber), l.posted ? QStringLiteral("已记账") : QStringLiteral("未记账"),
                           l.date, l.voucherNumber, l.supplierName, l.invoiceNo, l.chequeNo, l.kind};
    };
    QComboBox combo;
    combo.setEditable(true);
    const QStringList receiptNumbers = ReceiptBook(session).voucherNumbers(purchase).detail;

    // Each step builds its book anew on every run, so construction is part of the time. Captures
    // are by reference to objects that live until main returns.
    const std::vector<Step> steps{
        {"nextNumber RKD.XTBH", 0.1, [&] { return size_t(nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH"))); }},
        {"nextNumber LLD.XTBH", 0.1, [&] { return size_t(nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"))); }},
        {"proposeVoucherNumber RKD (month rule)", 0.1,
         [&] { return size_t(proposeVoucherNumber(db, receiptRule, today).size()); }},
        {"proposeVoucherNumber THD (whole table)", 0.1,
         [&] { return size_t(proposeVoucherNumber(db, returnRule, today).size()); }},
        {"receipt 增加: both numbers", 0.1, [&] { return size_t(ReceiptBook(session).proposeNumbers().detail.systemNumber); }},
        {"issue 增加: both numbers", 0.1, [&] { return size_t(IssueBook(session).proposeNumbers().detail.systemNumber); }},
        {"return 增加: both numbers", 0.1, [&] { return size_t(ReturnBook(session).proposeNumbers().detail.systemNumber); }},
        {"receipt window: voucher-number list", 0.3,
         [&] { return size_t(ReceiptBook(session).voucherNumbers(purchase).detail.size()); }},
        {"receipt window: voucher-number box filled", 0.3,
         [&] {
             combo.clear();
             combo.addItems(receiptNumbers);
             return size_t(combo.count());
         }},
        {"issue window: number, part and building lists", 0.3,
         [&] {
             const auto l = IssueBook(session).entryLists(1).detail;
             return size_t(l.voucherNumbers.size() + l.sites.size() + l.buildings.size());
         }},
        {"search conditions: suppliers", 0.3,
         [&] { return VoucherSearchBook(db).receiptSuppliers(ledger::Kind::PurchaseReceipt).detail.size(); }},
        {"search conditions: voucher, invoice and cheque numbers", 0.3,
         [&] { return size_t(VoucherSearchBook(db).receiptNumbers(ledger::Kind::PurchaseReceipt).detail.voucherNumbers.size()); }},
        {"查询: the month's list read", 0.3, [&] { return ReceiptBook(session).list(purchase, today).detail.size(); }},
        {"查询: the month's list into the grid, row by row", 0.3,
         [&] {
             grid.clearRows();
             for (const ReceiptListLine& l : monthLines)
                 grid.addRow(cells(l), l.systemNumber);
             // Processing events brings the layout and painting queued by the new rows into the
             // timed span.
             QApplication::processEvents();
             return size_t(grid.rowCount());
         }},
        {"查询: the month's list into the grid, in one batch", 0.3,
         [&] {
             grid.clearRows();
             // Rows are collected first and handed to the grid in one addRows call, the contrast
             // to the row-by-row step above.
             std::vector<GridRow> rows;
             rows.reserve(monthLines.size());
             for (const ReceiptListLine& l : monthLines)
                 rows.push_back({cells(l), l.systemNumber});
             grid.addRows(rows);
             QApplication::processEvents();
             return size_t(grid.rowCount());
         }},
    };

    std::printf("%-56s %10s %8s %10s\n", "step", "median ms", "aim ms", "result");
    for (const Step& s : steps) {
        std::vector<double> times;
        size_t result = 0;
        for (int i = 0; i < 5; ++i) {
            const auto t = std::chrono::steady_clock::now();
            // Only the last of the five results is kept for printing.
            result = s.run();
            times.push_back(seconds(t));
        }
        std::printf("%-56s %10.2f %8.0f %10zu\n", s.name, median(times) * 1000, s.aim * 1000, result);
    }
    return 0;
}
