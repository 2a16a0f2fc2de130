#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the diagnostic report shares with the code around it: its records, its limits, the reading
// of a log's end, the filters every name and value passes, and the fitting of a finished report into
// a byte budget. Byte limits count UTF-8, and every cut falls between characters.
namespace marlet::FeedbackDiagnosticReport {

struct Field {
    std::string key;
    std::string value;
    bool operator==(const Field&) const = default;
};

// One line of the report.
struct Section {
    std::string name;
    std::vector<Field> fields;
    bool operator==(const Section&) const = default;
};

struct State {
    std::vector<Section> sections;
    bool logUserText = false; // the log may hold the person's dictated words
    bool operator==(const State&) const = default;
};

struct LogTail {
    enum class Kind {
        lines,           // the raw lines, oldest first
        omittedUserText, // left out: the log may hold the person's words
        unavailable,     // the log cannot be read
    };
    Kind kind = Kind::unavailable;
    std::vector<std::string> lines; // of `lines`
    bool operator==(const LogTail&) const = default;
};

// A fixed setting of the build: whether a report ever goes with feedback. Nothing at run time turns
// it on.
inline constexpr bool isSentWithFeedback = false;
inline constexpr int formatVersion = 1;
inline constexpr std::size_t maxLogLines = 300;
inline constexpr std::size_t maxLogReadBytes = 512 * 1024;
inline constexpr std::size_t maxBytes = 40960;
// The lines written when the person switches dictated-text logging off, matched anywhere in a line:
// the settings' English one and its Russian form.
inline constexpr std::array<std::string_view, 2> userTextOffMarkers = {
    "log: recognized text no longer written", "лог: распознанный текст больше не пишется"};

// The newest `maxLines` lines of the last `maxBytes` bytes of a log, none when it cannot be read.
// A line cut by the byte limit goes, and so does everything up to the last switch-off marker: what
// was logged while dictated text was written never reaches a report.
std::optional<std::vector<std::string>> readLogTail(const std::filesystem::path& path, std::size_t maxLines,
                                                    std::size_t maxBytes);
// A finished report within `budget`: the oldest log lines go first, the part before the log is only
// cut when nothing else is left to drop.
std::string trimmed(std::string_view report, std::size_t budget);
// The longest run of whole characters from the start that fits `budget`.
std::string capped(std::string_view text, std::size_t budget);
// Section names and keys: lower-case ASCII letters, digits and underscores only; "field" when
// nothing is left.
std::string cleanName(std::string_view name);
// Field values: "-" when empty, "<redacted>" as a whole when anything is outside the report's
// alphabet (spaces and every non-ASCII letter among it), else the first 120 characters.
std::string cleanValue(std::string_view value);
std::string_view onOff(bool on);

} // namespace marlet::FeedbackDiagnosticReport
