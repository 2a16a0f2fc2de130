#pragma once

#include "ai/AIErrors.hpp"
#include "common/InterfaceText.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marlet::MeetingStore {
struct Meta;
}

// Notes and summaries of a stored meeting, written by a cloud model from its transcript.
namespace marlet::MeetingNotes {

enum class Kind { notes, summary };

std::string_view rawValue(Kind kind);
std::optional<Kind> kind(std::string_view rawValue);
std::string_view fileName(Kind kind);
// The headline word of the kind's file.
std::string title(Kind kind);

inline constexpr std::string_view operationPath = "v1/operations/meeting-notes";
inline constexpr double timeLimit = 200;
inline constexpr std::string_view serverName = "Marlet";
inline constexpr std::string_view cloudSettingKey = "meetingNotesCloud";
inline constexpr std::string_view sendArgument = "--meeting-notes-send";

struct Failure {
    enum class Kind { notReady, noTranscript, emptyAnswer, cloudOff };
    Kind kind = Kind::noTranscript;
    InterfaceText reason{}; // of `notReady`: the route's

    static Failure notReady(InterfaceText reason) { return {Kind::notReady, std::move(reason)}; }
    static Failure noTranscript() { return {Kind::noTranscript, {}}; }
    static Failure emptyAnswer() { return {Kind::emptyAnswer, {}}; }
    static Failure cloudOff() { return {Kind::cloudOff, {}}; }
    bool operator==(const Failure&) const = default;
    InterfaceText text() const;
};

// What a send can end with: its own failures, those of consent and the routes, and a failed write.
using Error = std::variant<Failure, AIError, platform::FileError>;
// What the person reads of it.
InterfaceText errorText(const Error& error);
// What the log says of it: a failed write in the log's own words.
std::string logText(const Error& error);

// What would leave the Mac: the transcript exactly as stored and the meeting's context object.
struct Draft {
    Kind kind = Kind::notes;
    std::string transcript;
    platform::Json context;
};

// Whether a meeting's transcript may go to the cloud for notes: never while everything-local is on,
// otherwise with the person's setting on. However the sending was started.
bool cloudAllowed();
bool cloudSetting();
void setCloudSetting(bool allowed);

// Told once the transcript is about to leave: its characters and where it goes ("the person's
// ChatGPT" or "the Marlet server"), the route consent settled on.
using Sending = std::function<void(std::size_t characters, std::string_view destination)>;

// Sends the draft of the folder's transcript and writes the answer into its notes or summary file,
// recording it in meta.json; the file written. Nothing leaves without `cloudAllowed` and the
// recipient's consent. Blocks until the answer came or failed: not on the main thread.
std::expected<std::filesystem::path, Error> send(const MeetingStore::Folder& folder, Kind kind,
                                                 const Sending& sending = {});

// The gateway's address of the operation; none without a configured backend.
std::optional<std::string> endpointURL();
bool wasOffered(const MeetingStore::Folder& folder);
std::string header(const MeetingStore::Folder& folder, Kind kind, std::string_view shortServiceName);
// The line of corrected terms a notes text may carry, without its marker: zero or one texts.
std::vector<std::string> correctedTerms(std::string_view notesText);
// The four keys of the request.
platform::Json requestBody(const Draft& draft);

// Drafts.
std::expected<Draft, Failure> readDraft(const MeetingStore::Folder& folder, Kind kind);
inline std::expected<Draft, Failure> makeDraft(const MeetingStore::Folder& folder, Kind kind) {
    return readDraft(folder, kind);
}
Draft context(std::string transcript, const MeetingStore::Meta* meta, Kind kind,
              std::string_view vocabularyText);
std::vector<std::string> vocabularyTerms(std::string_view vocabularyText);
// Pretty-printed with sorted keys; empty when it cannot be written.
std::string contextJSON(const platform::Json& context);
// Characters of the transcript and the context's JSON, as the person would count them.
std::size_t characterCount(const Draft& draft);
std::string previewText(const Draft& draft);

} // namespace marlet::MeetingNotes
