#pragma once

#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// One stored meeting as a row of the quick panel, every line already display text.
struct QuickMeetingItem {
    // What the row's owner worked out about the meeting.
    struct Facts {
        bool transcribed = false;
        bool hasAudio = false;
        bool live = false; // being recorded now
        bool busy = false; // its transcript is being made
    };

    std::string id;
    MeetingStore::Folder folder;
    std::string title;
    std::string detail;
    std::string context;
    std::string progress;
    std::string statusIcon = "text.document";
    std::string accessibilityText;

    static QuickMeetingItem make(const MeetingStore::Folder& folder,
                                 const std::optional<MeetingStore::Meta>& meta, Facts facts,
                                 platform::Date now);

    bool operator==(const QuickMeetingItem&) const = default;
};

// Every row of the meetings lists is this tall, times the panel's geometry scale.
inline constexpr double quickMeetingRowHeight = 72;

using QuickMeetingCandidate = std::pair<MeetingStore::Folder, std::optional<MeetingStore::Meta>>;

// The stored meetings the panel may list, in the store's order: short ones left out, except the one
// being recorded (named by its folder's name).
std::vector<QuickMeetingCandidate> quickMeetingCandidates(const std::vector<MeetingStore::Folder>& folders,
                                                          const std::optional<std::string>& liveFolderName);

} // namespace marlet
