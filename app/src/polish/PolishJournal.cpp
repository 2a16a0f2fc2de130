/*
 * Keeps the corrections in one static list, oldest first. Recording appends at the back and trims
 * at the front, so the lookup for the newest entry walks backwards. The functions share the list
 * without a lock, so they depend on their callers staying on one thread.
 */
#include "polish/PolishJournal.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>

namespace marlet::PolishJournal {
namespace {

std::vector<Entry>& list() {
    static std::vector<Entry> journal;
    return journal;
}

std::string frontmostName() {
    const auto app = platform::Desktop::current().workspace().frontmostApplication();
    return app && app->localizedName ? *app->localizedName : "?";
}

} // namespace

void record(std::string_view rule, std::string_view before, std::string_view after, long location,
            std::optional<int> pid) {
    MonthlyStats::recordCorrection(before, after);
    auto& journal = list();
    journal.push_back({platform::Platform::current().clock().now(), frontmostName(), std::string(rule),
                       std::string(before), std::string(after), location, pid});
    // With 51 entries the erased range is the first one alone; after setEntries brought in a
    // longer list, as many of the oldest go as needed.
    if (journal.size() > capacity) {
        journal.erase(journal.begin(), journal.end() - static_cast<std::ptrdiff_t>(capacity));
    }
}

// This is the live list, not a copy: a later record, remove or clear can invalidate references and
// iterators into it.
const std::vector<Entry>& entries() {
    return list();
}

void setEntries(std::vector<Entry> entries) {
    list() = std::move(entries);
}

std::optional<Entry> lastEntry(std::optional<int> pid) {
    const auto& journal = list();
    const auto found =
        std::ranges::find_if(journal.rbegin(), journal.rend(), [&](const Entry& e) { return e.pid == pid; });
    return found == journal.rend() ? std::nullopt : std::optional(*found);
}

void remove(const Entry& entry) {
    std::erase_if(list(), [&](const Entry& e) { return e.at == entry.at && e.location == entry.location; });
}

void clear() {
    list().clear();
}

} // namespace marlet::PolishJournal
