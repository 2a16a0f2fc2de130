/*
 * Turns release notes into a few short plain lines. plainText drops comments, rewrites HTML into
 * the same "- " and "# " markers that Markdown uses, then sorts the lines into bullets and
 * paragraphs, so one loop serves both formats. displayLines builds on it and limits the number of
 * lines and the length of each. Text is measured in graphemes for shortening and in code points
 * for trimming, so a multi-byte character is not split.
 */
#include "models/UpdateNotes.hpp"

#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::UpdateNotes {
namespace {

using platform::Regex;
using platform::Text;

std::string replacingAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
    auto regex = Regex::compile(pattern);
    // A pattern that does not compile, or a replacement that fails, leaves the text as it was.
    return regex ? regex->replacingAll(text, replacement).value_or(std::string(text)) : std::string(text);
}

std::string replacingLiteral(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement containing the searched text
    // is not replaced again. The searched text must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Blanks, tabs and other space separators; line breaks are not trimmed here.
bool isBlank(char32_t c) {
    return c == '\t' ||
           (Text::generalCategory(c) == platform::GeneralCategory::separator && c != 0x2028 && c != 0x2029);
}

template <class It> std::string utf8(It first, It last) {
    std::string out;
    for (; first != last; ++first) {
        out += Text::fromCodePoint(*first);
    }
    return out;
}

std::string trimmed(std::string_view text, bool (*trim)(char32_t)) {
    auto points = Text::codePoints(text);
    auto first = std::ranges::find_if_not(points, trim);
    // The base of the reverse iterator is one past the last kept point. When everything is
    // trimmed, first is the end and last the beginning, which the test below catches.
    auto last = std::find_if_not(points.rbegin(), points.rend(), trim).base();
    if (first >= last) {
        return {};
    }
    return utf8(first, last);
}

std::vector<std::string> lines(std::string_view text) {
    // Starts with one empty line, so empty text gives one line. A CR LF pair counts as two breaks
    // and gives an extra empty line, which plainText skips.
    std::vector<std::string> result(1);
    for (char32_t c : Text::codePoints(text)) {
        bool lineEnd =
            c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (lineEnd) {
            result.emplace_back();
        } else {
            result.back() += Text::fromCodePoint(c);
        }
    }
    return result;
}

} // namespace

std::string stripHTML(std::string_view text) {
    // List items and headings must become markers before the general tag removal below, which
    // would otherwise erase them.
    std::string out = replacingAll(text, "(?i)<li[^>]*>", "\n- ");
    out = replacingAll(out, "(?i)<h[1-6][^>]*>", "\n# ");
    out = replacingAll(out, "(?i)<br\\s*/?>|</p>|</h[1-6]>|</li>", "\n");
    out = replacingAll(out, "<[^>]+>", "");
    // Entities are decoded after the tags are gone, so "&lt;b&gt;" stays as the visible text "<b>"
    // and is not removed as a tag.
    for (auto [entity, plain] : {std::pair<std::string_view, std::string_view>{"&amp;", "&"},
                                 {"&lt;", "<"},
                                 {"&gt;", ">"},
                                 {"&quot;", "\""},
                                 {"&#39;", "'"},
                                 {"&nbsp;", " "}}) {
        out = replacingLiteral(std::move(out), entity, plain);
    }
    return out;
}

std::string stripMarkdownLinks(std::string_view text) {
    // Keeps the label and drops the target: "[the guide](address)" becomes "the guide".
    std::string out = replacingAll(text, "\\[([^\\]]*)\\]\\([^)]*\\)", "$1");
    for (std::string_view mark : {"**", "__", "`"}) {
        out = replacingLiteral(std::move(out), mark, "");
    }
    return trimmed(out, isBlank);
}

std::vector<std::string> plainText(std::string_view text, const std::optional<std::string>& format) {
    // Comments go first, since the "<" of one in Markdown text would make the guess below choose
    // HTML.
    std::string source = replacingAll(text, "<!--[\\s\\S]*?-->", "");
    // A given format decides; without one, any "<" in the text means HTML.
    bool html = format ? Text::lowercased(*format) == "html" : source.find('<') != std::string::npos;
    if (html) {
        source = stripHTML(source);
    }
    std::vector<std::string> bullets;
    std::vector<std::string> paragraphs;
    for (const std::string& raw : lines(source)) {
        std::string line = trimmed(raw, isBlank);
        if (line.starts_with("#")) {
            // Headings before any content are skipped, and the first one after content ends the
            // reading. "# 2.0", "- A", "# 1.9", "- B" gives only "A".
            if (!bullets.empty() || !paragraphs.empty()) {
                break;
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        if (line.starts_with("- ") || line.starts_with("* ") || line.starts_with("• ")) {
            // substr counts bytes: the round bullet takes three in UTF-8 and its space one,
            // against two for the other markers.
            std::size_t marker = line.starts_with("• ") ? std::string_view("• ").size() : 2;
            bullets.push_back(stripMarkdownLinks(line.substr(marker)));
        } else if (bullets.empty()) {
            // Paragraphs count only until the first bullet, and are dropped altogether below once
            // there is one.
            paragraphs.push_back(stripMarkdownLinks(line));
        }
    }
    std::vector<std::string> result = bullets.empty() ? paragraphs : bullets;
    // A line made only of marks, such as "**", is empty after stripping.
    std::erase(result, std::string());
    return result;
}

std::vector<std::string> displayLines(std::string_view text, const std::optional<std::string>& format) {
    std::vector<std::string> result = plainText(text, format);
    if (result.size() > maxLines) {
        result.resize(maxLines);
    }
    for (std::string& line : result) {
        line = shortened(line);
    }
    return result;
}

std::string shortened(std::string_view line) {
    auto graphemes = Text::graphemes(line);
    if (graphemes.size() <= maxLineLength) {
        return std::string(line);
    }
    graphemes.resize(maxLineLength);
    // Cuts back to the last space so that no word is left half shown; a line without spaces is cut
    // at the limit itself.
    auto lastBlank = std::ranges::find(graphemes.rbegin(), graphemes.rend(), std::string(" "));
    if (lastBlank != graphemes.rend()) {
        graphemes.erase(std::prev(lastBlank.base()), graphemes.end());
    }
    std::string kept;
    for (const std::string& g : graphemes) {
        kept += g;
    }
    auto trim = [](char32_t c) { return c == ' ' || c == ',' || c == ';' || c == ':' || c == '.'; };
    // Removes punctuation left at the cut, so "faster, mo" first becomes "faster," and then
    // "faster…".
    return trimmed(kept, +trim) + "…";
}

} // namespace marlet::UpdateNotes
