#pragma once
// Runs the registered benchmarks and answers whether every one of them ran: a benchmark that
// stopped with an error (a refused command, a wrong count) fails the bench, so that no ratio is
// printed from a time that measured nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace morvane::bench {

inline bool runBenchmarks()
{
    class Reporter : public benchmark::ConsoleReporter {
    public:
        bool failed = false;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& run : runs)
                failed = failed || run.error_occurred;
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.failed)
        std::fprintf(stderr, "a benchmark stopped with an error: no ratio is told\n");
    return !reporter.failed;
}

} // namespace morvane::bench
