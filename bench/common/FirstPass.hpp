#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace marlet::bench {

inline double millisecondsOf(const std::function<void()>& pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first pass of a row in the process, taken when the row first runs; the benchmark's later runs of
// the row (its estimates) keep it.
inline double firstPass(const std::string& row, const std::function<void()>& pass) {
    static std::map<std::string, double> firsts;
    const auto found = firsts.find(row);
    return found != firsts.end() ? found->second : firsts.emplace(row, millisecondsOf(pass)).first->second;
}

} // namespace marlet::bench
