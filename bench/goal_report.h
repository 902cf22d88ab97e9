// A console reporter that prints, after the usual table, each speed goal beside the figure
// measured in the same run: either a time limit, or a ratio to a reference benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct BenchGoal {
    std::string what;       // what the figure is, in words
    std::string run;        // the benchmark's name as the table shows it
    std::string reference;  // the reference benchmark's name, or empty for a time limit
    std::string reference_what;
    double limit;           // seconds, or the largest ratio to the reference
};

class GoalReporter : public benchmark::ConsoleReporter {
public:
    explicit GoalReporter(std::vector<BenchGoal> goals) : goals_(std::move(goals)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Of repeated runs the median counts; a single run counts as it is.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            std::string name = run.run_name.str();
            if (median || !medians_.count(name))
                seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median)
                medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nGoals:\n");
        for (const BenchGoal& g : goals_) {
            auto it = seconds_.find(g.run);
            if (it == seconds_.end()) {
                std::printf("  %s: not run\n", g.what.c_str());
                continue;
            }
            const double t = it->second;
            if (g.reference.empty()) {
                std::printf("  %s: %s (goal under %s) %s\n", g.what.c_str(), format(t).c_str(), format(g.limit).c_str(),
                            t < g.limit ? "met" : "MISSED");
                continue;
            }
            auto ref = seconds_.find(g.reference);
            if (ref == seconds_.end()) {
                std::printf("  %s: %s; reference %s not run\n", g.what.c_str(), format(t).c_str(), g.reference_what.c_str());
                continue;
            }
            const double ratio = t / ref->second;
            std::printf("  %s: %s; %s: %s; ratio %.2fx (goal %.0fx or less) %s\n", g.what.c_str(), format(t).c_str(),
                        g.reference_what.c_str(), format(ref->second).c_str(), ratio, g.limit,
                        ratio <= g.limit ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }

private:
    static std::string format(double seconds)
    {
        char buf[32];
        if (seconds >= 1.0)
            std::snprintf(buf, sizeof buf, "%.3g s", seconds);
        else if (seconds >= 1e-3)
            std::snprintf(buf, sizeof buf, "%.3g ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(buf, sizeof buf, "%.3g us", seconds * 1e6);
        else
            std::snprintf(buf, sizeof buf, "%.3g ns", seconds * 1e9);
        return buf;
    }

    std::vector<BenchGoal> goals_;
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> medians_;
};

// The benchmark binary's main with the goals printed at the end.
inline int run_benchmarks_with_goals(int argc, char** argv, std::vector<BenchGoal> goals)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter(std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
