#pragma once
#include "output/SlipBook.h"
#include "platform/SlipPrinter.h"

#include <QStringList>

class QWidget;

namespace morvane {

class Session;
class Shell;

// Turns the rows of a slip work table into the pages the printer draws: one page per page
// number that holds rows (a number left unused after a full page prints nothing), filler rows
// as blank lines, the heading values of the page's first line, the page's amount total.
// Prices and quantities print as stored in their plain decimal form; amounts and the page total
// in the money pattern, as the voucher windows show them. No rows give one page of blank lines.
SlipDocument slipDocument(const std::vector<SlipRow>& rows, const QString& kind, const QString& moneyPattern,
                          int linesPerPage = SlipBook::kLinesPerPage);

// The slip of a stored voucher, filled into the work table and read back: a receipt (side 1)
// or an issue voucher (side 2). signatureBoxes are the calling window's three boxes.
Outcome<SlipDocument> voucherSlip(Session& session, qint64 systemNumber, const QString& kind, int side,
                                  const QStringList& signatureBoxes);
// The slip of a stored return: to a supplier (side 1) or from a unit (side 2).
Outcome<SlipDocument> returnSlip(Session& session, qint64 systemNumber, const QString& kind, int side,
                                 const QStringList& signatureBoxes);

// Fill the slip and show it in the print preview; a slip that cannot be made or drawn is
// reported to the user.
void PrintVoucherSlip(Session& session, QWidget* parent, qint64 systemNumber, const QString& kind, int side,
                      const QStringList& signatureBoxes);
void PrintReturnSlip(Session& session, QWidget* parent, qint64 systemNumber, const QString& kind, int side,
                     const QStringList& signatureBoxes);

// Makes the voucher windows' print buttons print.
void registerSlips(Shell& shell);

} // namespace morvane
