/*
 * Maps each printed slip row to a page, padding each group's last page with blank rows.
 */
#include "common/SlipPages.h"

namespace morvane {

std::vector<std::pair<int, bool>> layOutSlipPages(const std::vector<int>& groupSizes, int linesPerPage,
                                                  bool fullPageLeavesGap)
{
    std::vector<std::pair<int, bool>> out;
    int page = 0;
    for (int size : groupSizes) {
        int count = 0;
        for (int i = 0; i < size; ++i) {
            out.emplace_back(page, false);
            if (++count == linesPerPage) {
                ++page;
                count = 0;
            }
        }
        // For example, sizes {3,4} at 4 a page put three lines and one blank on page 0 and four
        // lines on page 1; with the gap, the next group starts on page 3.
        if (count > 0) {
            for (int k = count; k < linesPerPage; ++k)
                out.emplace_back(page, true);
            ++page;
        } else if (fullPageLeavesGap) {
            ++page;
        }
    }
    return out;
}

} // namespace morvane
