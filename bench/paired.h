// Figures measured side by side: the jobs of a comparison run in turn, round after round, so
// that a change in the machine's load touches them alike; each job's figure is the median of
// its rounds and each ratio the median of the rounds' own ratios.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

struct Paired {
    // values[j][r]: what job j gave in round r (seconds, frames per second, ...).
    std::vector<std::vector<double>> values;

    static double median_of(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double median(size_t job) const { return median_of(values[job]); }
    // The median over the rounds of job a's figure divided by job b's in the same round.
    double median_ratio(size_t a, size_t b) const
    {
        std::vector<double> ratios;
        for (size_t r = 0; r < values[a].size() && r < values[b].size(); ++r)
            if (values[b][r] != 0)
                ratios.push_back(values[a][r] / values[b][r]);
        return median_of(ratios);
    }
};

// Runs every job once per round, in order, for the given number of rounds. A job returns its
// figure; one that returns a negative value failed, and ends the comparison early.
inline Paired alternate(int rounds, const std::vector<std::function<double()>>& jobs)
{
    Paired p;
    p.values.resize(jobs.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t j = 0; j < jobs.size(); ++j) {
            const double v = jobs[j]();
            if (v < 0)
                return p;
            p.values[j].push_back(v);
        }
    return p;
}

// The seconds work takes.
template <typename Work>
double seconds_of(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
