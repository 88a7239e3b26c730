#pragma once

namespace morvane {

class Shell;

// Makes the query result window known to the shell; the account queries open it, no menu does.
void registerResults(Shell& shell);

} // namespace morvane
