#pragma once
#include "reports/LedgerBook.h"

#include <QVariant>
#include <vector>

namespace morvane {

// Where the ledger's cells go. Pages are 20 rows; each begins with the five header rows, of
// which the third is the information line of the page's material. A material's first page has
// the brought-forward line in its sixth row and 14 movement lines; a continuation page 15.
struct LedgerCell {
    int row = 0;
    int column = 0;
    QVariant value;
};

struct LedgerSheet {
    // The rows at which a copy of the header rows 1 to 5 (columns A to L) starts; the first page
    // uses the template's own.
    std::vector<int> headerCopies;
    // The cells to write once the copies stand.
    std::vector<LedgerCell> cells;
};

namespace LedgerPage {
inline constexpr int Rows = 20;
inline constexpr int HeaderRows = 5;
inline constexpr int Columns = 12;
} // namespace LedgerPage

LedgerSheet layOutLedger(const std::vector<LedgerMaterial>& materials);

} // namespace morvane
