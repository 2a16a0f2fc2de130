/*
 * Samples the call window on a repeating timer and appends what it finds to a file of JSON lines.
 * start sets up the shared state and the timer; a poll finds the call process, flattens its
 * window's accessibility tree to text and writes it when it differs from the last one. At longer
 * intervals it also asks for text recognition, whose result comes back later through the same
 * queue. Writes go through appendLocked, which needs the state's lock held and stops at the size
 * cap.
 */
#include "meetings/capture/MeetingSpeakerTrack.hpp"

#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingAudioSource.hpp"
#include "meetings/MeetingParticipants.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "screenreply/WindowOCR.hpp"

#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

namespace marlet::MeetingSpeakerTrack {
namespace {

using platform::AXElement;
using platform::Json;

// The one track of the process. The lock keeps start and stop apart from the queue's polls; a
// poll writes only while the track it began under is still the current one.
struct TrackState {
    std::mutex lock;
    platform::DispatchQueue queue{std::string(queueLabel)};
    std::shared_ptr<platform::DispatchTimer> timer;
    std::optional<MeetingStore::Folder> folder;
    platform::Date started;
    std::string lastTree;
    // Minus infinity makes the first poll that finds a call process take a snapshot at once
    // instead of 30 s later.
    platform::Date lastSnapshot{-std::numeric_limits<double>::infinity()};
    std::int64_t written = 0;
    bool capped = false;
    std::uint64_t generation = 0;
};

TrackState& trackState() {
    return platform::Platform::current().shared<TrackState>();
}

std::string trackTrimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The caller holds the state's lock. The cap is tested after the write, so the line that crosses
// it is still written whole and the file can end above 8 MB by part of that line.
void appendLocked(TrackState& state, const Json& entry, const MeetingStore::Folder& folder) {
    if (state.capped) {
        return;
    }
    const std::string line = platform::dumpJson(entry) + "\n";
    // A refused write still counts, so a disk that refuses ends the track at the cap as a full one.
    (void)platform::Files::append(folder.url / fileName, line);
    state.written += static_cast<std::int64_t>(line.size());
    if (state.written >= sizeCap) {
        state.capped = true;
        Log::write("⚠ meeting/track: cap of " + std::to_string(sizeCap / 1'048'576) +
                   " MB reached - writing no more, the call recording matters more than telemetry about it");
    }
}

struct TreeWalk {
    double deadline = 0;
    int visits = 0;
    std::vector<std::string> lines;

