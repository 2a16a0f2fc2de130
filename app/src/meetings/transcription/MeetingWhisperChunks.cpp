/*
 * Turns one stretch of a saved recording into recognised words through the local Whisper server.
 * On a utility queue the stretch is read and checked against its hash, then wrapped as a WAV and
 * handed to the sender, whose answer becomes an outcome delivered on the main queue. A failed step
 * ends in a failed outcome with its own reason string, while text that matches a known Whisper
 * artifact becomes a success without words. The default sender can raise the server and repeat a
 * refused request once.
 */
#include "meetings/transcription/MeetingWhisperChunks.hpp"

#include "common/Log.hpp"
#include "dictation/RecognitionTransport.hpp"
#include "meetings/transcription/MeetingReadPCM.hpp"
#include "meetings/transcription/MeetingWhisperForm.hpp"
#include "meetings/windows/MeetingStitch.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/WhisperCaptionArtifact.hpp"
#include "recognition/WhisperEndpoint.hpp"
#include "recognition/WhisperSubtitleCredit.hpp"
#include "recognition/WhisperText.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::MeetingWhisperChunks {
namespace {

using platform::Text;

constexpr std::size_t chunkCreditMaximumWords = 10;
constexpr std::size_t chunkLoopMinimumWords = 12;

constexpr std::u32string_view chunkEdgePunctuation = U".!…,:;-—\"«»“”' ";
constexpr std::string_view chunkCreditFragments[] = {"amara.org", "im auftrag des zdf",
                                                     "untertitelung des zdf"};

// Blocking work, such as file reads, hashing and the wait for the server, goes here and not on the
// caller's thread.
platform::DispatchQueue& chunkQueue() {
    return platform::DispatchQueue::global(platform::QualityOfService::utility);
}

// Lower-cased, with the edge punctuation and whitespace trimmed.
std::string chunkNormalized(std::string_view trimmed) {
    const auto points = Text::codePoints(Text::lowercased(trimmed));
    const auto trims = [](char32_t c) { return Text::isWhitespace(c) || chunkEdgePunctuation.contains(c); };
    // The backward search stops at `first`, so text made only of punctuation gives an empty string
    // and not a crossed range. "«Субтитры.»" comes out as "субтитры".
    auto first = std::ranges::find_if_not(points, trims);
    auto last = std::find_if_not(points.rbegin(), std::make_reverse_iterator(first), trims).base();
    return Text::toUtf8(std::u32string(first, last));
}

// The nearest sample index at 16 kHz: 1.50004 s is 24000.64 samples and gives 24001. A negative
// time is clamped to 0.
std::int64_t chunkSample(double seconds) {
    return std::max<std::int64_t>(0, std::llround(seconds * 16000));
}

bool chunkConnectionFailed(const std::optional<std::string>& data,
                           const std::optional<platform::Http::Error>& error) {
    // Both conditions must hold: an answer with a body, or an error of another kind, goes to the
    // caller without a resend.
    return !data && isServerGoneError(error);
}

} // namespace

bool enabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

bool available() {
    return ServerManager::shared().anyDownloadedModel().has_value();
}

const MeetingLiveCutter::Settings& settings() {
    // Built once on first use and shared by later calls; only the maximum is changed from the
    // cutter's defaults.
    static const MeetingLiveCutter::Settings chunks = [] {
        MeetingLiveCutter::Settings made;
        made.maximum = 30.0;
        return made;
    }();
    return chunks;
}

