/*
 * Converts the mode to and from its stored name and chooses the mode for a press. One name table
 * serves both directions, so what store() writes can be read back.
 */
#include "input/DictationInputMode.hpp"

#include "platform/foundation/RawValues.hpp"

namespace marlet {

namespace {
constexpr platform::RawValues<DictationInputMode::Kind, 2> modeNames{{{
    {DictationInputMode::hold, "hold"},
    {DictationInputMode::toggle, "toggle"},
}}};
} // namespace

std::string_view DictationInputMode::rawValue() const {
    return modeNames.rawValue(kind_);
}

std::optional<DictationInputMode> DictationInputMode::parse(std::string_view raw) {
    if (auto kind = modeNames.parse(raw)) {
        return DictationInputMode(*kind);
    }
    return std::nullopt;
}

DictationInputMode DictationInputMode::current() {
    return current(platform::Defaults::standard());
}

DictationInputMode DictationInputMode::current(const platform::Defaults& defaults) {
    auto stored = defaults.string(defaultsKey);
    // The test for a stored value comes before the dereference. An unknown name parses to no mode,
    // which is unequal to toggle and so gives hold.
    return stored && parse(*stored) == toggle ? toggle : hold;
}

void DictationInputMode::store(platform::Defaults& defaults, DictationInputMode mode) {
    (void)defaults.set(defaultsKey, mode.rawValue());
}

DictationInputMode DictationInputMode::effective(bool settingIsToggle, bool recording,
                                                 bool recordingStartedInToggle,
                                                 bool onboardingWindowKeyAndActive) {
    if (recording) {
        // With the setting on toggle, a recording begun in hold still gives hold.
        return recordingStartedInToggle ? toggle : hold;
    }
    return settingIsToggle || onboardingWindowKeyAndActive ? toggle : hold;
}

} // namespace marlet
