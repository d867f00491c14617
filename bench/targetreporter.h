#pragma once

// The report every benchmark program ends with: Google Benchmark's console
// table, then one line per target with the median of its counter over the
// runs, and whether it holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

struct TBenchTarget {
    // "<benchmark name>[/<args>] <counter>", e.g. "Drawing/TemplateDesign/800 ratio_to_bare_loop".
    std::string Key;
    // Upper limit of the median; below zero for a figure that is only shown.
    double Limit;
    std::string Meaning;
    const char* Unit = "x";
};

class TTargetReporter : public benchmark::ConsoleReporter {
public:
    explicit TTargetReporter(std::vector<TBenchTarget> targets)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular), FTargets(std::move(targets))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            for (const auto& [counter, value] : run.counters)
                FValues[name + " " + counter].push_back(value.value);
        }
    }

    void Finalize() override
    {
        std::FILE* out = stdout;
        std::fprintf(out, "\nTargets (median over the runs):\n");
        for (const TBenchTarget& target : FTargets) {
            auto found = FValues.find(target.Key);
            if (found == FValues.end())
                continue;
            std::vector<double>& values = found->second;
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            const double median = values[values.size() / 2];
            if (target.Limit < 0)
                std::fprintf(out, "  %-48s %8.2f%s\n", target.Meaning.c_str(), median, target.Unit);
            else
                std::fprintf(out, "  %-48s %8.2f%s  (target <= %.1f%s)  %s\n", target.Meaning.c_str(), median,
                             target.Unit, target.Limit, target.Unit, median <= target.Limit ? "ok" : "MISSED");
        }
        ConsoleReporter::Finalize();
    }

private:
    std::vector<TBenchTarget> FTargets;
    std::map<std::string, std::vector<double>> FValues;
};

// Runs the benchmarks the command line selects and reports them against the
// targets. 1 when the command line holds an argument nobody knows.
inline int RunBenchmarks(int& argc, char** argv, std::vector<TBenchTarget> targets)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TTargetReporter reporter(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
