/*
 * Switches the system's input source and reports whether the switch arrived. `selectInputSource`
 * checks the request, takes a ticket tied to the current source, opens the grace and verify
 * windows and schedules `selectSourceExactly`. That step confirms the ticket, writes the source
 * and looks at the result, with `confirmSourceSelection` as a second look when the new source does
 * not show at once. `selectSourceNow` bypasses the ticket and the delay, and `checkSourceArrival`
 * only logs a mismatch.
 */
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "input/ManualInputReleaseGateInjection.hpp"
#include "layout/InputSourceWatch.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "layout/SystemLayouts.hpp"
#include "platform/desktop/Desktop.hpp"

#include <algorithm>

namespace marlet {
namespace {

using LayoutClock::now;

constexpr double arrivalCheckDelay = 0.06;
constexpr double secondLookDelay = 0.05;

// Callers may pass no completion, and calling an empty `std::function` would throw.
void report(const std::function<void(bool)>& completion, bool arrived) {
    if (completion) {
        completion(arrived);
    }
}

} // namespace

// True means that the switch was scheduled, not that it happened; the outcome comes later through
// `completion`.
bool LayoutSwitcher::selectInputSource(const std::string& target, bool isRepetition,
                                       LayoutSwitchSound::Policy policy,
                                       std::function<void(bool)> completion) {
    if (!ManualInputSourceProfileV1::isSupportedSourceID(target)) {
        report(completion, false);
        return false;
    }
    // The stage and the override stand for the one source asked; otherwise it must be enabled.
    const bool placeholder = ComposeStage::isActive() || tisSelectOverride;
    if (!placeholder) {
        std::vector<platform::InputSource> enabled = platform::Desktop::current().inputSources().list(false);
        if (std::ranges::none_of(enabled,
                                 [&](const platform::InputSource& source) { return source.id == target; })) {
            return false;
        }
    }
    // One reading of the clock serves both windows below, so they open at the same instant.
    const double at = now();
    std::optional<std::string> current = keyTruth_.currentSourceID();
    if (!current || !ManualInputSourceProfileV1::isSupportedSourceID(current)) {
        report(completion, false);
        return false;
    }
    // The ticket is bound to the source current now. `selectSourceExactly` presents it again with
    // the source it finds then, so a change made in between can stop the write.
    std::optional<std::int64_t> ticket = layoutSelectionAuthority.begin(LayoutClock::date(), current);
    if (!ticket) {
        return false;
    }
    // Comes after the checks above, so a request they refuse leaves an earlier scheduled selection
    // in place.
    dropPendingSelection();
    std::optional<std::string> language = ManualInputSourceProfileV1::languageForSourceID(target);
    if (!language) {
        return false;
    }
    graceTarget = language;
    graceUntil = at + graceWindow;
    layoutVerifyTarget = language;
    layoutVerifySound = LayoutSwitchSound::retryPolicy(policy);
    layoutVerifyUntil = at + verifyWindow;
    // A repetition keeps the retry count; only a fresh request starts it from zero.
    if (!isRepetition) {
        layoutVerifyRetries = 0;
    }
    lastOwnSelect.reset();
    idleReselectDone = false;
    ownTranslationLogged = false;
    caretSwitchAwaitingKey.reset();
    // The item takes its own copies of the arguments because it runs after this call has returned.
    // `current` goes along as the scheduled source, to be compared with the source found at that
    // time.
    pendingLayoutSelection = platform::WorkItem::make([this, alive = lifetime(), ticket = *ticket, current,
                                                       completion = std::move(completion), target, policy] {
        if (!alive.expired()) {
            selectSourceExactly(ticket, current, completion, target, policy);
        }
    });
    pendingLayoutSelectionSourceID = target;
    // With a stage the item runs on a later turn of the main queue without the delay, but still
    // not inside this call.
    if (ComposeStage::current()) {
        platform::DispatchQueue::main().async(pendingLayoutSelection);
    } else {
        platform::DispatchQueue::main().asyncAfter(layoutSelectionDelay, pendingLayoutSelection);
    }
    return true;
}

bool LayoutSwitcher::selectLanguage(const std::string& language, bool isRepetition,
                                    LayoutSwitchSound::Policy policy, std::function<void(bool)> completion) {
    std::optional<std::string> source = ManualInputSourceProfileV1::sourceIDForLanguage(language);
    if (!source) {
        report(completion, false);
        return false;
    }
    return selectInputSource(*source, isRepetition, policy, std::move(completion));
}

void LayoutSwitcher::selectSourceExactly(std::int64_t ticket, std::optional<std::string> scheduledSource,
                                         std::function<void(bool)> completion, std::string target,
                                         LayoutSwitchSound::Policy policy) {
    std::optional<std::string> current = keyTruth_.currentSourceID();
    if (!layoutSelectionAuthority.confirm(ticket, LayoutClock::date(), current)) {
        pendingLayoutSelection.reset();
        clearLayoutVerify();
        // Logged only if the source really differs or cannot be read; a ticket refused for another
        // reason ends without this line.
        if (!current || current != scheduledSource) {
            Log::write("layout: exact TIS cancelled — input source changed before the write");
        }
        report(completion, false);
        return;
    }
    // This item is the one now running, so the handle is dropped before the write and nobody
    // cancels a selection already under way.
    pendingLayoutSelection.reset();
    // Takes the failure route without writing a source: the verify target is closed and the caller
    // is told false.
    if (ManualInputReleaseGateInjection::isActive()) {
        clearLayoutVerify();
        Log::write("layout: exact TIS failure injected by manual-input release gate");
        report(completion, false);
        return;
    }
    // Noted before the write, so a change notice that comes while the write is still running
    // already finds it.
    noteOwnSourceWrite(target, now());
    int status = platform::InputSources::noError;
    // One of three routes is taken: the override, the active stage, or the system. The stage
    // returns no status, so `noError` stands and it counts as a success.
    if (tisSelectOverride) {
        status = tisSelectOverride(target);
    } else if (std::shared_ptr<ComposeStage> stage = ComposeStage::active()) {
        stage->selectSource(target);
    } else {
        status = platform::Desktop::current().inputSources().select(target);
    }
    if (status != platform::InputSources::noError) {
        clearLayoutVerify();
        report(completion, false);
        return;
    }
    // Placed after the status test, so a refused write makes no sound.
    if (std::optional<LayoutSwitchSound::Event> sound = LayoutSwitchSound::resolve(policy, target)) {
        LayoutSwitchSound::play(*sound);
    }
    lastOwnSelect = OwnSourceWrite{target, now()};
    // This check runs 60 ms later for the log alone; `completion` does not depend on it.
    if (!ComposeStage::isActive()) {
        platform::DispatchQueue::main().asyncAfter(arrivalCheckDelay, [this, alive = lifetime(), target] {
            if (!alive.expired()) {
                checkSourceArrival(target);
            }
        });
    }
    // The write can succeed before the new source is visible. If it shows now, the caller is told
    // at once; otherwise the answer waits for the look 50 ms later.
    if (keyTruth_.currentSourceID() == target) {
        LayoutAppStats::shared().noteSwitch();
        report(completion, true);
        return;
    }
    platform::DispatchQueue::main().asyncAfter(
        secondLookDelay, [this, alive = lifetime(), target, completion = std::move(completion)] {
            if (!alive.expired()) {
                confirmSourceSelection(target, completion);
            }
        });
}

// The last look: a source still not in place closes the verify target and reports false, with no
// further try from here.
void LayoutSwitcher::confirmSourceSelection(const std::string& target,
                                            const std::function<void(bool)>& completion) {
    if (keyTruth_.currentSourceID() == target) {
        LayoutAppStats::shared().noteSwitch();
        report(completion, true);
        return;
    }
    clearLayoutVerify();
    report(completion, false);
}

// Returns the time taken in milliseconds, so 0.004 s gives 4, or nothing when the source is not
// found or the system refuses it.
std::optional<double> LayoutSwitcher::selectSourceNow(const std::string& sourceID) {
    const double start = now();
    if (ComposeStage::isActive()) {
        if (std::shared_ptr<ComposeStage> stage = ComposeStage::current()) {
            stage->reselectSource(sourceID);
        }
        return (now() - start) * 1000;
    }
    if (!SystemLayouts::inputSource(sourceID)) {
        return std::nullopt;
    }
    noteOwnSourceWrite(sourceID, now());
    if (platform::Desktop::current().inputSources().select(sourceID) != platform::InputSources::noError) {
        return std::nullopt;
    }
    return (now() - start) * 1000;
}

void LayoutSwitcher::checkSourceArrival(const std::string& sourceID) {
    std::optional<std::string> settings = SystemInputSourcePrefs::selectedSourceID();
    std::optional<std::string> system = keyTruth_.systemSourceID();
    // Settings and system are read separately and both must name the source; if either lags
    // behind, both values are logged side by side.
    if (settings == sourceID && system == sourceID) {
        return;
    }
    Log::write("layout/arrival: asked for " + InputSourceWatch::sourceLabel(sourceID) + ", settings say " +
               InputSourceWatch::sourceLabel(settings) + ", TIS says " +
               InputSourceWatch::sourceLabel(system));
}

} // namespace marlet
