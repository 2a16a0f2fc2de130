/*
 * Answers whether polishing and its side options are on, and keeps a last known on/off flag to
 * tell the app's own switch from a change made elsewhere. The settings store stays the source of
 * every answer; the flag only decides whether a change notice is worth a log line. Watching reads
 * the setting first and then observes the store, with notices handled on the main queue. Switching
 * off also takes down the card and the underline and stops the corrector's child process.
 */
#include "polish/PolishSetting.hpp"

#include "accessibility/SystemSubstitutions.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishCardController.hpp"
#include "polish/PolishUnderline.hpp"
#include "polish/PunctuationMerge.hpp"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace marlet::PolishSetting {
namespace {

enum class Known : std::uint8_t { notYet, off, on };

// One instance is shared through the current platform object. It holds the observer's token, and
// notedMutex guards notedApps.
struct State {
    Known flag = Known::notYet;
    platform::NotificationCenter::Token watch;
    std::mutex notedMutex;
    std::set<std::string, std::less<>> notedApps; // autocorrection already logged for them
};

State& state() {
    return platform::Platform::current().shared<State>();
}

Known known(bool on) {
    return on ? Known::on : Known::off;
}

// A missing key reads as false. Keys that name an "off" state therefore leave their feature on
// until someone stores true.
bool storedFlag(std::string_view key) {
    return platform::Defaults::standard().boolValue(key).value_or(false);
}

bool engineFound() {
    return CorrectorEngine::found().has_value();
}

void noteOutsideChange() {
    const bool on = isEnabled();
    State& s = state();
    // The notice comes for any change of the settings, so an equal flag means that nothing about
    // polishing changed or that setEnabled has already recorded it.
    if (s.flag != Known::notYet && s.flag == known(on)) {
        return;
    }
    s.flag = known(on);
    Log::write(
        std::string("polish: became ") + (on ? "on" : "off") +
        " bypassing the app toggle — the setting was changed from outside (defaults write, another copy, a "
        "stand)");
}

} // namespace

void startWatching() {
    State& s = state();
    // The raw value is read apart from isEnabled because only its absence shows that the default
    // decided, which is what the log line explains.
    const auto stored = platform::Defaults::standard().boolValue(enabledKey);
    const bool on = isEnabled();
    s.flag = known(on);
    const std::string reason = stored ? "by the person's saved setting"
                                      : std::string("no key in settings, default decides: corrector ") +
                                            (engineFound() ? "present" : "not found");
    Log::write(std::string("polish at start: ") + (on ? "on" : "off") + " (" + reason + ")");
    s.watch = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Defaults::didChangeNotification),
        [](const platform::Notification&) { noteOutsideChange(); }, nullptr,
        &platform::DispatchQueue::main());
}

// The argument of value_or is evaluated in either case, so the engine is looked up on each call
// even when a value is stored.
bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(engineFound());
}

void setEnabled(bool enabled) {
    // The flag must change before the value is stored. Otherwise the notice set off by the store
    // could find the old flag and log the person's own switch as an outside change.
    state().flag = known(enabled);
    (void)platform::Defaults::standard().set(enabledKey, enabled);
    if (enabled) {
        CorrectorManager::shared().prepare(false);
    } else {
        PolishCardController::shared().hide();
        PolishUnderline::clear();
        CorrectorManager::shared().stopChild();
    }
    Log::write(std::string("polish: ") + (enabled ? "on" : "off"));
}

bool trustModel() {
    if (!storedFlag(trustModelKey)) {
        return false;
    }
    const auto app = platform::Desktop::current().workspace().frontmostApplication();
    const auto bundleID = app ? app->bundleIdentifier : std::nullopt;
    // Only a preference that reads true holds the corrector back; an absent one counts as not on.
    // The answer depends on the application in front at the moment of the call, so it can differ
    // from one call to the next.
    if (!SystemSubstitutions::appliesTo(app) ||
        SystemSubstitutions::preference("NSAutomaticSpellingCorrectionEnabled", bundleID) != true) {
        return true;
    }
    State& s = state();
    std::lock_guard lock(s.notedMutex);
    // The insertion succeeds only the first time, which limits the log to one line for each
    // application. Those without a bundle identifier share the entry "?".
    if (s.notedApps.insert(bundleID.value_or("?")).second) {
        Log::write("polish: system autocorrection is on — leaving words to it, fixing punctuation");
    }
    return false;
}

bool yoClassFixEnabled() {
    return PunctuationMerge::yoClassFixEnabled() && !storedFlag(yoClassFixOffKey);
}

bool editRepairEnabled() {
    // Only the exact value "0" switches this off from the environment. With anything else, or no
    // variable, the stored key decides.
    return platform::Environment::current().value("MARLET_POLISH_EDIT_REPAIR") != "0" &&
           !storedFlag(editRepairOffKey);
}

bool cardEdits() {
    return storedFlag(cardEditsKey);
}

} // namespace marlet::PolishSetting
