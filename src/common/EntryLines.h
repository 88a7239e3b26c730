#pragma once
#include <cstddef>

namespace morvane {

// The lines a save writes: a new voucher's grid keeps an entry line at the bottom, left out while
// its material code is empty. A save's check reads exactly these lines.
template <class Voucher>
std::size_t linesToWrite(const Voucher& voucher, bool newVoucher)
{
    std::size_t n = voucher.lines.size();
    if (newVoucher && n > 0 && voucher.lines.back().materialCode.isEmpty())
        --n;
    return n;
}

} // namespace morvane
