#pragma once

#include "meetings/live/MeetingLiveLines.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Published.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet {

// The drafts apart from the lines, so that views watching only the lines are not rebuilt for every
// draft change.
class MeetingLiveDraftText {
public:
    platform::ui::Published<std::vector<MeetingLiveLines::Draft>> drafts;
};

class MeetingLiveText {
public:
    platform::ui::Published<std::vector<MeetingLiveLines::Line>> lines;
    MeetingLiveDraftText draft;

    // Sets each list to empty only when it is not, so that watchers see no change for nothing.
    void empty();
};

// The meeting being recorded or shown live, the meetings whose transcript is being made, and the
// live lines, for the interface. A main-thread object: lines and drafts reach it from the live
// transcription's queue only through the delivery closure `begin` hands out.
class MeetingLiveFeed {
public:
    struct Session {
        std::string folder;
        platform::Date started;
        bool recording = false;
        bool operator==(const Session&) const = default;
    };
    // A batch of new lines (possibly none) with the current drafts; callable from any thread.
    using Delivery =
        std::function<void(std::vector<MeetingLiveLines::Line>, std::vector<MeetingLiveLines::Draft>)>;

    static MeetingLiveFeed& shared();

    // `setReader` gives the live transcription its delivery closure, on its own queue.
    void begin(const std::function<void(Delivery)>& setReader, const std::filesystem::path& folder,
               platform::Date started);
    void stopped(const std::filesystem::path& folder);
    // The transcript of `folder` has been written: its live session and lines go.
    void end(const std::string& folder);
    void setMakingTranscript(const std::string& folder, bool on);

    const platform::ui::Published<std::optional<Session>>& session() const { return session_; }
    const platform::ui::Published<std::set<std::string>>& makingTranscript() const {
        return makingTranscript_;
    }
    MeetingLiveText& text() { return text_; }

    static bool isRecordingFolder(const std::string& folder, const std::optional<Session>& session);
    static bool showsLiveLines(const std::string& folder, bool condition, bool hasTranscript,
                               const std::optional<Session>& session);
    static std::optional<std::string> followSelection(const std::optional<std::string>& selection,
                                                      const std::vector<std::string>& listed,
                                                      const std::optional<Session>& previous,
                                                      const std::optional<Session>& next);

private:
    platform::ui::Published<std::optional<Session>> session_;
    platform::ui::Published<std::set<std::string>> makingTranscript_;
    MeetingLiveText text_;
};

} // namespace marlet
