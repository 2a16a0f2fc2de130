#pragma once

#include "dictation/cleanup/SmartCleanupLanguageProfile.hpp"
#include "dictation/cleanup/SmartCleanupSkillRuntime.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/foundation/Text.hpp"

#include <cstdint>
#include <vector>

namespace marlet {

// How a list item marker was spoken.
enum class SmartCleanupListForm {
    markerThenNumber,        // "пункт 2", "step two"
    ordinalThenMarker,       // "Второй пункт", "second point"
    discourseOrdinal,        // "во-вторых", "secondly"
    bareOrdinalContinuation, // ", второй зарелизить"
    standaloneNumeric,       // "2. Перезапустить"
};

inline constexpr platform::RawValues<SmartCleanupListForm, 5> smartCleanupListFormNames{{{
    {SmartCleanupListForm::markerThenNumber, "marker-number"},
    {SmartCleanupListForm::ordinalThenMarker, "ordinal-marker"},
    {SmartCleanupListForm::discourseOrdinal, "discourse"},
    {SmartCleanupListForm::bareOrdinalContinuation, "bare-continuation"},
    {SmartCleanupListForm::standaloneNumeric, "numeric-marker"},
}}};

constexpr std::string_view rawValue(SmartCleanupListForm form) {
    return smartCleanupListFormNames.rawValue(form);
}
// Only a bare ordinal cannot open a list.
constexpr bool canStartSequence(SmartCleanupListForm form) {
    return form != SmartCleanupListForm::bareOrdinalContinuation;
}
// Decides between overlapping candidates; higher wins.
int detectionPriority(SmartCleanupListForm form);
const SmartCleanupSkillID& skillID(SmartCleanupListForm form);

// One detected item marker. For a standalone numeric marker the range covers the digits only.
struct SmartCleanupListCandidate {
    platform::Utf16Range range;
    std::int64_t number = 0;
    SmartCleanupProfile profile;
    SmartCleanupListForm form = SmartCleanupListForm::markerThenNumber;
    bool hasLeadingBoundary = false;
    bool hasFollowingDelimiter = false;
};

// An accepted list: at least two candidates whose numbers rise by one.
struct SmartCleanupListSequence {
    std::vector<SmartCleanupListCandidate> candidates;
};

} // namespace marlet
