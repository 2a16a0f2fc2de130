/*
 * Shows the phrase still being spoken by running a draft recognition over the open stretch of each
 * channel. Building the drafts for the live lines also opens those that are due; incoming text is
 * stored on the track and published, and the end of a stretch closes its draft. Worker requests
 * are made on the main queue, while the tracks belong to the work queue, so callbacks hop back
 * there. Each callback carries the serial its draft was opened with, and a changed serial makes it
 * stale.
 */
#include "meetings/live/MeetingLiveDraft.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/NativePilot.hpp"

#include <algorithm>

namespace marlet {

namespace MeetingLiveDraft {

bool enabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

std::function<void()> workerOpener(const std::string& path, std::int64_t offset,
                                   std::function<void(const std::string&)> onText,
                                   std::function<void(const std::string&)> onEnd) {
    // Touched only on the main queue.
    struct Shared {
        std::optional<std::string> id;
        bool closed = false;
    };
    auto shared = std::make_shared<Shared>();
    platform::DispatchQueue::main().async([=, onText = std::move(onText), onEnd = std::move(onEnd)] {
        if (shared->closed) {
            return;
        }
        shared->id = NativePilot::shared().sendDraft(path, offset, onText, onEnd);
        // No id means that no draft was started, so the end is reported here; the reason is one
        // after which draftEnded allows another try.
        if (!shared->id) {
            onEnd("no-ready-worker");
        }
    });
    return [shared] {
        // The id is written on the main queue, so the closer reads it there too.
        platform::DispatchQueue::main().async([shared] {
            shared->closed = true;
            if (shared->id) {
                NativePilot::shared().sendUndraft(*shared->id);
            }
        });
    };
}

} // namespace MeetingLiveDraft

void MeetingLive::openDraft(Track& track) {
    const auto openSince = track.cutter.openSince();
    // One draft at a time per track, and none while the last phrase is awaited. draftFor remembers
    // the stretch already tried, so a draft that ended is not reopened on each pass.
    if (!options_.drafts || !reader_ || incomplete_ || holding_ || track.closed || track.draftCloser ||
        track.awaitingPhrase || !openSince || track.draftFor == openSince) {
        return;
    }
    track.draftSerial += 1;
    track.draftFor = openSince;
    // Starts at the latest of three points: for a stretch open since 40 s, a last end at 38 s and
    // 48 s of audio read, that is 45 s, or byte 1440000.
    track.draftFrom =
        std::max({*openSince, track.lastClosedEnd,
                  static_cast<double>(track.consumed) / bytesPerSecond - MeetingLiveDraft::lookBackSeconds});
    track.draftText.clear();
    // Rounded down to an even byte, as an odd offset would split a 16-bit sample and garble all
    // that follow.
    const std::int64_t offset = static_cast<std::int64_t>(track.draftFrom * bytesPerSecond) / 2 * 2;
    const Channel channel = &track == &tracks_[Channel::mic] ? Channel::mic : Channel::system;
    const int serial = track.draftSerial;
    // Held weakly, so that a draft still running does not keep the meeting alive.
    std::weak_ptr<MeetingLive> weak = weak_from_this();
    track.draftCloser = options_.draftOpen(
        track.url.string(), offset,
        [weak, channel, serial](const std::string& text) {
            if (auto self = weak.lock()) {
                self->later(
                    [channel, serial, text](MeetingLive& live) { live.draftText(channel, serial, text); });
            }
        },
        [weak, channel, serial](const std::string& reason) {
            if (auto self = weak.lock()) {
                self->later([channel, serial, reason](MeetingLive& live) {
                    live.draftEnded(channel, serial, reason);
                });
            }
        });
}

void MeetingLive::closeDraftAtStretchEnd(Track& track, const MeetingLiveCutter::Stretch& stretch) {
    if (track.draftCloser) {
        track.draftCloser();
    }
    track.draftCloser = nullptr;
    // Texts still on their way no longer match and are dropped. draftText is left as it is, so the
    // phrase stays visible until its recognised words replace it.
    track.draftSerial += 1;
    track.draftFor.reset();
    track.awaitingPhrase = true;
    track.lastClosedEnd = stretch.slot.end;
}

void MeetingLive::closeAllDrafts() {
    for (auto& [channel, track] : tracks_) {
        if (track.draftCloser) {
            track.draftCloser();
        }
        track.draftCloser = nullptr;
        track.draftSerial += 1;
        track.draftFor.reset();
        // Here the text goes too, unlike at the end of a stretch, so nothing is left to show.
        track.draftText.clear();
    }
}

void MeetingLive::draftText(Channel channel, int serial, const std::string& text) {
    Track* current = track(channel);
    if (!current || current->draftSerial != serial) {
        return;
    }
    current->draftText = text;
    // No new lines, only a changed draft.
    publish({});
}

void MeetingLive::draftEnded(Channel channel, int serial, const std::string& reason) {
    Track* current = track(channel);
    if (!current || current->draftSerial != serial) {
        return;
    }
    // Dropped without being called, since the draft is already over.
    current->draftCloser = nullptr;
    // After these two reasons the same stretch may be drafted again, from a start worked out anew
    // from the audio read by then; after another reason draftFor stays set and blocks it.
    if (reason == "no-ready-worker" || reason == "draft-behind") {
        current->draftFor.reset();
    }
}

std::vector<MeetingLiveLines::Draft> MeetingLive::buildDrafts() {
    if (!options_.drafts) {
        return {};
    }
    Track& mic = tracks_[Channel::mic];
    // Once the lines reach the end of the closed stretch, its draft would show the same words
    // twice. This comes before the loop below because openDraft refuses a track that is still
    // waiting; the small margin absorbs rounding.
    if (mic.awaitingPhrase && shown_.ownShownThrough() >= mic.lastClosedEnd - 1e-6) {
        mic.awaitingPhrase = false;
        mic.draftText.clear();
    }
    for (auto& [channel, current] : tracks_) {
        openDraft(current);
    }
    std::vector<MeetingLiveLines::Draft> drafts;
    const Track* system = track(Channel::system);
    if (system && !system->draftText.empty()) {
        drafts.push_back({false, system->draftFrom, system->draftText});
    }
    // The microphone's draft gives way while the system channel has draft text or an open stretch.
    if (!mic.draftText.empty() && (!system || (system->draftText.empty() && !system->cutter.isOpen()))) {
        drafts.push_back({true, mic.draftFrom, mic.draftText});
    }
    return drafts;
}

} // namespace marlet