    void visit(const AXElement& element, int level) {
        // Three limits bound the walk: the depth, 400 elements over the whole tree and the 0.4 s
        // deadline. Whichever is hit first, the lines gathered so far are kept, so a tree may be
        // partial.
        if (level > deepestLevel || visits >= elementsPerPoll ||
            platform::Clock::active().uptime() > deadline) {
            return;
        }
        ++visits;
        // Returns before titles or children are read, so a secure field and what lies under it
        // leave no line, though it uses up one visit.
        if (AXText::isSecureField(element)) {
            return;
        }
        if (auto line = elementLine(element)) {
            lines.push_back(std::move(*line));
        }
        const auto children = AXText::copyAttribute(element, "AXChildren");
        const auto* list = children ? children->get<std::vector<AXElement>>() : nullptr;
        if (!list) {
            return;
        }
        for (const auto& child : *list) {
            visit(child, level + 1);
        }
    }
};

void requestWindowText(int pid, const MeetingStore::Folder& folder, double at) {
    WindowOCR::recognizeFrontWindow(
        pid, MeetingParticipants::snapshotList(), [folder, at](WindowOCR::Result recognized) {
            if (!recognized) {
                return;
            }
            auto& state = trackState();
            // The time written is that of the poll that asked, not of the recognition, so this
            // line may follow tree lines with later times.
            state.queue.async([&state, folder, at, text = windowText(*recognized)] {
                std::lock_guard guard(state.lock);
                appendLocked(state, Json{{"at", at}, {"kind", "ocr"}, {"text", text}}, folder);
            });
        });
}

void poll() {
    auto& state = trackState();
    std::optional<MeetingStore::Folder> folder;
    std::uint64_t generation = 0;
    platform::Date started;
    {
        std::lock_guard guard(state.lock);
        if (!state.folder || state.capped) {
            return;
        }
        // Copied out so that the lock is free while the window is read; start and stop need not
        // wait for that.
        folder = state.folder;
        generation = state.generation;
        started = state.started;
    }
    const auto pid = MeetingAudioSource::findCallProcess();
    if (!pid) {
        return;
    }
    const double at = roundedSeconds(platform::Clock::active().now() - started);
    const std::string tree = readTree(*pid);

    bool snapshot = false;
    {
        std::lock_guard guard(state.lock);
        // The track was stopped or replaced during the reading, so the tree is dropped instead of
        // being mixed into another track's state.
        if (state.generation != generation) {
            return;
        }
        // An empty tree, as from a missing window, is neither written nor remembered: if the
        // window comes back unchanged, no second copy is written.
        if (!tree.empty() && tree != state.lastTree) {
            state.lastTree = tree;
            appendLocked(state, Json{{"at", at}, {"kind", "ax"}, {"tree", tree}}, *folder);
        }
        const platform::Date now = platform::Clock::active().now();
        if (now - state.lastSnapshot >= snapshotPeriod) {
            // Noted when the snapshot is asked for, not when it succeeds, so a failed recognition
            // is not tried again before the next period.
            state.lastSnapshot = now;
            snapshot = true;
        }
    }
    if (snapshot) {
        requestWindowText(*pid, *folder, at);
    }
}

void stopLocked(TrackState& state) {
    if (state.timer) {
        state.timer->cancel();
        state.timer.reset();
    }
    // Cancelling the timer does not interrupt a poll that is already running; the new number is
    // what makes it drop its tree.
    ++state.generation;
    if (!state.folder) {
        return;
    }
    if (state.written > 0) {
        Log::write("meeting/track: wrote " + std::to_string(state.written / 1024) + " KB to " +
                   state.folder->name() + "/" + std::string(fileName));
    }
    state.folder.reset();
}

} // namespace

std::string windowText(const std::string& recognized) {
    const auto boundaries = platform::Text::graphemeBoundaries(recognized);
    // The start and the end both count as boundaries, so 4,000 characters give 4,001 of them and
    // stay whole. A longer text is cut at the byte offset where character 4,001 begins, never
    // inside a character.
    return boundaries.size() > windowTextKept + 1 ? recognized.substr(0, boundaries[windowTextKept])
                                                  : recognized;
}

double roundedSeconds(double seconds) {
    return std::round(seconds * 10) / 10;
}

std::optional<std::string> elementLine(const AXElement& element) {
    std::string line = AXText::role(element);
    bool more = false;
    for (const char* name : {"AXTitle", "AXDescription", "AXHelp"}) {
        const auto value = AXText::copyAttribute(element, name);
        const auto* text = value ? value->get<std::string>() : nullptr;
        if (!text) {
            continue;
        }
        if (auto trimmed = trackTrimmed(*text); !trimmed.empty()) {
            line += "|" + trimmed;
            more = true;
        }
    }
    for (const char* name : {"AXSelected", "AXFocused"}) {
        const auto value = AXText::copyAttribute(element, name);
        const auto* flag = value ? value->get<bool>() : nullptr;
        if (flag && *flag) {
            // Skips the letters AX: a selected element with the role AXButton and the title Mute
            // gives AXButton|Mute|Selected=1. Absent values leave no gap, so a field's place does
            // not tell which attribute it came from.
            line += "|" + std::string(name + 2) + "=1";
            more = true;
        }
    }
    return more ? std::optional(std::move(line)) : std::nullopt;
}

std::string readTree(int pid) {
    auto& accessibility = platform::Desktop::current().accessibility();
    const AXElement app = accessibility.applicationElement(pid);
    // The walk's deadline is looked at only between elements, so this limit is what ends a single
    // request to an application that does not answer.
    accessibility.setMessagingTimeout(app, static_cast<float>(pollBudget));
    std::optional<AXElement> window;
    for (const char* name : {"AXFocusedWindow", "AXMainWindow"}) {
        const auto value = AXText::copyAttribute(app, name);
        if (const auto* element = value ? value->get<AXElement>() : nullptr) {
            window = *element;
            break;
        }
    }
    if (!window) {
        return {};
    }
    TreeWalk walk;
    walk.deadline = platform::Clock::active().uptime() + pollBudget;
    walk.visit(*window, 0);
    return platform::Text::joined(walk.lines, "\n");
}

void start(const MeetingStore::Folder& folder) {
    if (!platform::Defaults::standard().boolValue(settingKey).value_or(false)) {
        return;
    }
    if (!platform::Desktop::current().accessibility().isProcessTrusted()) {
        Log::write("meeting/track: no Accessibility permission - not collecting the track");
        return;
    }
    auto& state = trackState();
    std::lock_guard guard(state.lock);
    // Runs before the fields are reset, because it logs the old track's folder and byte count.
    stopLocked(state);
    state.folder = folder;
    state.started = platform::Clock::active().now();
    state.lastTree.clear();
    state.lastSnapshot = platform::Date{-std::numeric_limits<double>::infinity()};
    state.written = 0;
    state.capped = false;
    state.timer = state.queue.scheduleTimer(pollPeriod, pollPeriod, 0, poll);
    Log::write("meeting/track: collecting who speaks when (poll " +
               std::to_string(static_cast<int>(pollPeriod)) + " s, snapshot " +
               std::to_string(static_cast<int>(snapshotPeriod)) + " s) - " + std::string(fileName));
}

void stop() {
    auto& state = trackState();
    std::lock_guard guard(state.lock);
    stopLocked(state);
}

// Entries added through here count towards the same cap as the polls' own, whatever folder they
// name.
void append(const Json& entry, const MeetingStore::Folder& folder) {
    auto& state = trackState();
    std::lock_guard guard(state.lock);
    appendLocked(state, entry, folder);
}

} // namespace marlet::MeetingSpeakerTrack
