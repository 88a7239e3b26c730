#include "queries/Register.h"

#include "queries/FormPMCXCT.h"
#include "queries/FormTJCXCT.h"
#include "results/FormPMCXJG.h"
#include "shell/Shell.h"

namespace morvane {

void registerQueries(Shell& shell)
{
    // Each run's block goes below the rows already in the result window, which opens on first use.
    registerQueries(shell, [&shell](const ResultBlock& block) {
        if (FormPMCXJG* window = FormPMCXJG::showResults(shell))
            window->appendBlock(block);
    });
}

void registerQueries(Shell& shell, ResultSink results)
{
    shell.registerWindow(QStringLiteral("FormTJCXCT"), [results](Shell& s) { return new FormTJCXCT(s, results); });
    shell.registerWindow(QStringLiteral("FormPMCXCT"), [results](Shell& s) { return new FormPMCXCT(s, results); });
}

} // namespace morvane
