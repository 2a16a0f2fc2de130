/*
 * Turns transcript text into notes, turns and a tail, then arranges the turns into display groups.
 * A text that may open with a heading has to pass through stripTitle before parse, because parse
 * gives up on a line before the first turn that is neither note nor turn. parse hands each trimmed
 * line to Turn::parse and decides from what it has collected so far whether another line is a
 * note, a continuation or the start of the tail. groups works on the finished turns and uses their
 * word counts to fold short replies.
 */
#include "meetings/views/MeetingTranscript.hpp"

#include "platform/foundation/Text.hpp"

#include <unicode/uchar.h>

namespace marlet::MeetingTranscript {

using platform::Text;

namespace {

// The views point into `text`, which has to outlive them. Empty text gives one empty line, and a
// final newline gives an empty last line.
std::vector<std::string_view> transcriptLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        auto end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// The Unicode space separators include the no-break space, so it is trimmed like a plain one.
bool isSpaceOrTab(char32_t c) {
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// Works on code points, so the cut cannot fall inside a multi-byte character.
std::string trimmedLine(std::string_view text) {
    auto points = Text::codePoints(text);
    std::size_t first = 0;
    std::size_t last = points.size();
    while (first < last && isSpaceOrTab(points[first])) {
        ++first;
    }
    while (last > first && isSpaceOrTab(points[last - 1])) {
        --last;
    }
    return Text::toUtf8(std::u32string_view(points.data() + first, last - first));
}

// Expects a trimmed line. The length test keeps a bare "__" from counting as an underscored date
// line.
bool isTitleLine(const std::string& line) {
    return line.empty() || line.starts_with("# ") ||
           (Text::codePoints(line).size() > 2 && line.starts_with("_") && line.ends_with("_"));
}

// One or two number characters: "5" and "05" pass, "" and "123" do not.
bool isStampPiece(std::string_view piece) {
    auto points = Text::codePoints(piece);
    if (points.empty() || points.size() > 2) {
        return false;
    }
    for (char32_t c : points) {
        if (!Text::isNumber(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Counts the steps from whitespace to anything else, so a dash standing alone is a word: "да —
// нет" has three.
std::size_t Turn::wordCount() const {
    std::string_view said = text;
    if (auto mark = said.find(interjectionMark); mark != std::string_view::npos) {
        said = said.substr(0, mark);
    }
    std::size_t words = 0;
    bool inWord = false;
    for (char32_t c : Text::codePoints(said)) {
        bool space = Text::isWhitespace(c);
        words += !space && !inWord ? 1 : 0;
        inWord = !space;
    }
    return words;
}

std::optional<Turn> Turn::parse(std::string_view line) {
    if (!line.starts_with("**")) {
        return std::nullopt;
    }
    // The first ":**" closes the label, so a later one stays in the text.
    auto close = line.find(":**");
    if (close == std::string_view::npos || close < 2) {
        return std::nullopt;
    }
    std::string_view label = line.substr(2, close - 2);
    // Only the first space divides the label, which lets a speaker's name contain spaces: "00:04
    // Собеседник 1" gives "00:04" and "Собеседник 1".
    auto space = label.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view stamp = label.substr(0, space);
    std::string speaker = trimmedLine(label.substr(space + 1));
    if (speaker.empty()) {
        return std::nullopt;
    }
    std::size_t pieces = 0;
    std::size_t start = 0;
    while (true) {
        auto colon = stamp.find(':', start);
        ++pieces;
        if (!isStampPiece(stamp.substr(start, colon == std::string_view::npos ? std::string_view::npos
                                                                              : colon - start))) {
            return std::nullopt;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    // "00:04" has two pieces and "1:02:05" has three; a lone number is no stamp.
    if (pieces < 2 || pieces > 3) {
        return std::nullopt;
    }
    return Turn{std::string(stamp), std::move(speaker), trimmedLine(line.substr(close + 3))};
}

// Canonical equality treats a letter with a combining mark and its precomposed form as the same
// text.
bool Turn::operator==(const Turn& other) const {
    return Text::canonicallyEqual(stamp, other.stamp) && Text::canonicallyEqual(speaker, other.speaker) &&
           Text::canonicallyEqual(text, other.text);
}

bool Document::operator==(const Document& other) const {
    if (notes.size() != other.notes.size() || !Text::canonicallyEqual(tail, other.tail)) {
        return false;
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!Text::canonicallyEqual(notes[i], other.notes[i])) {
            return false;
        }
    }
    return turns == other.turns;
}

// Stops at the first line that is not a title line; from there on lines are kept untrimmed, later
// headings included.
std::string stripTitle(std::string_view text) {
    auto lines = transcriptLines(text);
    std::size_t first = 0;
    while (first < lines.size() && isTitleLine(trimmedLine(lines[first]))) {
        ++first;
    }
    std::string result;
    for (std::size_t i = first; i < lines.size(); ++i) {
        result += (i == first ? "" : "\n");
        result += lines[i];
    }
    return result;
}

Document parse(std::string_view text) {
    Document document;
    std::vector<std::string_view> tailLines;
    bool inTail = false;
    for (std::string_view raw : transcriptLines(text)) {
        // Once the tail has begun nothing is interpreted, so a turn line or a second "---" there
        // stays plain tail text.
        if (inTail) {
            tailLines.push_back(raw);
            continue;
        }
        std::string line = trimmedLine(raw);
        if (line.empty()) {
            continue;
        }
        if (auto turn = Turn::parse(line)) {
            document.turns.push_back(std::move(*turn));
        } else if (document.turns.empty()) {
            // Returning here also drops the notes collected so far, so a caller gets a whole
            // transcript or an empty document. A "---" before the first turn ends up here too.
            if (!line.starts_with("> ")) {
                return {};
            }
            document.notes.push_back(line.substr(2));
        } else if (line == "---") {
            inTail = true;
        } else {
            // After the first turn, a line that is neither a turn nor "---" continues the last
            // turn, even one that starts with "> ".
            document.turns.back().text += "\n" + line;
        }
    }
    std::string tail;
    for (std::size_t i = 0; i < tailLines.size(); ++i) {
        tail += (i == 0 ? "" : "\n");
        tail += tailLines[i];
    }
    document.tail = std::string(Text::trimmed(tail));
    return document;
}

std::vector<Group> groups(const std::vector<Turn>& turns, bool foldShort) {
    std::vector<Line> lines;
    for (const auto& turn : turns) {
        // The first turn has no line to join and stays a line however short. A turn with an
        // interjection also stays, since wordCount leaves the interjection out.
        if (foldShort && !lines.empty() && !turn.hasInterjection() && turn.wordCount() <= chipWords) {
            lines.back().chips.push_back(turn);
        } else {
            lines.push_back(Line{turn, {}});
        }
    }
    std::vector<Group> result;
    for (auto& line : lines) {
        // Chips do not break a group: when "Ага" is folded between two lines of one speaker, those
        // lines become neighbours and share a group.
        if (!result.empty() && result.back().speaker == line.turn.speaker) {
            result.back().lines.push_back(std::move(line));
        } else {
            // Braced initialisers are evaluated left to right, so the speaker is copied before the
            // line is moved from.
            result.push_back(Group{line.turn.speaker, {std::move(line)}});
        }
    }
    return result;
}

} // namespace marlet::MeetingTranscript
