#pragma once

#include "design/MarletDialogSpecification.hpp"
#include "meetings/MeetingNotes.hpp"

#include <cstdint>
#include <functional>
#include <string>

// A short dialog flow that asks whether a meeting's transcript may go to the cloud for notes, lets
// the person look first at what would leave, sends it in the background and tells how it went.
// Every entry point runs on the main thread and calls its completion exactly once, on the main thread.
namespace marlet::MeetingNotesOffer {

using Completion = std::function<void()>;

// The status menu's indicators, which the shell gives the flow at launch.
struct StatusIndicators {
    std::function<void()> recognizing;
    std::function<void()> idle;
    std::function<void()> succeeded;
};
StatusIndicators& statusIndicators();

// Asks unless the meeting was offered notes before.
void offerOnce(const MeetingStore::Folder& folder, Completion completion);
void offer(const MeetingStore::Folder& folder, Completion completion);
void ask(const MeetingNotes::Draft& draft, const MeetingStore::Folder& folder, Completion completion);
void showPreview(const MeetingNotes::Draft& draft, const MeetingStore::Folder& folder, Completion completion);
// After the person agreed.
void start(const MeetingStore::Folder& folder, Completion completion);

MarletDialogSpecification askDialog(std::int64_t count);
MarletDialogSpecification previewDialog();
// Grouped in the interface language, never broken across lines.
std::string countText(std::int64_t count);
std::string previewFileName();

} // namespace marlet::MeetingNotesOffer
