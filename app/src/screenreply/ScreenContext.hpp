#pragma once

#include "ai/QuickActionAppCategory.hpp"
#include "ai/ScreenContextSource.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The collected screen text, after redaction and the cap, with where it came from.
struct ScreenContext {
    std::string text;
    ScreenContextSource source = ScreenContextSource::axSelection;
    std::string appName;
    std::string bundleID;
    QuickActionAppCategory category = QuickActionAppCategory::generic;
    int targetPID = 0;
    bool wasTruncated = false;
    std::size_t redactedSecrets = 0;

    // "<app> · <source label>".
    std::string caption() const;
};

// Why no context was collected; its description is what the person is shown.
struct ScreenContextError {
    enum class Kind { nothingFound, blockedApp };
    Kind kind;
    // The detail of `nothingFound` (itself a localized text), or the blocked application's name.
    std::string payload;

    std::string errorDescription() const;
    bool operator==(const ScreenContextError&) const = default;
};

} // namespace marlet
