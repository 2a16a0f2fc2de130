#include "feedback/FeedbackLogUserText.hpp"

#include "common/Log.hpp"
#include "feedback/FeedbackLogSanitizerPatterns.hpp"

#include <algorithm>

namespace marlet {
namespace {

using Patterns = FeedbackLogSanitizerPatterns;

bool isLaunch(std::string_view line) {
    return Patterns::get().launched.matchesWhole(line);
}

} // namespace

// A report that starts inside an earlier launch may start with the rest of a text whose line the
// report left out.
FeedbackLogUserText::FeedbackLogUserText(int launches, IsAppName isAppName)
    : isAppName_(std::move(isAppName)), earlierLaunches_(launches), carriedOn_(true) {}

int FeedbackLogUserText::launchesIn(const std::vector<std::string>& lines) {
    return static_cast<int>(std::ranges::count_if(lines, isLaunch));
}

std::string FeedbackLogUserText::withoutUserText(std::string_view line) {
    if (earlierLaunches_ > 0 && isLaunch(line)) {
        --earlierLaunches_;
    }
    std::string text = Log::userTextAsLengths(line);
    if (earlierLaunches_ == 0) {
        return text;
    }
    const auto& patterns = Patterns::get();
    if (carriedOn_ && !patterns.lineHead.hasMatch(std::string_view(text))) {
        return text.empty() ? text : std::string(cut);
    }
    carriedOn_ = false;
    if (!patterns.userTextLine.hasMatch(std::string_view(text))) {
        return text;
    }
    const auto start = plainBracketsStart(text);
    if (!start) {
        return text;
    }
    carriedOn_ = true;
    return text.substr(0, *start) + std::string(cut);
}

// Where the first text in plain brackets may start, when the line holds one: at the line's first
// bracket once any bracket of the line is none of the app's own, as a text of the person's may begin
// with what looks like a length note. A closing bracket that opened nowhere counts as none of the app's.
std::optional<std::size_t> FeedbackLogUserText::plainBracketsStart(std::string_view line) const {
    const std::size_t first = line.find_first_of("[]");
    for (std::string_view rest = line.substr(std::min(first, line.size())); !rest.empty();) {
        const std::size_t close = rest.find(']');
        if (rest.starts_with(']') || close == std::string_view::npos) {
            return first;
        }
        const std::string_view inside = rest.substr(1, close - 1);
        if (inside.find('[') != std::string_view::npos ||
            (!Patterns::get().lengthNote.matchesWhole(inside) && !isAppName_(inside))) {
            return first;
        }
        rest.remove_prefix(close + 1);
        rest.remove_prefix(std::min(rest.find_first_of("[]"), rest.size()));
    }
    return std::nullopt;
}

} // namespace marlet
