/*
 * Publishes the live meeting to the interface from the main thread. A start empties the old text,
 * publishes the session and hands out a closure; each call of it moves its batch to the main
 * queue, where lines are appended and drafts replaced. The stop republishes the session under the
 * folder name it is given with recording off, and the lines stay until `end` comes with that same
 * name. The static functions decide from their arguments alone.
 */
#include "meetings/live/MeetingLiveFeed.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>

namespace marlet {

void MeetingLiveText::empty() {
    if (!lines.get().empty()) {
        lines.set({});
    }
    if (!draft.drafts.get().empty()) {
        draft.drafts.set({});
    }
}

MeetingLiveFeed& MeetingLiveFeed::shared() {
    return platform::Platform::current().shared<MeetingLiveFeed>();
}

void MeetingLiveFeed::begin(const std::function<void(Delivery)>& setReader,
                            const std::filesystem::path& folder, platform::Date started) {
    platform::assertMainThread();
    // The text goes first, so a watcher told of the new session finds no lines of the previous
    // meeting.
    text_.empty();
    session_.set(Session{folder.filename().string(), started, true});
    setReader([](std::vector<MeetingLiveLines::Line> lines, std::vector<MeetingLiveLines::Draft> drafts) {
        platform::DispatchQueue::main().async(
            [lines = std::move(lines), drafts = std::move(drafts)]() mutable {
                auto& text = MeetingLiveFeed::shared().text();
                if (!lines.empty()) {
                    text.lines.modify(
                        [&](auto& shown) { shown.insert(shown.end(), lines.begin(), lines.end()); });
                }
                // Drafts come whole with each batch, so an equal list is not set again and its
                // watchers stay quiet.
                if (text.draft.drafts.get() != drafts) {
                    text.draft.drafts.set(std::move(drafts));
                }
            });
    });
}

void MeetingLiveFeed::stopped(const std::filesystem::path& folder) {
    platform::assertMainThread();
    // Without a session a stop does nothing. The start time is carried over, as only the name and
    // the recording flag change.
    if (const auto& current = session_.get()) {
        session_.set(Session{folder.filename().string(), current->started, false});
    }
}

void MeetingLiveFeed::end(const std::string& folder) {
    platform::assertMainThread();
    // The name must match, so a transcript finished for an earlier meeting leaves the current one
    // alone.
    if (const auto& current = session_.get(); current && current->folder == folder) {
        session_.set(std::nullopt);
        text_.empty();
    }
}

void MeetingLiveFeed::setMakingTranscript(const std::string& folder, bool on) {
    platform::assertMainThread();
    makingTranscript_.modify([&](auto& names) {
        if (on) {
            names.insert(folder);
        } else {
            names.erase(folder);
        }
    });
}

bool MeetingLiveFeed::isRecordingFolder(const std::string& folder, const std::optional<Session>& session) {
    return session && session->recording && session->folder == folder;
}

bool MeetingLiveFeed::showsLiveLines(const std::string& folder, bool condition, bool hasTranscript,
                                     const std::optional<Session>& session) {
    return session && condition && !hasTranscript && session->folder == folder;
}

std::optional<std::string> MeetingLiveFeed::followSelection(const std::optional<std::string>& selection,
                                                            const std::vector<std::string>& listed,
                                                            const std::optional<Session>& previous,
                                                            const std::optional<Session>& next) {
    // Both sessions exist but the name differs: the folder was renamed, and only a selection on
    // the old name moves along.
    if (previous && next && previous->folder != next->folder && selection == previous->folder) {
        return next->folder;
    }
    if (!previous && next) {
        if (selection && std::ranges::find(listed, *selection) != listed.end()) {
            return selection;
        }
        return next->folder;
    }
    return selection;
}

} // namespace marlet
