/*
 * Feeds the per-application typing statistics and, when another application comes to the front,
 * uses the language learned for it to select an input source. An activation first moves the
 * statistics over and passes through the click handling, then goes on to the selection if the
 * settings, the application's mode and the current source allow it.
 */
#include "common/Log.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"

namespace marlet {

void LayoutSwitcher::noteWordForAppStats(const std::optional<std::string>& language, bool singleAsciiLetter) {
    LayoutAppStats::shared().noteWord(language, singleAsciiLetter);
}

void LayoutSwitcher::handleAppActivation(const std::optional<platform::RunningApplication>& application) {
    std::optional<std::string> bundle = application ? application->bundleIdentifier : std::nullopt;
    const std::string name =
        application ? application->localizedName.value_or(bundle.value_or("?")) : std::string("?");
    LayoutAppStats& stats = LayoutAppStats::shared();
    // The pending counts belong to the application being left.
    stats.switchApp(bundle, name);
    const LayoutAppMode mode = appModes_.appModeForBundleID(bundle);
    // Runs for every activation, before the checks below can return; adoption is allowed just in
    // normal mode.
    handleClick(mode == LayoutAppMode::normal);
    if (correctionSink || !isEnabled() || !nativeSwitchEnabled() || !bundle ||
        mode != LayoutAppMode::normal) {
        return;
    }
    std::optional<std::string> prior = stats.appPrior(*bundle);
    if (!prior) {
        return;
    }
    std::optional<std::string> current = keyTruth_.currentSourceID();
    // Leaves the source alone when it is unknown or unsupported, or when its language already
    // equals the learned one.
    if (!current || !ManualInputSourceProfileV1::isSupportedSourceID(*current) ||
        ManualInputSourceProfileV1::languageForSourceID(current) == prior) {
        return;
    }
    std::optional<std::string> target = ManualInputSourceProfileV1::sourceIDForLanguage(*prior);
    if (!target) {
        return;
    }
    // The name and language are captured by value, so the callback doesn't depend on this
    // function's locals.
    selection_.selectInputSource(
        *target, false, LayoutSwitchSound::Policy::silent(), [name, prior](bool selected) {
            if (selected) {
                Log::write("layout/prior: " + name + " → " + *prior + " (learned from decision history)");
            }
        });
}

} // namespace marlet
