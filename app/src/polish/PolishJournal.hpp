#pragma once

#include "platform/runtime/Date.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The corrections polish wrote in this run, newest 50, in memory only. Recording one also counts it
// in the monthly statistics. Main thread only.
namespace PolishJournal {

inline constexpr std::size_t capacity = 50;

namespace Rule {
inline constexpr std::string_view ax = "fred/ax";
inline constexpr std::string_view buffer = "fred/buffer";
inline constexpr std::array<std::string_view, 2> all{ax, buffer};
} // namespace Rule

struct Entry {
    platform::Date at;
    std::string app; // the frontmost application's name, "?" without one
    std::string rule;
    std::string before;
    std::string after;
    long location = 0; // UTF-16 start of the corrected range
    std::optional<int> pid;
    friend bool operator==(const Entry&, const Entry&) = default;
};

void record(std::string_view rule, std::string_view before, std::string_view after, long location,
            std::optional<int> pid);
const std::vector<Entry>& entries();
void setEntries(std::vector<Entry> entries);
// The newest entry of that process; an absent pid matches only entries without one.
std::optional<Entry> lastEntry(std::optional<int> pid);
// Removes every entry recorded at the same moment for the same location.
void remove(const Entry& entry);
void clear();

} // namespace PolishJournal
} // namespace marlet
