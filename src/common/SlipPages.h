#pragma once
#include <utility>
#include <vector>

namespace morvane {

// Where each row of a printed slip goes: the groups one after another, `linesPerPage` rows a
// page, each group starting a page of its own and its last page filled with blank rows.
// Answers, in order, the page of every row (line rows of a group, then its blank rows) and
// whether the row is blank. With `fullPageLeavesGap` a group ending on a full page (or holding
// no line) still moves the page number on once more, as the voucher slips number their pages.
std::vector<std::pair<int, bool>> layOutSlipPages(const std::vector<int>& groupSizes, int linesPerPage,
                                                  bool fullPageLeavesGap);

} // namespace morvane
