#pragma once

#include "meetings/live/MeetingLiveCutter.hpp"
#include "meetings/live/MeetingLiveLines.hpp"
#include "meetings/transcription/MeetingFiller.hpp"
#include "meetings/windows/MeetingStitch.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Wait.hpp"
#include "recognition/NativePilotStretch.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The live recognition of a meeting being recorded: four times a second the audio appended to each
// channel file is cut into stretches of speech, and each finished stretch, one at a time, goes to a
// recogniser. The words feed the live lines and, after the stop, meeting transcription, which then
// needs no second pass over the saved audio. One stretch that cannot be recognised gives the live
// result up for good. Every field is touched only on the serial queue "marlet.meeting.live".
class MeetingLive : public std::enable_shared_from_this<MeetingLive> {
public:
    enum class Channel { mic, system };
    static std::string_view rawValue(Channel channel);

    struct Record {
        Channel channel = Channel::mic;
        MeetingWindow::Slot slot;
        MeetingLiveCutter::Reason reason = MeetingLiveCutter::Reason::quiet;
        double spokenUntil = 0;
        double decidedAt = 0;
        double decided = 0; // uptime
        double sent = 0;    // uptime, 0 until known
        double done = 0;    // uptime, 0 until known
        int words = 0;
        std::optional<std::string> failure;
        double peakDB = 0;
        std::optional<MeetingFiller::Kind> droppedAsFiller;
        bool droppedAsRepeat = false;
        double repeatScore = 0;
        bool operator==(const Record&) const = default;
    };

    struct Outcome {
        MeetingStitch mic;
        MeetingStitch system;
        std::vector<Record> records; // the microphone's first
    };

    using Done = std::function<void(NativePilotStretchOutcome)>;
    // Recognises `bytes` PCM bytes at `offset` after the header of the file at `path`, whose SHA-256
    // is `sha256`; calls `sent` when the request leaves and `done` once, on any thread.
    using Decode = std::function<void(const std::string& path, std::int64_t offset, std::int64_t bytes,
                                      const std::string& sha256, std::function<void()> sent, Done done)>;
    // Opens a running hypothesis of the audio from `offset` on; returns its closer.
    using DraftOpen = std::function<std::function<void()>(const std::string& path, std::int64_t offset,
                                                          std::function<void(const std::string&)> onText,
                                                          std::function<void(const std::string&)> onEnd)>;
    using Reader =
        std::function<void(std::vector<MeetingLiveLines::Line>, std::vector<MeetingLiveLines::Draft>)>;

    // The worker route's values unless given.
    struct Options {
        MeetingLiveCutter::Settings settings;
        bool dropsRepeatedFiller;
        bool dropsFillers;
        bool drafts;
        Decode decode;
        double settlePerSecond = tickSeconds;
        std::optional<Decode> strictDecode;
        bool holdsSidecar = false;
        DraftOpen draftOpen;
        Options();
    };

    static constexpr double tickSeconds = 0.25;
    static constexpr double bytesPerSecond = 32000.0;
    static constexpr double settleFixedSeconds = 30.0;

    // The live recognition a recording gets: on the worker when meeting transcription can use the
    // bridge, else through the Whisper sidecar when its chunks are on and a model is downloaded,
    // else none.
    static std::shared_ptr<MeetingLive> make(bool bridge, const std::filesystem::path& mic,
                                             const std::optional<std::filesystem::path>& system,
                                             const std::optional<std::string>& language);
    static std::shared_ptr<MeetingLive> create(const std::filesystem::path& mic,
                                               const std::optional<std::filesystem::path>& system,
                                               Options options = {});
    MeetingLive(const std::filesystem::path& mic, const std::optional<std::filesystem::path>& system,
                Options options);
    ~MeetingLive();
    MeetingLive(const MeetingLive&) = delete;
    MeetingLive& operator=(const MeetingLive&) = delete;

    void start();
    // Both files are complete: reads the rest, finishes the cutters and holds sending until
    // `retarget` gives the files' final paths.
    void finishAudio();
    void retarget(const std::filesystem::path& mic, const std::optional<std::filesystem::path>& system);
    void setReader(Reader reader);

    // The hand-over from the recorder to transcription, by the final folder.
    static void hand(std::shared_ptr<MeetingLive> live, const std::filesystem::path& folder);
    static std::shared_ptr<MeetingLive> take(const std::filesystem::path& folder);

    // Seconds to wait for the stretches still to be recognised.
    double settleBudget();
    // The words of both channels once everything is recognised, within `timeout` seconds; none when
    // the live result was given up or did not settle in time.
    std::optional<Outcome> wait(double timeout);
    std::vector<Record> records();
    int wordCount();

    // The chime drop's pieces.
    static std::vector<double> samples(std::string_view pcm);
    static bool isFillerText(const std::optional<std::string>& text);
    static double repeatScore(std::span<const double> a, std::span<const double> b);

private:
    struct Track {
        std::function<void()> draftCloser;
        int draftSerial = 0;
        std::optional<double> draftFor;
        double draftFrom = 0;
        std::string draftText;
        bool awaitingPhrase = false;
        double lastClosedEnd = 0;
        std::filesystem::path url;
        MeetingLiveCutter cutter;
        std::int64_t consumed = 0;
        std::vector<MeetingWindow::Slot> slots;
        std::vector<std::optional<std::vector<MeetingWord>>> chunks;
        std::vector<std::optional<std::string>> texts;
        std::vector<Record> records;
        std::map<std::size_t, std::vector<double>> shortAudio;
        bool closed = false;
    };
    struct Job {
        Channel channel = Channel::mic;
        std::size_t index = 0;
        MeetingLiveCutter::Stretch stretch;
        double decided = 0;
        bool resent = false;
    };

    Track* track(Channel channel);
    void tick(bool final);
    std::vector<MeetingLiveCutter::Stretch> readNew(Track& track);
    double farKnown();
    void sendNext();
    void complete(const Job& job, const NativePilotStretchOutcome& outcome, const std::string& path,
                  std::optional<double> sent, double done);
    void giveUp(const Job& job, const std::string& reason);
    void settleIfDone();
    void publish(const std::vector<MeetingLiveLines::Line>& lines);
    MeetingStitch stitch(Channel channel);
    // Microphone first: the map's order is the channels' order.
    std::vector<Record> allRecords() const;
    void logDecoded(const Record& record) const;
    // Runs `block` on the work queue while this object still lives.
    void later(std::function<void(MeetingLive&)> block);

    // Drafts.
    void openDraft(Track& track);
    void closeDraftAtStretchEnd(Track& track, const MeetingLiveCutter::Stretch& stretch);
    void closeAllDrafts();
    std::vector<MeetingLiveLines::Draft> buildDrafts();
    void draftText(Channel channel, int serial, const std::string& text);
    void draftEnded(Channel channel, int serial, const std::string& reason);

    // Chime and filler drops.
    void keepShortAudio(Track& track, std::size_t index, std::string_view pcm);
    void chimeCheck(Track& track, std::size_t index);

    Options options_;
    bool sidecarHeld_ = false;
    platform::DispatchQueue work_;
    std::map<Channel, Track> tracks_;
    std::deque<Job> queue_;
    std::optional<Job> inFlight_;
    std::shared_ptr<platform::DispatchTimer> timer_;
    std::optional<std::string> incomplete_;
    bool holding_ = false;
    std::mutex idleMutex_;
    platform::Condition idle_;
    bool settled_ = false;
    MeetingLiveLines shown_;
    Reader reader_;
    std::vector<MeetingLiveLines::Draft> lastDrafts_;
};

} // namespace marlet