void send(std::string wav, WhisperRequest::Fields fields, std::function<void()> started, Answer completion,
          bool retry) {
    const std::string boundary = WhisperRequest::boundary(MeetingTranscriber::boundaryPrefix);
    platform::Http::Request request;
    request.method = "POST";
    request.url = localWhisperInferenceURL();
    request.timeout = requestTimeout;
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
    request.body = WhisperRequest::multipartBody(boundary, MeetingTranscriber::windowFileName, wav, fields);
    // The multipart body is already built at this point, so `wav` and `fields` can move into the
    // callback, which keeps them for a possible resend.
    RecognitionTransport::send(
        std::move(request), RecognitionTransport::Priority::background, std::move(started), {},
        [wav = std::move(wav), fields = std::move(fields), completion = std::move(completion),
         retry](RecognitionTransport::Result result) mutable {
            // `retry` is what ends the recursion: the resend passes true, so a second refusal
            // falls through to the completion as an ordinary error.
            if (!retry && chunkConnectionFailed(result.body, result.error)) {
                // The wait below can block for up to `raiseWaitSeconds`, so it leaves the
                // transport's callback for the utility queue. The completion moves along and is
                // called only by the resend.
                chunkQueue().async([wav = std::move(wav), fields = std::move(fields),
                                    completion = std::move(completion)]() mutable {
                    Log::write(
                        "meeting whisper: the sidecar did not answer on a chunk - raising it and resending");
                    ServerManager::shared().ensureRunning();
                    ServerManager::shared().waitUntilAnswering(raiseWaitSeconds);
                    send(
                        std::move(wav), std::move(fields), [] {}, std::move(completion), true);
                });
                return;
            }
            // The body of such an answer is dropped, so an error page is never parsed as a
            // transcript; `outcome` then has neither data nor an error to go by.
            if (result.response && result.response->status != 200) {
                completion(std::nullopt, std::nullopt, std::nullopt);
                return;
            }
            completion(std::move(result.body), std::move(result.response), std::move(result.error));
        });
}

MeetingLive::Decode decoder(const std::optional<std::string>& language, bool strict, Send sender) {
    // The fields are fixed here and reused for each stretch. A decoder made without a language
    // therefore keeps the forced choice that held when it was created, even if the setting changes
    // later.
    auto fields = MeetingTranscriber::formFields(strict, language);
    return [fields = std::move(fields), sender = std::move(sender)](
               const std::string& path, std::int64_t offset, std::int64_t bytes, const std::string& sha256,
               std::function<void()> started, MeetingLive::Done done) {
        transcribe(path, offset, bytes, sha256, std::move(started), std::move(done), fields, sender);
    };
}

void transcribe(const std::string& path, std::int64_t offset, std::int64_t bytes, const std::string& sha256,
                std::function<void()> started, MeetingLive::Done completion,
                const WhisperRequest::Fields& fields, const Send& sender) {
    // Captured by copy because the parameters are references and the job may run after the caller
    // has returned.
    chunkQueue().async([=]() {
        // Each exit below goes through this, so the completion runs on the main queue for early
        // failures as well as for answers.
        const auto deliver = [completion](NativePilotStretchOutcome result) {
            platform::DispatchQueue::main().async(
                [completion, result = std::move(result)] { completion(result); });
        };
        const auto pcm = readStretch(path, offset, bytes);
        if (!pcm) {
            deliver(NativePilotStretchOutcome::failed("stretch-not-read"));
            return;
        }
        // A different hash means these bytes are not the audio the caller described, and words
        // recognised from them would be credited to the wrong stretch. Checking before the send
        // also spares the server a useless request.
        if (platform::Crypto::sha256Hex(*pcm) != sha256) {
            deliver(NativePilotStretchOutcome::failed("stretch-audio-mismatch"));
            return;
        }
        sender(
            MeetingTranscriber::wavData(*pcm), fields,
            [started] { platform::DispatchQueue::main().async(started); },
            [deliver](std::optional<std::string> data, std::optional<platform::Http::Response>,
                      std::optional<platform::Http::Error> error) { deliver(outcome(data, error)); },
            false);
    });
}

std::optional<std::string> readStretch(const std::string& path, std::int64_t offset, std::int64_t bytes) {
    if (offset < 0 || bytes <= 0) {
        return std::nullopt;
    }
    auto data = MeetingTranscriber::readPCMBytes(path, offset, bytes);
    // A short read, as from a file that ends early, counts as a failure, so a partial stretch is
    // neither hashed nor sent.
    if (!data || static_cast<std::int64_t>(data->size()) != bytes) {
        return std::nullopt;
    }
    return data;
}

