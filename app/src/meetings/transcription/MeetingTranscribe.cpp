/*
 * Runs the whole path from a recorded session to a finished transcript. It takes the words
 * gathered during the call or decodes the saved channels, splits the far side into voices, gives
 * those voices names, and builds the lines and the markdown. The meeting folder's metadata is
 * shared state between the steps: several of them write to it, so it is read again at the points
 * where later steps need those changes. When recognition fails, voices, lines and markdown are all
 * skipped, and only the failure flag and the elapsed time are returned.
 */
#include "meetings/transcription/MeetingTranscribe.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "meetings/MeetingDiarize.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/live/MeetingLive.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingVoiceID.hpp"
#include "meetings/transcription/MeetingEchoRule.hpp"
#include "meetings/transcription/MeetingSavedAudio.hpp"
#include "meetings/transcription/MeetingSpeakerLines.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"

namespace marlet::MeetingTranscriber {
namespace {

constexpr double voiceMatchSimilarity = 0.7;

struct ChannelWords {
    MeetingStitch mic;
    MeetingStitch system;
    bool failed = false;
};

ChannelWords roadWords(const MeetingCapture::Session& session) {
    if (auto live = MeetingLive::take(session.folder())) {
        // No outcome within the budget falls through to the saved audio. An outcome that arrived
        // but carries a failed channel is returned as failed, without a second pass.
        if (auto outcome = live->wait(live->settleBudget())) {
            Log::write("meeting: the words were collected during the call - no second recognition pass");
            const bool failed = outcome->mic.recognitionFailed || outcome->system.recognitionFailed;
            return {std::move(outcome->mic), std::move(outcome->system), failed};
        }
        Log::write("meeting: the words collected during the call are incomplete - decoding the saved audio");
    }
    ChannelWords words;
    words.mic = decodeSavedAudio(session.micURL, "microphone", session.engine, session.language);
    // A failed microphone channel already fails the meeting, so the system channel is not decoded.
    if (words.mic.recognitionFailed) {
        words.failed = true;
        return words;
    }
    if (session.systemURL) {
        words.system = decodeSavedAudio(*session.systemURL, "system", session.engine, session.language);
        words.failed = words.system.recognitionFailed;
    }
    return words;
}

struct Voices {
    // None means the far side was not split by word, in which case one label serves for all of it.
    std::optional<std::vector<std::string>> wordLabels;
    std::map<std::string, double> seconds;
    std::map<std::string, std::vector<double>> embeddings;
};

Voices roadVoices(const MeetingCapture::Session& session, const MeetingStore::Folder& folder,
                  const std::vector<MeetingWord>& farWords, const std::string& farLabel) {
    Voices voices;
    if (!session.systemURL) {
        return voices;
    }
    // Read before the run, which is told whether this meeting had already been transcribed.
    const auto before = MeetingStore::readMeta(folder);
    const auto run = MeetingDiarize::run(*session.systemURL, before && before->transcribed);
    MeetingStore::updateMeta(folder, [&](MeetingStore::Meta& meta) {
        meta.voicesNotSplit = run.notSplit;
        meta.voicesSplitRan = run.splitRan;
    });
    const auto segments = run.segments.value_or(std::vector<MeetingDiarize::Segment>{});
    voices.wordLabels = MeetingDiarize::wordSpeakers(farWords, segments, farLabel);
    voices.seconds = MeetingDiarize::voiceSeconds(segments, farLabel);
    voices.embeddings = MeetingDiarize::voiceEmbeddings(segments, farLabel);
    if (voices.wordLabels) {
        // Done before the caller reads the metadata again, so any names this puts in the folder
        // take part in the naming that follows.
        MeetingVoiceID::voiceNamesFromLegacyLabels(folder, farLabel);
    }
    return voices;
}

std::map<std::string, std::string> recogniseVoices(const Voices& voices,
                                                   const std::optional<MeetingStore::Meta>& meta,
                                                   const MeetingStore::Folder& folder) {
    std::map<std::string, std::string> recognised;
    if (!MeetingVoiceID::isEnabled() || voices.embeddings.empty()) {
        return recognised;
    }
    const auto prints = MeetingVoiceID::load();
    std::vector<std::pair<std::string, std::vector<double>>> unnamed;
    for (const auto& [label, embedding] : voices.embeddings) {
        // Labels that already have a name in the metadata are left out of the matching, so a
        // stored name is not overridden by a similar voice.
        if (!meta || !meta->voiceNames.contains(label)) {
            unnamed.emplace_back(label, embedding);
        }
    }
    for (const auto& [label, match] : MeetingVoiceID::match(unnamed, prints, voiceMatchSimilarity)) {
        recognised[label] = match.name;
        Log::write(formatString("meeting/voices: %@ recognized as «%@» (similarity %.2f)",
                                {label, match.name, match.similarity}));
    }
    // When nothing matched, the record is not touched and keeps any earlier matches.
    if (!recognised.empty()) {
        MeetingStore::updateMeta(folder,
                                 [&](MeetingStore::Meta& record) { record.recognisedVoices = recognised; });
    }
    return recognised;
}

void learnVoices(const Voices& voices, const std::optional<MeetingStore::Meta>& meta,
                 const MeetingStore::Folder& folder) {
    if (MeetingVoiceID::isEnabled() && meta) {
        // Learns from names stored in the metadata and not from this run's matches, so a wrong
        // match does not reinforce itself in the saved voice prints.
        for (const auto& [label, name] : meta->voiceNames) {
            if (const auto found = voices.embeddings.find(label); found != voices.embeddings.end()) {
                MeetingVoiceID::remember(name, found->second, folder.name());
            }
        }
    }
    if (!voices.seconds.empty()) {
        MeetingStore::updateMeta(folder, [&](MeetingStore::Meta& record) { record.voices = voices.seconds; });
    }
}

} // namespace

Result transcribe(const MeetingCapture::Session& session) {
    const double began = platform::Clock::active().uptime();
    // Paired with the end call at the bottom. Failed recognition goes through the branch below
    // instead of returning early, so it reaches that call too.
    ServerManager::shared().meetingRunBegan();
    const MeetingStore::Folder folder{session.folder()};
    Result result;
    auto words = roadWords(session);
    if (words.failed) {
        result.recognitionFailed = true;
    } else {
        const auto& own = words.mic.words;
        const auto& far = words.system.words;
        // Repeats the choice made when the lines are built, so the reported share fits the words
        // shown; with the setting off everything is kept and the share is 0.
        const std::size_t kept = dropBleedEnabled() ? echoRule(own, far).size() : own.size();
        std::string farLabel = Localization::string("meeting.speaker.them", "Собеседник");
        auto voices = roadVoices(session, folder, far, farLabel);
        // Read after the voice step, which writes to the same record.
        auto meta = MeetingStore::readMeta(folder);
        // The other person's name can stand for the whole far side only when its words carry no
        // separate voice labels.
        if (!voices.wordLabels && meta && meta->otherName) {
            farLabel = *meta->otherName;
        }
        const auto recognised = recogniseVoices(voices, meta, folder);
        // A copy, because learning below still looks voices up by their original labels. A stored
        // name comes first, then a matched one, and otherwise the label stays.
        std::optional<std::vector<std::string>> farNames = voices.wordLabels;
        if (farNames) {
            for (auto& label : *farNames) {
                if (meta && meta->voiceNames.contains(label)) {
                    label = meta->voiceNames.at(label);
                } else if (recognised.contains(label)) {
                    label = recognised.at(label);
                }
            }
        }
        learnVoices(voices, meta, folder);
        // Must surround the line building, which is where the corrector is used; the returned
        // value tells the release what this call took.
        const bool taken = MeetingPolish::prepare();
        result.lines =
            buildLines(own, far, Localization::string("meeting.speaker.me", "Я"), farLabel, farNames);
        MeetingPolish::release(taken);
        // With 200 own words and 170 kept this is 30 / 200 = 0.15. An empty own channel gives 0
        // instead of dividing by zero.
        result.echoShare =
            own.empty() ? 0 : static_cast<double>(own.size() - kept) / static_cast<double>(own.size());
        result.unreliableSeams = words.mic.unreliableSeams() + words.system.unreliableSeams();
        result.holes = words.mic.holes + words.system.holes;
        // The metadata is read once more so that the markdown sees the matched voices and speaking
        // times stored above.
        result.markdown = markdown({result.lines, session.started, session.micURL, session.systemURL,
                                    session.seconds, MeetingStore::readMeta(folder), result.echoShare,
                                    farNames, farLabel, result.unreliableSeams});
    }
    result.seconds = platform::Clock::active().uptime() - began;
    if (!result.recognitionFailed) {
        Log::write(
            formatString("meeting transcribed in %.0f s: %d utterances, %d words",
                         {result.seconds, static_cast<std::int64_t>(result.lines.size()),
                          static_cast<std::int64_t>(words.mic.words.size() + words.system.words.size())}));
    }
    // Posted to the main queue and not waited for, so the result may be returned before the
    // release has happened.
    platform::DispatchQueue::main().async([] { NativePilot::shared().releaseAfterMeeting(); });
    ServerManager::shared().meetingRunEnded();
    return result;
}

} // namespace marlet::MeetingTranscriber
