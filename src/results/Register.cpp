/*
 * Binds the two result windows to their window keys, registers both with the shell, and opens each
 * window through the same key it was registered with.
 */
#include "results/Register.h"

#include "results/Fgccljlcx.h"
#include "results/FormPMCXJG.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
const WindowKey<FormPMCXJG> kFormPMCXJG("FormPMCXJG");
const WindowKey<Fgccljlcx> kFgccljlcx("Fgccljlcx");
} // namespace

void registerResults(Shell& shell) { registerWindows(shell, kFormPMCXJG, kFgccljlcx); }

FormPMCXJG* openFormPMCXJG(Shell& shell) { return kFormPMCXJG.open(shell); }
Fgccljlcx* openFgccljlcx(Shell& shell) { return kFgccljlcx.open(shell); }

} // namespace morvane
