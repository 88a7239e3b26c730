/*
 * Turns a stored voucher or return into a printable slip document and previews it. SlipBook first
 * fills a work table in one transaction. The same table is then read back in page order and
 * grouped into pages by slipDocument. The company name or the site and building, the party caption
 * and the signature lines are added last. Any failed step ends the chain with its message, which
 * show puts in a message box; otherwise the document goes to the slip printer's preview. The fill
 * must come first, since writePaged empties the table before writing.
 */
#include "output/SlipPrinting.h"

#include "common/NumberFormat.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "platform/MessageBox.h"
#include "shell/Shell.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

// A figure in its plain decimal form, as it stands: no pattern, no exponent; empty when it has none.
QString plain(const QVariant& value) { return value.isNull() ? QString() : plainText(value.toDouble()); }

void tell(QWidget* parent, const QString& prefix, const QString& cause)
{
    Msg::show(parent, prefix + cause, MsgIcon::Exclamation);
}

// A failed outcome is reported with the generation prefix and its message; a built document that
// the preview refuses is reported with the printing prefix and the printer's reason.
void show(QWidget* parent, const Outcome<SlipDocument>& slip)
{
    if (!slip.done()) {
        tell(parent, QStringLiteral("凭单无法生成："), slip.message);
        return;
    }
    QString why;
    if (!SlipPrinter::preview(parent, slip.detail, &why))
        tell(parent, QStringLiteral("凭单无法打印："), why);
}

// The heading lines that come from the set rather than the lines: the company on the receipt
// side, the construction part and building on the issue side; and the signatures.
Outcome<SlipDocument> finish(Session& session, SlipTable table, qint64 systemNumber, const QString& kind, int side,
                             bool unitReturn, const QStringList& boxes, const QString& partyCaption)
{
    // Reads back the rows the preceding fill left in the table; a fresh SlipBook is enough, as the
    // rows live in the session's database.
    SlipBook book(session);
    const auto rows = book.rows(table);
    if (!rows.done())
        return Outcome<SlipDocument>::failed(rows.message);
    SlipDocument doc = slipDocument(rows.detail, kind, session.MoneyFormat);
    // Side 1 heads the slip with the company; any other side gets the site and building, looked up
    // through the returned issue lines when unitReturn is set.
    if (side == 1) {
        const auto company = book.companyName();
        if (!company.done())
            return Outcome<SlipDocument>::failed(company.message);
        doc.company = company.detail;
    } else {
        const auto site = book.siteAndBuilding(systemNumber, unitReturn);
        if (!site.done())
            return Outcome<SlipDocument>::failed(site.message);
        doc.siteAndBuilding = site.detail;
    }
    doc.partyCaption = partyCaption;
    // kind is a slip title, so it picks receipt-side or issue-side captions; a title of neither
    // side yields three empty lines.
    doc.signatures = SlipBook::signatureLines(kind, session.VoucherCaptions, boxes);
    return Outcome<SlipDocument>::success({}, std::move(doc));
}

} // namespace

SlipDocument slipDocument(const std::vector<SlipRow>& rows, const QString& kind, const QString& moneyPattern,
                          int linesPerPage)
{
    SlipDocument doc;
    double total = 0;
    bool headed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SlipRow& r = rows[i];
        // A page starts at the first row and wherever the page number changes: rows on pages 1, 1,
        // 2 make two pages, of two lines and one. Each new page is titled with the requested kind
        // and its total restarts.
        if (i == 0 || r.page != rows[i - 1].page) {
            doc.pages.push_back({});
            doc.pages.back().title = kind;
            total = 0;
            headed = false;
        }
        SlipPage& page = doc.pages.back();
        SlipLine line;
        line.blank = r.filler;
        if (!r.filler) {
            // The heading comes from the page's first non-filler row; a page of filler rows alone
            // keeps the requested kind as title and an empty heading.
            if (!headed) {
                page.title = r.kind;
                page.voucherNumber = r.voucherNumber.toString();
                page.date = r.date;
                page.party = r.party;
                page.category = r.category;
                headed = true;
            }
            line.code = r.code;
            line.name = r.name;
            line.spec = r.spec;
            line.unit = r.unit;
            line.price = plain(r.price);
            line.quantity = plain(r.quantity);
            line.amount = r.amount.isNull() ? QString() : formatTo(r.amount.toDouble(), moneyPattern);
            line.remark = r.remark;
            total += r.amount.toDouble();
        }
        page.lines.push_back(line);
        // Rewritten after every line, so it ends as the page's formatted sum; filler lines leave
        // the sum unchanged.
        page.total = formatTo(total, moneyPattern);
    }
    // An empty table still prints one page: linesPerPage blank lines titled with the kind and a
    // zero total in the money pattern.
    if (doc.pages.empty()) {
        SlipPage empty;
        empty.title = kind;
        empty.lines.resize(size_t(linesPerPage), SlipLine{true, {}, {}, {}, {}, {}, {}, {}, {}});
        empty.total = formatTo(0, moneyPattern);
        doc.pages.push_back(empty);
    }
    return doc;
}

Outcome<SlipDocument> voucherSlip(Session& session, qint64 systemNumber, const QString& kind, int side,
                                  const QStringList& signatureBoxes)
{
    const auto filled = SlipBook(session).fillVoucherSlip(systemNumber, kind, side);
    if (!filled.done())
        return Outcome<SlipDocument>::failed(filled.message);
    // Receipts are read from DY_TEMP and issues from DY1_TEMP, the same tables fillVoucherSlip
    // wrote to.
    return finish(session, side == 1 ? SlipTable::Receipt : SlipTable::Issue, systemNumber, kind, side, false,
                  signatureBoxes, side == 1 ? QStringLiteral("供货单位") : QStringLiteral("领料单位"));
}

Outcome<SlipDocument> returnSlip(Session& session, qint64 systemNumber, const QString& kind, int side,
                                 const QStringList& signatureBoxes)
{
    const auto filled = SlipBook(session).fillReturnSlip(systemNumber, kind, side);
    if (!filled.done())
        return Outcome<SlipDocument>::failed(filled.message);
    // Both return sides read DY_TEMP; only side 2, a unit return, finds its site through the issue
    // lines it returns.
    return finish(session, SlipTable::Receipt, systemNumber, kind, side, side != 1, signatureBoxes,
                  side == 1 ? QStringLiteral("供货单位") : QStringLiteral("退料单位"));
}

void PrintVoucherSlip(Session& session, QWidget* parent, qint64 systemNumber, const QString& kind, int side,
                      const QStringList& signatureBoxes)
{
    show(parent, voucherSlip(session, systemNumber, kind, side, signatureBoxes));
}

void PrintReturnSlip(Session& session, QWidget* parent, qint64 systemNumber, const QString& kind, int side,
                     const QStringList& signatureBoxes)
{
    show(parent, returnSlip(session, systemNumber, kind, side, signatureBoxes));
}

void registerSlips(Shell& shell)
{
    // The session is taken from the shell at each call, not when the callback is registered.
    shell.setSlipPrinting([&shell](QWidget* parent, const SlipOrder& order) {
        // The slip stores and shows its kind by the kind's slip title.
        const QString title = ledger::slipTitle(order.kind);
        // Voucher orders use the voucher fill; any other order uses the return fill.
        if (order.slip == SlipOrder::Slip::Voucher)
            PrintVoucherSlip(shell.session(), parent, order.systemNumber, title, order.side, order.signatures);
        else
            PrintReturnSlip(shell.session(), parent, order.systemNumber, title, order.side, order.signatures);
    });
}

} // namespace morvane
