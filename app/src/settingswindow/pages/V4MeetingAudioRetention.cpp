/*
 * Turns a stored number of days into the choices of a select and the one to mark. Both work on the
 * value from shownValue(), so the marked choice is in the list for any number: -5 becomes -1 and
 * finds the never choice.
 */
#include "settingswindow/pages/V4MeetingAudioRetention.hpp"

#include "common/V4Text.hpp"
#include "settingswindow/pages/V4Pages.hpp"

#include <algorithm>

namespace marlet::V4MeetingAudioRetention {

std::vector<Option> options() {
    return {{0, V4Text("after transcription")},
            {7, V4Text("after 7 days")},
            {30, V4Text("after 30 days")},
            {-1, V4Text("never")}};
}

std::int64_t shownValue(std::int64_t stored) {
    return stored < 0 ? -1 : stored;
}

std::vector<Option> options(std::int64_t stored) {
    std::vector<Option> list = options();
    const std::int64_t shown = shownValue(stored);
    if (std::ranges::any_of(list, [shown](const Option& option) { return option.first == shown; })) {
        return list;
    }
    // A stored 14 goes before 30, and 45 goes before never. The never choice stops the search at
    // the latest, so it stays last.
    const auto place = std::ranges::find_if(
        list, [shown](const Option& option) { return option.first < 0 || option.first > shown; });
    list.insert(place, {shown, V4Pages::argumentText(V4Text("after %@ days"), std::to_string(shown))});
    return list;
}

} // namespace marlet::V4MeetingAudioRetention
