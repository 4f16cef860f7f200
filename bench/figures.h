#pragma once
// The summaries the benchmark programs print: the best and the median of repeated runs.

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace lexibench {

struct Figures {
    double best = 0;
    double median = 0;
};

inline Figures Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2};
}

inline double Ms(qint64 ns) { return double(ns) / 1e6; }

}  // namespace lexibench
