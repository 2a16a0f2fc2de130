#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingTranscript {

// The mark before a short interjection of another speaker attached to a turn.
inline constexpr std::string_view interjectionMark = "↳";
// A turn of at most this many words is folded into the line before it.
inline constexpr std::size_t chipWords = 2;

// One spoken turn: "**<stamp> <speaker>:** <text>" and its continuation lines.
struct Turn {
    std::string stamp;
    std::string speaker;
    std::string text;

    // Words before the first interjection mark.
    std::size_t wordCount() const;
    bool hasInterjection() const { return text.find(interjectionMark) != std::string::npos; }
    // A line already trimmed of spaces and tabs; none when it is not a turn line.
    static std::optional<Turn> parse(std::string_view line);
    bool operator==(const Turn& other) const;
};

struct Document {
    std::vector<std::string> notes; // "> " lines before the first turn, without the mark
    std::vector<Turn> turns;
    std::string tail; // after the "---" line, trimmed
    bool operator==(const Document& other) const;
};

// A display line: a turn with the short replies folded into it.
struct Line {
    Turn turn;
    std::vector<Turn> chips;
    bool operator==(const Line&) const = default;
};

// Consecutive lines of one speaker.
struct Group {
    std::string speaker;
    std::vector<Line> lines;
    bool operator==(const Group&) const = default;
};

// The text without its leading heading, date and blank lines.
std::string stripTitle(std::string_view text);
// The empty document when a line before the first turn is neither a note nor a turn.
Document parse(std::string_view text);
std::vector<Group> groups(const std::vector<Turn>& turns, bool foldShort);

} // namespace marlet::MeetingTranscript
