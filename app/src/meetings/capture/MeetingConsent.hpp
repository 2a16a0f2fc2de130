#pragma once

#include "design/MarletDialogSpecification.hpp"

#include <string>
#include <string_view>

// The one-time question whether to record conversations at all, and the announcement phrase the
// person can paste into a meeting's chat.
namespace marlet::MeetingConsent {

inline constexpr std::string_view warnedKey = "meetingConsentWarned";

// True without asking once the person chose to record; otherwise asks, showing the list of places
// that need everyone's agreement as often as it is asked for.
bool confirm();
bool warned();
void markWarned();

std::string phrase();
// Replaces whatever the general pasteboard held by the phrase as plain text.
void copyPhrase();

MarletDialogSpecification question();
MarletDialogSpecification statesNotice();
MarletDialogSpecification copiedNotice();

} // namespace marlet::MeetingConsent
