/*
 * Turns the ledger's materials into a flat list of cell values plus the rows where the page header
 * must be copied, and leaves all workbook writing to the caller. Each material starts a page with
 * its information line and an opening-balance row, then gets one row per movement line carrying
 * the running balance. A material with many lines continues on further pages, each with its header
 * again.
 */
#include "reports/LedgerLayout.h"

#include "ledger/VoucherTables.h"

namespace morvane {

namespace {

// Sheet columns are one-based: receipts take 4 to 6 and issues 7 to 9 (quantity, price, amount),
// and the balance takes 10 to 12.
enum Column { Date = 1, Voucher = 2, Summary = 3, InQty = 4, OutQty = 7, BalanceQty = 10, BalancePrice = 11, BalanceAmount = 12 };

class Writer {
public:
    explicit Writer(LedgerSheet& sheet) : sheet_(sheet) {}
    void put(int row, int column, QVariant value) { sheet_.cells.push_back({row, column, std::move(value)}); }
    void information(int row, const LedgerMaterial& m)
    {
        put(row, 1, QStringLiteral("材料名称：") + m.name);
        put(row, 3, QStringLiteral("材料规格：") + m.grade);
        put(row, 5, QStringLiteral("单位：") + m.unit);
    }

private:
    LedgerSheet& sheet_;
};

} // namespace

LedgerSheet layOutLedger(const std::vector<LedgerMaterial>& materials)
{
    using namespace LedgerPage;
    LedgerSheet sheet;
    Writer out(sheet);
    int r = 1; // the next row to write
    int p = 1; // the page r stands on
    for (const LedgerMaterial& m : materials) {
        // The first page's header is already in the template at row 1, so only later starts get a
        // copy.
        if (r != 1)
            sheet.headerCopies.push_back(r);
        out.information(r + 2, m);
        r += HeaderRows;

        double qty = m.openQty;
        double amount = m.openAmount;
        out.put(r, Summary, QStringLiteral("上期结转"));
        out.put(r, BalanceQty, qty);
        out.put(r, BalancePrice, qty != 0 ? amount / qty : 0.0);
        out.put(r, BalanceAmount, amount);
        ++r;

        for (const LedgerLine& l : m.lines) {
            // Page p holds rows Rows*(p-1)+1 to Rows*p, so a break happens once r passes Rows*p.
            if (r - Rows * (p - 1) > Rows) {
                // A continuation page: its header again, with this material's information line.
                sheet.headerCopies.push_back(r);
                out.information(r + 2, m);
                r += HeaderRows;
                ++p;
            }
            const double sign = l.issueSide ? -1 : 1;
            qty += sign * l.qty;
            // The running amount goes through ledger::valueOf with the material's planned flag and
            // price after each line, as read() does for the line itself.
            amount = ledger::valueOf(m.planned, m.plannedPrice, qty, amount + sign * l.amount);
            const int first = l.issueSide ? OutQty : InQty;
            out.put(r, Date, l.date);
            out.put(r, Voucher, l.voucher);
            out.put(r, Summary, l.summary);
            out.put(r, first, l.qty);
            out.put(r, first + 1, l.price);
            out.put(r, first + 2, l.amount);
            out.put(r, BalanceQty, qty);
            out.put(r, BalancePrice, ledger::priceOf(m.planned, m.plannedPrice, qty != 0 ? amount / qty : 0.0));
            out.put(r, BalanceAmount, amount);
            ++r;
        }
        // The next material starts on the next page.
        r = Rows * p + 1;
        ++p;
    }
    return sheet;
}

} // namespace morvane
