#pragma once

// A Google Benchmark reporter for the benchmarks that print a ratio to a floor:
// passes everything to the console and keeps each benchmark's real time per
// iteration in seconds: the median when repetitions were asked for, else the run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

class RealTimeCollector : public benchmark::ConsoleReporter
{
public:
    RealTimeCollector()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (failed(run))
                continue;
            const std::string &name = run.run_name.function_name;
            const double s = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    seconds[name] = s;
                    m_haveMedian[name] = true;
                }
            } else if (!m_haveMedian[name]) {
                seconds[name] = s;
            }
        }
    }

private:
    // A run that stopped with an error or was skipped has no time to keep:
    // Google Benchmark 1.8 turned Run::error_occurred into Run::skipped.
    template<class R> static bool failed(const R &run)
    {
        if constexpr (requires { run.skipped; })
            return static_cast<unsigned>(run.skipped) != 0;
        else
            return run.error_occurred;
    }

    std::map<std::string, bool> m_haveMedian;
};