NativePilotStretchOutcome outcome(const std::optional<std::string>& data,
                                  const std::optional<platform::Http::Error>& error) {
    // Without a body the reason depends on the error: a server that is gone is told apart from
    // other errors, and no error at all means there was simply no answer.
    if (!data) {
        if (isServerGoneError(error)) {
            return NativePilotStretchOutcome::failed("whisper-gone");
        }
        return NativePilotStretchOutcome::failed(error ? "whisper-error" : "whisper-no-answer");
    }
    const auto answer = platform::parseJson(*data);
    // An object that carries "error" is refused even if it has segments too; a null pointer here
    // stands for every shape that cannot be used.
    const auto* segments = answer && answer->is_object() && !answer->contains("error")
                               ? platform::jsonArray(*answer, "segments")
                               : nullptr;
    // An empty segments list passes, since `all_of` holds for no elements, so it is not reported
    // as a bad answer. One segment that is not an object rejects the whole answer.
    if (!segments ||
        !std::ranges::all_of(*segments, [](const auto& segment) { return segment.is_object(); })) {
        return NativePilotStretchOutcome::failed("whisper-bad-answer");
    }
    const auto words = MeetingStitch::wordsFromAnswer(*data, 0);
    std::vector<std::string> texts;
    for (const auto& word : words) {
        texts.push_back(word.text);
    }
    NativePilotStretchOutcome::Decoded decoded{Text::joined(texts, " "), {}};
    // The test sees the text of the whole chunk, so either all of its words are dropped or none
    // are.
    if (isKnownArtifact(decoded.text)) {
        Log::write("meeting whisper: a chunk of " + std::to_string(words.size()) +
                   " words was a known Whisper artifact (subtitle credit or a loop) - dropped");
        // A success without words and not a failure: the server did answer, there was just nothing
        // worth keeping.
        return {NativePilotStretchOutcome::Decoded{}};
    }
    for (const auto& word : words) {
        decoded.words.push_back({word.text, chunkSample(word.start), chunkSample(word.end)});
    }
    return {std::move(decoded)};
}

bool isKnownArtifact(std::string_view text) {
    const std::string_view trimmed = Text::trimmed(text);
    // Empty text is no artifact, as there is nothing to drop. Text such as "..." is one, because
    // it is not empty here but normalises to nothing below.
    if (trimmed.empty()) {
        return false;
    }
    const std::string normalized = chunkNormalized(trimmed);
    // The whole normalised chunk must equal a phrase: "Thanks for watching!" matches, while
    // "thanks for watching the demo" does not match the set and goes on to the later tests.
    if (normalized.empty() || artifactPhrases().contains(normalized)) {
        return true;
    }
    const std::size_t words = WhisperSubtitleCredit::wordCount(trimmed);
    if (WhisperSubtitleCredit::isSubtitleCredit(trimmed)) {
        return true;
    }
    // Fragments are searched for anywhere in the text, so the word limit protects real speech: a
    // chunk of 11 words that mentions one of them is not dropped by this test. The search uses the
    // normalised text because the fragments are lower-case.
    if (words <= chunkCreditMaximumWords &&
        std::ranges::any_of(chunkCreditFragments,
                            [&](std::string_view fragment) { return normalized.contains(fragment); })) {
        return true;
    }
    if (WhisperCaptionArtifact::kind(trimmed)) {
        return true;
    }
    // Short repetition is normal in speech, so a three-word "no no no" is not judged as a loop;
    // the check starts at 12 words.
    return words >= chunkLoopMinimumWords && looksLikeRepetitionLoop(trimmed);
}

// Entries must be written as `chunkNormalized` leaves them, lower-case and without edge
// punctuation, or they can never match. The note sign is not among the trimmed characters, so a
// lone "♪" reaches the lookup intact.
const std::set<std::string>& artifactPhrases() {
    static const std::set<std::string> phrases = {"субтитры",
                                                  "продолжение следует",
                                                  "спасибо за просмотр",
                                                  "thanks for watching",
                                                  "thank you for watching",
                                                  "♪"};
    return phrases;
}

} // namespace marlet::MeetingWhisperChunks
