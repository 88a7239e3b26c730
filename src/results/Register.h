#pragma once

namespace morvane {

class Fgccljlcx;
class FormPMCXJG;
class Shell;

// Makes the result windows known to the shell: the query result window the account queries
// open, and the result grid the plan and value adjustment queries fill; no menu opens them.
void registerResults(Shell& shell);

// The result windows, opened (or brought to the front); null when they could not be opened.
FormPMCXJG* openFormPMCXJG(Shell& shell);
Fgccljlcx* openFgccljlcx(Shell& shell);

} // namespace morvane
