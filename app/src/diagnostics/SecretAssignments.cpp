#include "diagnostics/SecretAssignments.hpp"

#include "diagnostics/SecretScan.hpp"
#include "diagnostics/SecretTextViews.hpp"
#include "diagnostics/SecretUnits.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>

namespace marlet {
namespace SecretReading {
namespace {

// Where the next sign an escape begins with stands: "\\", "%" or "&".
std::size_t escapeSignFrom(std::u16string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit == u'\\' || unit == u'%' || unit == u'&') {
            return at;
        }
    }
    return std::u16string_view::npos;
}

} // namespace
} // namespace SecretReading

std::vector<SecretAssignments::Assignment> SecretAssignments::read(std::u16string_view text) {
    // A long text takes a frame and more: the main thread never reads one.
    platform::assertOffMainThread();
    Open open = std::exchange(open_, {});
    std::vector<Assignment> found = SecretScan(text).assignments(open);
    open_ = std::move(open);
    // The lines that read otherwise once escapes are taken back, each reading of them on its own.
    for (std::size_t sign = SecretReading::escapeSignFrom(text, 0); sign != std::u16string_view::npos;) {
        std::size_t start = sign;
        while (start > 0 && !SecretUnits::isLineBreak(text[start - 1])) {
            --start;
        }
        std::size_t end = sign;
        while (end < text.size() && !SecretUnits::isLineBreak(text[end])) {
            ++end;
        }
        sign = end < text.size() ? SecretReading::escapeSignFrom(text, end + 1) : std::u16string_view::npos;
        const auto views = SecretTextView::all(text.substr(start, end - start));
        for (std::size_t i = 1; i < views.size(); ++i) {
            Open inView;
            for (const auto& assignment : SecretScan(views[i].text).assignments(inView)) {
                const auto whole = views[i].inLine(assignment.whole);
                const auto value = views[i].inLine(assignment.value);
                found.push_back(
                    {{start + whole.location, whole.length}, {start + value.location, value.length}});
            }
            if (inView.value && end == text.size() && !open_.value) {
                open_.value = std::move(inView.value);
            }
        }
    }
    return found;
}

SecretAssignments::Replaced SecretAssignments::replaced(std::u16string_view text,
                                                        std::vector<platform::Utf16Range> ranges,
                                                        std::u16string_view replacement) {
    std::ranges::sort(ranges, {}, &platform::Utf16Range::location);
    Replaced result;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < ranges.size();) {
        const std::size_t start = ranges[i].location;
        std::size_t end = ranges[i].end();
        for (++i; i < ranges.size() && ranges[i].location <= end; ++i) {
            end = std::max(end, ranges[i].end());
        }
        result.text.append(text.substr(copied, start - copied)).append(replacement);
        result.taken.emplace_back(text.substr(start, end - start));
        copied = end;
    }
    result.text.append(text.substr(copied));
    return result;
}

} // namespace marlet
