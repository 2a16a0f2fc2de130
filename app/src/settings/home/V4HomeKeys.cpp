/*
 * Works out the key set the home page describes from the stored settings, and asks the right Shift
 * gesture's own router whether a lone press would still be taken up, so the page and the gesture
 * follow one rule.
 */
#include "settings/home/V4HomeKeys.hpp"

#include "layout/RightShiftGesture.hpp"
#include "platform/desktop/Event.hpp"

namespace marlet {
namespace {

constexpr std::int64_t rightOptionKeyCode = 61;
constexpr std::int64_t noTrigger = -1;

// A binding that is not a modifier alone gives -1, just as no binding does, so it cannot be taken
// for the right Shift.
std::int64_t triggerOf(const std::optional<ShortcutBinding>& binding) {
    return binding && binding->isModifierOnly() ? binding->keyCode : noTrigger;
}

} // namespace

V4HomeKeys V4HomeKeys::make(const V4HomeSettings& settings, bool toggleMode) {
    std::optional<ShortcutBinding> commands = settings.commandKey ? settings.commandKey
                                              : settings.commandKeyToRestore
                                                  ? settings.commandKeyToRestore
                                                  : ShortcutBinding::modifierOnly(rightOptionKeyCode);
    // The check takes the active command key, not `commands`: with voice commands off, a
    // remembered right Shift is shown but does not block the flip.
    return {settings.dictationKey, commands, settings.punctuationKey, toggleMode,
            manualFlipAvailable(settings.dictationKey, settings.commandKey)};
}

bool V4HomeKeys::manualFlipAvailable(const ShortcutBinding& dictation,
                                     const std::optional<ShortcutBinding>& command) {
    const std::int64_t commandTrigger = triggerOf(command);
    const RightShiftGesture::Keys keys{triggerOf(dictation), commandTrigger, commandTrigger != noTrigger, 0,
                                       false};
    // A press of the right Shift alone, secure input off.
    const auto route = RightShiftGesture::route(
        RightShiftGesture::rightShiftKeyCode,
        RightShiftGesture::sideFlags(platform::EventFlags::shift | platform::EventFlags::rightShiftDevice),
        keys, false, false);
    return route.kind != RightShiftGesture::Route::Kind::none;
}

V4Key V4HomeKeys::flipKey() {
    return {"⇧", "r", false, std::nullopt};
}

} // namespace marlet
