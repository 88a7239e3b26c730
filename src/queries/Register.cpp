#include "queries/Register.h"

#include "queries/FormPMCXCT.h"
#include "queries/FormTJCXCT.h"
#include "shell/Shell.h"

namespace morvane {

void registerQueries(Shell& shell)
{
    // The result window takes the blocks once it is part of the program.
    registerQueries(shell, ResultSink{});
}

void registerQueries(Shell& shell, ResultSink results)
{
    shell.registerWindow(QStringLiteral("FormTJCXCT"), [results](Shell& s) { return new FormTJCXCT(s, results); });
    shell.registerWindow(QStringLiteral("FormPMCXCT"), [results](Shell& s) { return new FormPMCXCT(s, results); });
}

} // namespace morvane
