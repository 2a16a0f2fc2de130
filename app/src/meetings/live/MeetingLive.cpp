#include "meetings/live/MeetingLive.hpp"

#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "meetings/live/MeetingLiveDraft.hpp"
#include "meetings/live/MeetingLiveGate.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/transcription/MeetingReadPCM.hpp"
#include "meetings/transcription/MeetingWhisperChunks.hpp"
#include "meetings/windows/MeetingSpeech.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Clock.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

namespace marlet {
namespace {

double liveUptime() {
    return platform::Clock::active().uptime();
}

std::string_view reasonText(MeetingLiveCutter::Reason reason) {
    switch (reason) {
    case MeetingLiveCutter::Reason::quiet:
        return "quiet";
    case MeetingLiveCutter::Reason::maximum:
        return "maximum";
    case MeetingLiveCutter::Reason::stop:
        return "stop";
    }
    return "stop";
}

void workerDecode(const std::string& path, std::int64_t offset, std::int64_t bytes, const std::string& sha256,
                  std::function<void()> sent, MeetingLive::Done done) {
    platform::DispatchQueue::main().async([=, sent = std::move(sent), done = std::move(done)]() mutable {
        NativePilot::shared().enqueueStretch(path, offset, bytes, sha256, std::move(sent), std::move(done));
    });
}

std::mutex& handOverMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<MeetingLive>>& handOverMap() {
    static std::map<std::string, std::shared_ptr<MeetingLive>> map;
    return map;
}

} // namespace

std::string_view MeetingLive::rawValue(Channel channel) {
    return channel == Channel::mic ? "mic" : "system";
}

MeetingLive::Options::Options()
    : dropsRepeatedFiller(MeetingLiveGate::dropsChime()), dropsFillers(MeetingFiller::enabled()),
      drafts(MeetingLiveDraft::enabled()), decode(workerDecode), draftOpen(MeetingLiveDraft::workerOpener) {}

std::shared_ptr<MeetingLive> MeetingLive::make(bool bridge, const std::filesystem::path& mic,
                                               const std::optional<std::filesystem::path>& system,
                                               const std::optional<std::string>& language) {
    if (bridge) {
        return create(mic, system);
    }
    if (!MeetingWhisperChunks::enabled() || !MeetingWhisperChunks::available()) {
        return nullptr;
    }
    Options options;
    options.settings = MeetingWhisperChunks::settings();
    options.decode = MeetingWhisperChunks::decoder(language, false);
    options.strictDecode = MeetingWhisperChunks::decoder(language, true);
    options.settlePerSecond = MeetingWhisperChunks::settlePerSecond;
    options.drafts = false;
    options.holdsSidecar = true;
    return create(mic, system, std::move(options));
}

std::shared_ptr<MeetingLive> MeetingLive::create(const std::filesystem::path& mic,
                                                 const std::optional<std::filesystem::path>& system,
                                                 Options options) {
    return std::make_shared<MeetingLive>(mic, system, std::move(options));
}

MeetingLive::MeetingLive(const std::filesystem::path& mic, const std::optional<std::filesystem::path>& system,
                         Options options)
    : options_(std::move(options)), work_("marlet.meeting.live", platform::QualityOfService::utility) {
    tracks_[Channel::mic].url = mic;
    tracks_[Channel::mic].cutter = MeetingLiveCutter(options_.settings);
    if (system) {
        tracks_[Channel::system].url = *system;
        tracks_[Channel::system].cutter = MeetingLiveCutter(options_.settings);
    }
}

MeetingLive::~MeetingLive() {
    if (timer_) {
        timer_->cancel();
    }
}

MeetingLive::Track* MeetingLive::track(Channel channel) {
    const auto found = tracks_.find(channel);
    return found == tracks_.end() ? nullptr : &found->second;
}

void MeetingLive::later(std::function<void(MeetingLive&)> block) {
    std::weak_ptr<MeetingLive> weak = weak_from_this();
    if (auto self = weak.lock()) {
        self->work_.async([weak, block = std::move(block)] {
            if (auto live = weak.lock()) {
                block(*live);
            }
        });
    }
}

void MeetingLive::start() {
    later([](MeetingLive& live) {
        if (live.timer_) {
            return;
        }
        if (live.options_.holdsSidecar && !live.sidecarHeld_) {
            live.sidecarHeld_ = true;
            ServerManager::shared().meetingRunBegan();
            platform::DispatchQueue::global(platform::QualityOfService::utility).async([] {
                ServerManager::shared().ensureRunning();
            });
        }
        std::weak_ptr<MeetingLive> weak = live.weak_from_this();
        live.timer_ = live.work_.scheduleTimer(tickSeconds, tickSeconds, 0, [weak] {
            if (auto self = weak.lock()) {
                self->tick(false);
            }
        });
    });
}

std::vector<MeetingLiveCutter::Stretch> MeetingLive::readNew(Track& track) {
    std::ifstream in(track.url, std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    const std::int64_t size = std::max<std::int64_t>(0, static_cast<std::int64_t>(in.tellg()));
    const std::int64_t available = std::max<std::int64_t>(0, size - MeetingSpeech::headerBytes) / 2 * 2;
    if (track.consumed >= available || !in.seekg(MeetingSpeech::headerBytes + track.consumed)) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(available - track.consumed), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto n = static_cast<std::size_t>(in.gcount()) / 2 * 2;
    std::vector<std::int16_t> pcm(n / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    track.consumed += static_cast<std::int64_t>(n);
    return track.cutter.feed(pcm);
}

void MeetingLive::tick(bool final) {
    for (const auto channel : {Channel::mic, Channel::system}) {
        Track* current = track(channel);
        if (!current || current->closed) {
            continue;
        }
        auto stretches = readNew(*current);
        if (final) {
            auto rest = current->cutter.finish();
            stretches.insert(stretches.end(), rest.begin(), rest.end());
            current->closed = true;
        }
        if (options_.drafts) {
            for (const auto& stretch : stretches) {
                closeDraftAtStretchEnd(*current, stretch);
            }
            openDraft(*current);
        }
        if (incomplete_) {
            continue;
        }
        const double now = liveUptime();
        for (const auto& stretch : stretches) {
            current->slots.push_back(stretch.slot);
            current->chunks.emplace_back();
            current->texts.emplace_back();
            Record record;
            record.channel = channel;
            record.slot = stretch.slot;
            record.reason = stretch.reason;
            record.spokenUntil = stretch.spokenUntil;
            record.decidedAt = stretch.decidedAt;
            record.decided = now;
            record.peakDB = stretch.peakDB();
            current->records.push_back(record);
            queue_.push_back(Job{channel, current->slots.size() - 1, stretch, now, false});
        }
    }
    sendNext();
    publish(shown_.setFarKnown(farKnown()));
    if (final) {
        settleIfDone();
    }
}

double MeetingLive::farKnown() {
    const Track* system = track(Channel::system);
    if (!system) {
        return std::numeric_limits<double>::infinity();
    }
    for (std::size_t i = 0; i < system->chunks.size(); ++i) {
        if (!system->chunks[i]) {
            return system->slots[i].start;
        }
    }
    if (system->closed) {
        return std::numeric_limits<double>::infinity();
    }
    if (const auto open = system->cutter.openSince()) {
        return *open;
    }
    return static_cast<double>(system->consumed) / bytesPerSecond;
}

void MeetingLive::sendNext() {
    if (inFlight_ || incomplete_ || holding_ || queue_.empty()) {
        return;
    }
    const Job job = queue_.front();
    queue_.pop_front();
    Track* current = track(job.channel);
    if (!current) {
        giveUp(job, "stretch-not-read");
        return;
    }
    auto pcm = MeetingTranscriber::readPCM(current->url, job.stretch.slot.start, job.stretch.slot.end);
    if (pcm) {
        pcm->bytes.resize(pcm->bytes.size() / 2 * 2);
    }
    if (!pcm || pcm->bytes.empty()) {
        giveUp(job, "stretch-not-read");
        return;
    }
    inFlight_ = job;
    if (options_.dropsRepeatedFiller) {
        keepShortAudio(*current, job.index, pcm->bytes);
    }
    const Decode& decode = current->cutter.loudShare() < MeetingSpeech::denseShare && options_.strictDecode
                               ? *options_.strictDecode
                               : options_.decode;
    auto sentAt = std::make_shared<std::atomic<double>>(0.0);
    const std::string path = current->url.string();
    std::weak_ptr<MeetingLive> weak = weak_from_this();
    decode(
        path, pcm->offset, static_cast<std::int64_t>(pcm->bytes.size()),
        platform::Crypto::sha256Hex(pcm->bytes), [sentAt] { sentAt->store(liveUptime()); },
        [weak, job, path, sentAt](NativePilotStretchOutcome outcome) {
            const double done = liveUptime();
            if (auto self = weak.lock()) {
                self->later([job, path, sentAt, done, outcome = std::move(outcome)](MeetingLive& live) {
                    const double sent = sentAt->load();
                    live.complete(job, outcome, path, sent > 0 ? std::optional(sent) : std::nullopt, done);
                });
            }
        });
}

void MeetingLive::complete(const Job& job, const NativePilotStretchOutcome& outcome, const std::string& path,
                           std::optional<double> sent, double done) {
    inFlight_.reset();
    Track* current = track(job.channel);
    if (!current) {
        return;
    }
    if (const auto* failed = std::get_if<NativePilotStretchOutcome::Failed>(&outcome.value)) {
        if (!job.resent && current->url.string() != path) {
            Job again = job;
            again.resent = true;
            queue_.push_front(again);
        } else {
            giveUp(job, failed->reason);
        }
        sendNext();
        settleIfDone();
        return;
    }
    const auto& decoded = std::get<NativePilotStretchOutcome::Decoded>(outcome.value);
    const auto& slot = current->slots[job.index];
    std::vector<MeetingWord> words;
    for (const auto& word : decoded.words) {
        words.push_back({word.text, slot.start + static_cast<double>(word.start) / MeetingSpeech::sampleRate,
                         slot.start + static_cast<double>(word.end) / MeetingSpeech::sampleRate, -1});
    }
    current->chunks[job.index] = words;
    current->texts[job.index] = decoded.text;
    Record& record = current->records[job.index];
    record.sent = sent.value_or(done);
    record.done = done;
    record.words = static_cast<int>(words.size());
    if (options_.dropsRepeatedFiller) {
        chimeCheck(*current, job.index);
    }
    if (options_.dropsFillers && !record.droppedAsRepeat) {
        record.droppedAsFiller = MeetingFiller::classify(decoded.text, record.peakDB);
    }
    if (reader_ && !incomplete_) {
        if (job.channel == Channel::system && current->awaitingPhrase &&
            job.index + 1 == current->slots.size()) {
            current->awaitingPhrase = false;
            current->draftText.clear();
        }
        const bool dropped = record.droppedAsRepeat || record.droppedAsFiller;
        const std::vector<MeetingWord> shownWords = dropped ? std::vector<MeetingWord>{} : words;
        publish(job.channel == Channel::system ? shown_.addFar(shownWords)
                                               : shown_.addOwn(shownWords, slot.end));
        publish(shown_.setFarKnown(farKnown()));
    }
    logDecoded(record);
    sendNext();
    settleIfDone();
}

void MeetingLive::logDecoded(const Record& record) const {
    const double queued = record.sent > 0 ? record.sent - record.decided : 0;
    const double decodedIn = record.done > 0 && record.sent > 0 ? record.done - record.sent : 0;
    std::string suffix;
    if (record.droppedAsRepeat) {
        suffix = ", dropped as a repeated filler";
    } else if (record.droppedAsFiller) {
        suffix =
            ", dropped as a filler (" + std::string(MeetingFiller::rawValue(*record.droppedAsFiller)) + ")";
    }
    Log::write(
        formatString("meeting live %@: stretch %.1f-%.1f s (%.1f s, %@), waited for quiet %.1f s, queued "
                     "%.2f s, decoded in %.2f s, %d words%@",
                     {std::string(rawValue(record.channel)), record.slot.start, record.slot.end,
                      record.slot.end - record.slot.start, std::string(reasonText(record.reason)),
                      record.decidedAt - record.spokenUntil, queued, decodedIn,
                      static_cast<std::int64_t>(record.words), suffix}));
}

void MeetingLive::giveUp(const Job& job, const std::string& reason) {
    if (Track* current = track(job.channel)) {
        current->records[job.index].failure = reason;
    }
    incomplete_ = reason;
    queue_.clear();
    Log::write(formatString(
        "⚠ meeting live %@: stretch %.1f-%.1f s was not decoded (%@) - the words collected so "
        "far will not be used; the saved audio is decoded after the call",
        {std::string(rawValue(job.channel)), job.stretch.slot.start, job.stretch.slot.end, reason}));
    settleIfDone();
}

void MeetingLive::settleIfDone() {
    if (!incomplete_) {
        if (inFlight_ || !queue_.empty() || holding_ ||
            std::ranges::any_of(tracks_, [](const auto& entry) { return !entry.second.closed; })) {
            return;
        }
    }
    if (sidecarHeld_) {
        sidecarHeld_ = false;
        ServerManager::shared().meetingRunEnded();
    }
    closeAllDrafts();
    publish({});
    std::lock_guard lock(idleMutex_);
    settled_ = true;
    idle_.notifyAll();
}

void MeetingLive::publish(const std::vector<MeetingLiveLines::Line>& lines) {
    auto drafts = buildDrafts();
    if (lines.empty() && drafts == lastDrafts_) {
        return;
    }
    lastDrafts_ = drafts;
    if (reader_) {
        reader_(lines, std::move(drafts));
    }
}

void MeetingLive::finishAudio() {
    work_.sync([this] {
        if (timer_) {
            timer_->cancel();
            timer_.reset();
        }
        holding_ = true;
        tick(true);
    });
}

void MeetingLive::retarget(const std::filesystem::path& mic,
                           const std::optional<std::filesystem::path>& system) {
    work_.sync([&] {
        tracks_[Channel::mic].url = mic;
        if (Track* far = track(Channel::system); far && system) {
            far->url = *system;
        }
        holding_ = false;
        sendNext();
        settleIfDone();
    });
}

void MeetingLive::setReader(Reader reader) {
    work_.sync([&] { reader_ = std::move(reader); });
}

void MeetingLive::hand(std::shared_ptr<MeetingLive> live, const std::filesystem::path& folder) {
    std::lock_guard lock(handOverMutex());
    handOverMap()[MeetingStore::standardizedPath(folder)] = std::move(live);
}

std::shared_ptr<MeetingLive> MeetingLive::take(const std::filesystem::path& folder) {
    std::lock_guard lock(handOverMutex());
    auto found = handOverMap().find(MeetingStore::standardizedPath(folder));
    if (found == handOverMap().end()) {
        return nullptr;
    }
    auto live = std::move(found->second);
    handOverMap().erase(found);
    return live;
}

double MeetingLive::settleBudget() {
    return work_.syncValue([this] {
        double pending = 0;
        for (const auto& job : queue_) {
            pending += job.stretch.slot.end - job.stretch.slot.start;
        }
        if (inFlight_) {
            pending += inFlight_->stretch.slot.end - inFlight_->stretch.slot.start;
        }
        return pending * options_.settlePerSecond + settleFixedSeconds;
    });
}

std::optional<MeetingLive::Outcome> MeetingLive::wait(double timeout) {
    bool settled = false;
    {
        std::unique_lock lock(idleMutex_);
        settled = idle_.waitUntil(lock, liveUptime() + timeout, [this] { return settled_; });
    }
    return work_.syncValue([&]() -> std::optional<Outcome> {
        const bool complete = std::ranges::all_of(tracks_, [](const auto& entry) {
            return entry.second.closed &&
                   std::ranges::all_of(entry.second.chunks, [](const auto& c) { return c.has_value(); });
        });
        if (!settled || incomplete_ || !complete) {
            return std::nullopt;
        }
        return Outcome{stitch(Channel::mic), stitch(Channel::system), allRecords()};
    });
}

MeetingStitch MeetingLive::stitch(Channel channel) {
    const Track* current = track(channel);
    if (!current) {
        return MeetingStitch::empty();
    }
    std::vector<std::vector<MeetingWord>> windows;
    std::vector<MeetingWindow::Slot> slots;
    for (std::size_t i = 0; i < current->chunks.size() && current->chunks[i]; ++i) {
        const auto& record = current->records[i];
        const bool dropped = record.droppedAsRepeat || record.droppedAsFiller;
        windows.push_back(dropped ? std::vector<MeetingWord>{} : *current->chunks[i]);
        slots.push_back(current->slots[i]);
    }
    return MeetingStitch::stitch(windows, slots);
}

std::vector<MeetingLive::Record> MeetingLive::allRecords() const {
    std::vector<Record> all;
    for (const auto& [channel, current] : tracks_) {
        all.insert(all.end(), current.records.begin(), current.records.end());
    }
    return all;
}

std::vector<MeetingLive::Record> MeetingLive::records() {
    return work_.syncValue([this] { return allRecords(); });
}

int MeetingLive::wordCount() {
    return work_.syncValue([this] {
        int count = 0;
        for (const auto& [channel, current] : tracks_) {
            for (const auto& chunk : current.chunks) {
                count += chunk ? static_cast<int>(chunk->size()) : 0;
            }
        }
        return count;
    });
}

} // namespace marlet
