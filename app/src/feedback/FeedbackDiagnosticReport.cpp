/*
 * Prepares text for a diagnostic report under fixed limits. readLogTail picks the log lines that
 * may be used, cleanName and cleanValue filter single names and values, and trimmed fits a
 * finished report into its budget, falling back on capped when dropping log lines cannot help. The
 * functions share constants but no changing state.
 */
#include "feedback/FeedbackDiagnosticReport.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::FeedbackDiagnosticReport {
namespace {

constexpr std::string_view reportLogMarker = "--- log ---\n";
constexpr std::string_view reportNameAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789_";
constexpr std::string_view reportValueAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._,:+#()/-";
constexpr std::size_t longestReportValue = 120;

// Text that ends in a newline gives a last empty line, and empty text gives one empty line, so the
// result is never empty.
std::vector<std::string> reportLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
        const auto end = text.find('\n', from);
        lines.emplace_back(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos) {
            return lines;
        }
        from = end + 1;
    }
}

bool marksUserTextOff(const std::string& line) {
    return std::ranges::any_of(
        userTextOffMarkers, [&](std::string_view marker) { return line.find(marker) != std::string::npos; });
}

} // namespace

std::optional<std::vector<std::string>> readLogTail(const std::filesystem::path& path, std::size_t maxLines,
                                                    std::size_t maxBytes) {
    // One byte more than the limit tells whether the file is larger, and so whether the first line
    // was cut.
    auto tail = platform::Files::readTail(path, maxBytes + 1);
    if (!tail) {
        return std::nullopt;
    }
    const bool cut = tail->size() > maxBytes;
    // As an offset, `cut` skips the extra byte. With a limit of 4, "ab\ncd\n" is read as
    // "b\ncd\n", becomes "\ncd\n", loses its first line and leaves "cd".
    std::vector<std::string> lines =
        reportLines(platform::Text::validUtf8(std::string_view(*tail).substr(cut)));
    if (cut) {
        lines.erase(lines.begin());
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    // Searching backwards finds the last marker, and base() points just past it, so the marker
    // line goes too. With no marker it equals begin() and nothing is erased.
    const auto marker = std::ranges::find_if(lines.rbegin(), lines.rend(), marksUserTextOff);
    lines.erase(lines.begin(), marker.base());
    if (lines.size() > maxLines) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(maxLines));
    }
    return lines;
}

std::string trimmed(std::string_view report, std::size_t budget) {
    if (report.size() <= budget) {
        return std::string(report);
    }
    const auto marker = report.find(reportLogMarker);
    if (marker == std::string_view::npos) {
        return capped(report, budget);
    }
    const std::string_view head = report.substr(0, marker + reportLogMarker.size());
    if (head.size() >= budget) {
        return capped(head, budget);
    }
    std::size_t room = budget - head.size();
    std::vector<std::string> lines = reportLines(report.substr(head.size()));
    std::erase(lines, std::string());
    auto first = lines.end();
    // Walks back from the newest line, counting its newline. With 8 bytes of room, "aaaaa", "bbb",
    // "ccc" keeps the last two at 4 bytes each.
    while (first != lines.begin() && std::prev(first)->size() + 1 <= room) {
        --first;
        room -= first->size() + 1;
    }
    std::string result(head);
    for (auto line = first; line != lines.end(); ++line) {
        result += *line;
        result += '\n';
    }
    return result;
}

std::string capped(std::string_view text, std::size_t budget) {
    if (text.size() <= budget) {
        return std::string(text);
    }
    const auto boundaries = platform::Text::graphemeBoundaries(text);
    // The last boundary not above the budget is the cut, which needs the boundaries sorted and
    // starting at 0.
    const auto fits = std::ranges::upper_bound(boundaries, budget);
    return std::string(text.substr(0, *std::prev(fits)));
}

std::string cleanName(std::string_view name) {
    std::string clean;
    std::ranges::copy_if(name, std::back_inserter(clean),
                         [](char c) { return reportNameAlphabet.find(c) != std::string_view::npos; });
    return clean.empty() ? "field" : clean;
}

std::string cleanValue(std::string_view value) {
    if (value.empty()) {
        return "-";
    }
    // Checked before the cut below, so a bad character beyond the length limit still redacts the
    // value.
    if (value.find_first_not_of(reportValueAlphabet) != std::string_view::npos) {
        return "<redacted>";
    }
    return std::string(value.substr(0, longestReportValue));
}

std::string_view onOff(bool on) {
    return on ? "on" : "off";
}

} // namespace marlet::FeedbackDiagnosticReport
