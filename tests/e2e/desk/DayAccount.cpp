#include "tests/e2e/desk/DayAccount.hpp"

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing::DayAccount {
namespace {

constexpr std::string_view beforeTheQuit = " before the quit";
constexpr std::string_view afterTheRelaunch = " after the relaunch";
constexpr std::string_view listSeparator = " | ";
constexpr std::string_view indent = "    ";

// Characters as a person counts them on a line: UTF-8 lead bytes.
std::size_t columns(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + separator.size();
    }
}

// `head` and `text` on one line when it fits; otherwise `head` and as many words as fit, the rest
// on lines of their own under it.
void wrapped(std::ostream& out, std::string_view head, std::string_view text, std::size_t width) {
    std::string line(head);
    bool first = true;
    for (const std::string_view word : split(text, " ")) {
        const bool fits = columns(line) + 1 + columns(word) <= width;
        if (!first && !fits) {
            out << line << '\n';
            line = std::string(indent) + std::string(word);
        } else {
            line += (first ? "" : " ") + std::string(word);
        }
        first = false;
    }
    out << line << '\n';
}

// A landed text in quotes after its name, with `then` after it: on one line when it fits; a list an
// item a line under its name; any other text at its words.
void landedLine(std::ostream& out, std::string_view what, const std::string& text, std::string_view then,
                std::size_t width) {
    const std::string head = "  " + std::string(what) + ": ";
    const std::string whole = "\"" + text + "\"" + std::string(then);
    if (columns(head) + columns(whole) <= width) {
        out << head << whole << '\n';
        return;
    }
    if (text.find(listSeparator) == std::string::npos) {
        wrapped(out, head + "\"", text + "\"" + std::string(then), width);
        return;
    }
    out << "  " << what << ", " << split(text, listSeparator).size() << " items:\n";
    for (const std::string_view item : split(text, listSeparator)) {
        wrapped(out, std::string(indent) + "| ", item, width);
    }
    if (!then.empty()) {
        out << indent << then.substr(then.find_first_not_of(", ")) << '\n';
    }
}

const DayPart::Line* landedAs(const DayPart& part, const std::string& what) {
    for (const DayPart::Line& line : part.lines) {
        if (line.what == what) {
            return &line;
        }
    }
    return nullptr;
}

} // namespace

void tell(std::ostream& out, const DayPart& part, std::size_t width) {
    out << "=== " << part.name << '\n';
    for (const DayPart::Line& line : part.lines) {
        if (line.what.empty()) {
            // The program's own sentence, whole on its line.
            out << "  did: " << line.text << '\n';
            continue;
        }
        // A store read back as it was is told once, on its line before the quit.
        if (line.what.ends_with(afterTheRelaunch)) {
            const std::string store = line.what.substr(0, line.what.size() - afterTheRelaunch.size());
            const DayPart::Line* before = landedAs(part, store + std::string(beforeTheQuit));
            if (before && before->text == line.text) {
                continue;
            }
        } else if (line.what.ends_with(beforeTheQuit)) {
            const std::string store = line.what.substr(0, line.what.size() - beforeTheQuit.size());
            const DayPart::Line* after = landedAs(part, store + std::string(afterTheRelaunch));
            if (after && after->text == line.text) {
                landedLine(out, store, line.text, ", the same after the relaunch", width);
                continue;
            }
        }
        landedLine(out, line.what, line.text, "", width);
    }
    for (const auto& picture : part.pictures) {
        // Named as from the folder the run began in, as the person typed the command there.
        out << "  drawn: " << std::filesystem::proximate(picture).string() << '\n';
    }
    for (const auto& line : part.warnings) {
        out << "  log warning: " << line << '\n';
    }
    for (const auto& line : part.problems) {
        out << "  PROBLEM: " << line << '\n';
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", part.wallSeconds);
    out << "  took " << seconds << " s\n";
}

} // namespace marlet::testing::DayAccount
