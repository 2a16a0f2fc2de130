#pragma once

#include "common/StoredList.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Date.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

struct CloudActionHistoryItem {
    std::string id;
    std::string title;
    std::string text;
    double date = 0; // seconds since 1970
    bool operator==(const CloudActionHistoryItem&) const = default;
};

// The last results the cloud result window showed, newest first, saved in the standard defaults.
// Entries decode one by one: a damaged one costs only itself, and the stored value it came in (or
// a value of another type under the key) is set aside once before the next save replaces it.
// Main thread.
class CloudActionHistory {
public:
    static constexpr std::size_t maxItems = 50;
    static constexpr std::string_view key = "cloudActionHistory.v1";
    static constexpr std::string_view enabledKey = "cloudActionHistoryEnabled";

    // Loaded from the defaults on first use.
    static CloudActionHistory& shared();
    CloudActionHistory(); // use shared

    const std::vector<CloudActionHistoryItem>& items() const { return items_; }
    std::function<void()> onChange; // after a recorded item was saved

    static bool isEnabled();
    static void setEnabled(bool enabled);

    void record(std::string_view title, std::string_view text, platform::Date date);

    // The first line, its white space runs made single spaces, without leading and trailing
    // punctuation and dashes, at most 60 characters.
    static std::string normalizedTitle(std::string_view title);
    // The answer's own "action_title" when it normalises to something, else `fallback`.
    static std::string actionTitle(const platform::Json& answer, const std::string& fallback);

private:
    void setAsideDamagedValue();

    std::vector<CloudActionHistoryItem> items_;
    std::optional<std::string> damagedValue_; // the stored bytes that did not all decode
    StoredList::Damage damage_;
};

} // namespace marlet
