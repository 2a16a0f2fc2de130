#pragma once

#include <map>

namespace marlet {

// The evaluator's thresholds at a word boundary.
struct BoundaryGates {
    double normal = 0.1;
    double context = 0.3;
    double disagree = 0.3;
    double absFloor = -1.5;
    bool operator==(const BoundaryGates&) const = default;
};

// The thresholds of a live flip by word length: `short` for the lengths it lists, `tail` beyond.
struct LiveLadder {
    int minLen = 2;
    std::map<int, double> shortLengths{{2, 1.15}, {3, 1.09}, {4, 0.68}, {5, 0.41}, {6, 0.34}};
    double tail = 0.3;

    double threshold(int length) const {
        auto it = shortLengths.find(length);
        return it == shortLengths.end() ? tail : it->second;
    }
    bool operator==(const LiveLadder&) const = default;
};

} // namespace marlet
