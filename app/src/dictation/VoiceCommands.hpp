#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// One spoken phrase bound to a shell command of the person's own.
struct VoiceCommand {
    std::string name;    // the phrase, lower-cased and trimmed
    std::string command; // the shell command, trimmed
    bool operator==(const VoiceCommand&) const = default;
};

// How one run of a command ended: what it printed (trimmed), a short failure message, or a success
// that printed nothing. A failure is one of a command that never ran when the shell did not start or
// found nothing to run (a POSIX shell's statuses 126 and 127).
struct VoiceCommandResult {
    enum class Kind { output, failed, silent };
    Kind kind = Kind::silent;
    std::string text;
    bool ran = true;

    static VoiceCommandResult output(std::string text) { return {Kind::output, std::move(text)}; }
    static VoiceCommandResult failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static VoiceCommandResult notRun(std::string message) { return {Kind::failed, std::move(message), false}; }
    static VoiceCommandResult silent() { return {}; }
    bool operator==(const VoiceCommandResult&) const = default;
};

// The person's voice commands: one binding per line of the setting, "phrase = shell command". A
// dictation that begins with a phrase and goes on runs the command in a login shell with the rest of
// the dictation only in its environment, never in its command text.
namespace VoiceCommands {

inline constexpr std::string_view key = "voiceCommands";
inline constexpr std::string_view example = "# имя = что выполнить\n"
                                            "# дневник = echo \"$MARLET_TRANSCRIPT\" >> ~/дневник.md\n"
                                            "# посчитай = echo \"$MARLET_TRANSCRIPT\" | bc";
inline constexpr std::string_view transcriptVariable = "MARLET_TRANSCRIPT";
inline constexpr std::string_view formerTranscriptVariable = "VELTANE_TRANSCRIPT";
inline constexpr double timeout = 10;
// After the time-out's polite request, what is left of the command is killed this much later.
inline constexpr double killGrace = 2;
// Once the shell has exited, what it left in the pipes is read for at most this long.
inline constexpr double drainSeconds = 0.2;
inline constexpr std::size_t outputLimit = 1 << 20;
inline constexpr std::size_t errorLimit = 64 << 10;
inline constexpr std::size_t messageCharacters = 200;
// What a POSIX shell exits with when what it was to run cannot be executed, or is not found.
inline constexpr int cannotExecuteStatus = 126;
inline constexpr int notFoundStatus = 127;

struct Match {
    VoiceCommand command;
    std::string argument;
    bool operator==(const Match&) const = default;
};

using Completion = std::function<void(VoiceCommandResult result)>;
// Runs a command with the argument and calls the completion on the main thread.
using Runner =
    std::function<void(const std::string& command, const std::string& argument, Completion completion)>;

std::optional<std::string> storedText();
void setStoredText(const std::string& text);
// Longest phrases first; comments, lines without "=", empty sides and repeated phrases left out.
std::vector<VoiceCommand> parse(std::string_view text);
// The first command whose phrase begins the text and is followed by a space or , : . - with an
// argument after it; the walk stops at a phrase that ends the text.
std::optional<Match> match(std::string_view text, const std::vector<VoiceCommand>& commands);
std::optional<Match> matchStored(std::string_view text);
// On a background queue: "<login shell> -lc <command>" (SystemPrograms::loginShell: the person's shell
// where the system lists it, "/bin/sh" otherwise) with the argument in both transcript variables. A
// command still running after `timeout` is stopped; output past the limits fails as "output too
// large"; bytes that are not UTF-8 are read as U+FFFD.
void run(const std::string& command, const std::string& argument, Completion completion);

} // namespace VoiceCommands
} // namespace marlet
