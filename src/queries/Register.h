#pragma once
#include "queries/ResultSink.h"

namespace morvane {

class Shell;

// Makes the two account-query windows known to the shell (commands TJCX and PMCX); their runs
// hand their rows to the result sink.
void registerQueries(Shell& shell);
void registerQueries(Shell& shell, ResultSink results);

} // namespace morvane
