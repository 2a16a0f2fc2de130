#include "settings/AppAppearance.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

constexpr platform::RawValues<AppAppearance::Choice, 3> choiceNames{{{
    {AppAppearance::Choice::system, "system"},
    {AppAppearance::Choice::light, "light"},
    {AppAppearance::Choice::dark, "dark"},
}}};

} // namespace

AppAppearance::Choice AppAppearance::stored() {
    auto raw = platform::Defaults::standard().string(key);
    return raw ? choiceNames.parse(*raw).value_or(Choice::system) : Choice::system;
}

// The stand-in platform draws no windows whose appearance could change.
void AppAppearance::applyAtLaunch() {}

std::string_view AppAppearance::logName() {
    return choiceNames.rawValue(stored());
}

} // namespace marlet
