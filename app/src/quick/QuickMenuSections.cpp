#include "quick/QuickMenuSections.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"

#include <algorithm>
#include <string>

namespace marlet::QuickMenuSections {

std::string_view rawName(Kind kind) {
    switch (kind) {
    case Kind::history:
        return "history";
    case Kind::cloudActions:
        return "cloudActions";
    case Kind::clips:
        return "clips";
    case Kind::meetings:
        return "meetings";
    case Kind::recordMeeting:
        return "recordMeeting";
    case Kind::keepAwake:
        return "keepAwake";
    case Kind::quickSettings:
        return "quickSettings";
    case Kind::power:
        return "power";
    case Kind::feedback:
        return "feedback";
    }
    return "history";
}

std::set<Kind> hiddenSections(const platform::Defaults& defaults) {
    const auto names = defaults.stringArray(hiddenKey).value_or(std::vector<std::string>{});
    std::set<Kind> hidden;
    for (Kind kind : hideable) {
        if (std::ranges::find(names, rawName(kind)) != names.end()) {
            hidden.insert(kind);
        }
    }
    return hidden;
}

void setHidden(Kind kind, bool hidden, platform::Defaults& defaults) {
    if (std::ranges::find(hideable, kind) == hideable.end()) {
        return;
    }
    auto set = hiddenSections(defaults);
    if (hidden) {
        set.insert(kind);
    } else {
        set.erase(kind);
    }
    platform::Defaults::Array names;
    for (Kind member : hideable) {
        if (set.contains(member)) {
            names.emplace_back(rawName(member));
        }
    }
    (void)defaults.set(hiddenKey, std::move(names));
    Log::write("hover menu: section " + std::string(rawName(kind)) + (hidden ? " removed" : " returned"));
}

std::vector<Kind> visibleFlyouts(const QuickCompactFeatures& features) {
    std::vector<Kind> flyouts{Kind::history};
    if (features.cloudReplies) {
        flyouts.push_back(Kind::cloudActions);
    }
    if (features.clipboard) {
        flyouts.push_back(Kind::clips);
    }
    if (features.meetings) {
        flyouts.push_back(Kind::meetings);
    }
    return flyouts;
}

int fixedButtonCount(const QuickCompactFeatures& features) {
    return 2 + (features.keepAwake ? 1 : 0) + (features.feedback ? 1 : 0);
}

bool cloudRepliesAvailable(bool historyOn, bool commandOn, bool quickActionsOn, bool cloudActionsOn) {
    return historyOn && (commandOn || (quickActionsOn && cloudActionsOn));
}

bool showsMeetings(bool meetingsOn, bool recording, int meetingCount, bool hidden) {
    return recording || (!hidden && (meetingCount > 0 || meetingsOn));
}

bool showsRecordButton(bool meetingsShown, bool meetingsOn, bool recording) {
    return meetingsShown && (meetingsOn || recording);
}

} // namespace marlet::QuickMenuSections
