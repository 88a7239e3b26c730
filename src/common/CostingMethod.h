#pragma once
#include <ostream>

namespace morvane {

// How an account set costs its issues; chosen when the set is created and kept in its YZMS
// file. The numbers are the ones the set's files and the selectors of old have always used.
enum class CostingMethod { FirstInFirstOut = 1, MovingAverage = 2 };
inline constexpr CostingMethod CostingFifo = CostingMethod::FirstInFirstOut;
inline constexpr CostingMethod CostingMovingAverage = CostingMethod::MovingAverage;

// Written as its number in logs and test messages.
inline std::ostream& operator<<(std::ostream& out, CostingMethod method) { return out << static_cast<int>(method); }

} // namespace morvane
