#pragma once

#include "platform/runtime/ManualClock.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActionTypes.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace marlet::testing {

// An editable selection in the stand-in "Notes", its anchor at (700, 500) in bottom-left coordinates.
inline QuickActionSelection notesSelection(std::string text) {
    QuickActionSelection selection;
    selection.text = std::move(text);
    selection.appName = "Notes";
    selection.bundleID = "com.example.Notes";
    selection.isEditable = true;
    selection.anchor = {700, 500};
    selection.detectionPath = "ax-text";
    return selection;
}

// The frontmost application's selection as the bar would get it now.
inline QuickActionSelection readSelectionNow(platform::ManualClock& clock) {
    std::optional<QuickActionSelection> got;
    auto reader = std::make_shared<QuickActionSelectionReader>();
    reader->read(std::nullopt, false, {}, [&](std::optional<QuickActionSelection> s) { got = std::move(s); },
                 {500, 500});
    clock.runUntilIdle();
    EXPECT_TRUE(got);
    return got.value_or(QuickActionSelection{});
}

} // namespace marlet::testing
