#pragma once
#include "results/ResultRow.h"

#include <functional>

namespace morvane {

// Where the query windows hand a run's block of rows: the result window, connected once by
// the registrar, so the windows know nothing of how the rows are shown.
using ResultSink = std::function<void(const ResultBlock&)>;

} // namespace morvane
