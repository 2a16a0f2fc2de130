#pragma once

#include "quick/QuickActionTypes.hpp"

#include <array>
#include <string>
#include <string_view>

namespace marlet {

// How often the person uses each cloud action, per kind of selection, and the two actions the action
// bar promotes from those counts. Every call reads the stored counts afresh; main thread.
class QuickActionUsageStore {
public:
    using Pair = std::array<QuickActionID, 2>;

    QuickActionUsageStore(std::string key, int promotionThreshold);
    static const QuickActionUsageStore& shared();

    // "<category>|<editable|readonly>|<script>".
    static std::string contextKey(const QuickActionSelection& selection);
    // "cyrillic", "latin" or "other".
    static std::string_view script(std::string_view text);

    // Counts a cloud action; any other is not counted.
    void record(QuickActionID action, const QuickActionSelection& selection) const;
    // The fixed pair until the context has `promotionThreshold` uses, then its two most used candidates.
    Pair promotedActions(const QuickActionSelection& selection) const;

    const std::string key;
    const int promotionThreshold;
};

} // namespace marlet
