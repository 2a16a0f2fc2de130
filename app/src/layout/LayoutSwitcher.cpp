/*
 * Builds the parts of the layout switcher, ties them together, and drives them from settings
 * changes, a repeating timer and application activations. The constructor hands the parts
 * references to one another, and callbacks where a reference alone would not do. start begins the
 * background reads, then sets up the timer and the activation observer. An activation closes the
 * statistics of the application being left, is passed on as a click, and may then select the input
 * source learned for the new application.
 */
#include "layout/LayoutSwitcher.hpp"

#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/OwnFieldLayout.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace marlet {
namespace {

using LayoutClock::now;

} // namespace

LayoutSwitcher& LayoutSwitcher::shared() {
    return platform::Platform::current().shared<LayoutSwitcher>();
}

// Where two parts need each other, a callback closes the loop: wordTests_ is built on words_,
// while words_ asks wordTests_ for a word's language through a lambda. Such a lambda must not run
// before the part it names has been built. Members are built in the order the class declares them,
// whatever order is written here, so a new dependency has to be checked against the declaration.
LayoutSwitcher::LayoutSwitcher()
    : appModes_(frontmost_, {.appExcluded = [this] { intake_.resetForExcludedApp(); }}),
      words_(LayoutWordData::modelsDirectory(),
             {.languageOfWord = [this](std::string_view word) { return wordTests_.languageOfWord(word); },
              .modelsArrived = [this] { handleEventTapGap(); },
              .normalGate = [this] { return appModes_.boundaryGates().normal; }}),
      diagnostics_(frontmost_, [this] { return bool(correctionSink); }),
      writes_(generations_, frontmost_, diagnostics_), typing_(generations_, frontmost_),
      keyTruth_(sourceIDProvider),
      packs_(words_, keyTruth_, typing_, [this] { return hasHarnessAttachment(); }),
      wordTests_(words_, typing_, keyTruth_, packs_), disagreements_(wordTests_),
      priors_(typing_, []() -> const LayoutAppStats& { return LayoutAppStats::shared(); }),
      evaluator_(words_, wordTests_, typing_, appModes_, packs_,
                 {.switchedOn = [] { return LayoutSwitchSettings::isEnabled(); },
                  .isVetoed = [this](std::string_view word) { return disagreements_.isVetoed(word); },
                  .phraseStartPrior = [this] { return priors_.phraseStartPrior(); }}),
      sourceWatch_(keyTruth_, rivalTapNames),
      selection_(keyTruth_, sourceWatch_, frontmost_, typing_, writes_, tisSelectOverride,
                 {.languageOfWord = [this](std::string_view text) { return wordTests_.languageOfWord(text); },
                  .selectionScheduled = [this] { caret_.forgetAwaitedKey(); },
                  .leftCommandReleased = [this] { undo_.attemptUndoSourceRestore(); }}),
      editAudit_(generations_, frontmost_, writes_),
      deliveryAudit_(generations_, frontmost_, typing_, editAudit_),
      probes_(generations_, frontmost_, typing_, words_, accessibilityWarmup,
              {.harnessAttached = [this] { return bool(correctionSink) || bool(liveProbeSink); },
               .liveFlipActive = [this] { return live_.holdsWord(); },
               .graceActive = [this] { return selection_.graceTarget().has_value(); }}),
      correction_({words_, evaluator_, wordTests_, disagreements_, keyTruth_, sourceWatch_, frontmost_,
                   typing_, writes_, probes_, selection_, deliveryAudit_, priors_},
                  {correctionSink, decisionSink},
                  []() -> LayoutAppStats& { return LayoutAppStats::shared(); }),
      live_({words_, wordTests_, keyTruth_, sourceWatch_, appModes_, packs_, evaluator_, frontmost_,
             correction_, disagreements_, typing_, writes_, probes_, selection_, deliveryAudit_, flipThen_,
             correctionSink}),
      undo_({generations_, frontmost_, keyTruth_, wordTests_, typing_, writes_, deliveryAudit_, correction_,
             selection_, disagreements_, flipThen_, live_}),
      flipMemory_({words_, typing_, disagreements_, live_}),
      manual_({generations_, frontmost_, keyTruth_, wordTests_, packs_, typing_, writes_, deliveryAudit_,
               correction_, selection_, live_, flipMemory_},
              {manualConvertSink,
               [this] {
                   // Whether the own panel is key is asked when the hook runs, not at
                   // construction, so the answer is that of the moment.
                   return OwnFieldLayout::shared().handleDoubleShift(*this, OwnFieldLayout::ownPanelIsKey(),
                                                                     nullptr);
               }}),
      caret_({generations_, typing_, appModes_, frontmost_, keyTruth_, words_, wordTests_, selection_},
             accessibilityWarmup),
      starter_({generations_, frontmost_, keyTruth_, appModes_, words_, wordTests_, packs_, priors_, live_,
                probes_, typing_, correction_},
               {.attached = [this] { return bool(correctionSink) || bool(liveProbeSink); },
                .namesSource = [this] { return bool(sourceIDProvider); }}),
      contexts_({typing_, appModes_, probes_, live_, keyTruth_, correction_}),
      intake_({generations_, frontmost_, appModes_,    words_,         diagnostics_, typing_,
               keyTruth_,    packs_,     wordTests_,   disagreements_, sourceWatch_, selection_,
               probes_,      flipThen_,  correction_,  chords_,        caret_,       live_,
               undo_,        starter_,   dictationHold}),
      gestures_(polishHooks, [this] { manual_.handleDoubleShift(); }) {}

void LayoutSwitcher::start() {
    appModes_.seedHighRiskExclusions();
    // Read ahead of need, because isSwitchChord answers false for every chord until a first read
    // has arrived.
    chords_.prefetch();
    // The spelling data and the spelling service's dictionaries are read off the main thread at launch
    // whether the switcher is on or not: a word added to the exceptions in Settings asks them, and no
    // first click waits for them. The models are read only for a switcher that is on.
    if (isEnabled()) {
        words_.startModelLoad();
    } else {
        words_.startSpellingRead();
    }
    // A repeated start replaces the timer. With two of them running, the ticks would come closer
    // together and a correction would be taken for stuck too early.
    if (watchdog) {
        watchdog->invalidate();
    }
    watchdog = platform::RunLoop::main().scheduleTimer(watchdogInterval, true,
                                                       [this, alive = lifetime()](platform::Timer&) {
                                                           // The timer can outlive the switcher, so the
                                                           // lifetime token is tested before anything touches
                                                           // this.
                                                           if (!alive.expired()) {
                                                               watchdogTick();
                                                           }
                                                       });
    // Registered once, however often start is called; a second observer would handle each
    // activation twice.
    if (!appActivationObserver) {
        auto& workspace = platform::Desktop::current().workspace();
        appActivationObserver = workspace.notificationCenter().observe(
            std::string(platform::Workspace::didActivateApplication),
            [this, alive = lifetime()](const platform::Notification& notification) {
                if (alive.expired()) {
                    return;
                }
                // User info that is not an object gives no application. The activation is still
                // handled, with no bundle and the name "?".
                const platform::Json* app = notification.userInfo.is_object()
                                                ? &notification.userInfo[platform::Workspace::applicationKey]
                                                : nullptr;
                handleAppActivation(app ? platform::RunningApplication::fromJson(*app) : std::nullopt);
            },
            &workspace, &platform::DispatchQueue::main());
    }
}

bool LayoutSwitcher::isEnabled() const {
    return LayoutSwitchSettings::isEnabled();
}

// Turning on never reads the models here: a read on the main thread outlasts the tap's wait for
// the key it answers, so keys pass untouched until the background publish.
void LayoutSwitcher::setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(ENABLED_KEY, enabled);
    // Models that are already loaded are kept, so turning the switcher off and on again does not
    // start another load.
    if (enabled && !words_.loaded()) {
        words_.startModelLoad();
    }
    // Done when turning off as well as on, so that what was typed before the change is not carried
    // into judgements made after it.
    typing_.clearBuf();
    typing_.setRecentLang(std::nullopt);
}

bool LayoutSwitcher::liveConvertEnabled() const {
    return LayoutSwitchSettings::liveConvertEnabled();
}

bool LayoutSwitcher::nativeSwitchEnabled() const {
    return LayoutSwitchSettings::nativeSwitchEnabled();
}

bool LayoutSwitcher::spellGuessEnabled() const {
    return LayoutSwitchSettings::spellGuessEnabled();
}

// Live polishing is not scheduled by anything yet, so the slot stays empty until it is; a dictation
// still drops whatever waits in it.
void LayoutSwitcher::cancelLivePolish() {
    // The slot is emptied before the work is cancelled, so a second call finds nothing left to
    // cancel.
    if (liveWork) {
        std::exchange(liveWork, nullptr)->cancel();
    }
}

// The lock is released only when two ticks in a row find it held, which spares a correction that
// merely happens to be running at one tick. With ticks T apart, a lock taken just after a tick is
// first seen almost T later and released after nearly 2T; one taken just before a tick is released
// after little more than T.
void LayoutSwitcher::watchdogTick() {
    if (correction_.isCorrecting() && wdCorrecting) {
        Log::write(
            "⚠ watchdog: isCorrecting stuck ~3s — releasing the lock (otherwise endless keep, «everything "
            "in English»)");
        correction_.setCorrecting(false);
    }
    // Sampled after the possible release, so a lock dropped by this tick does not count as held at
    // the next one.
    wdCorrecting = correction_.isCorrecting();
    live_.releaseIfIdle();
}

// The statistics and the click are handled for every activation; only the choice of a source
// depends on the tests that follow. Each of those tests ends the method quietly and leaves the
// current source as it is.
void LayoutSwitcher::handleAppActivation(const std::optional<platform::RunningApplication>& application) {
    std::optional<std::string> bundle = application ? application->bundleIdentifier : std::nullopt;
    // The name falls back from the localized name to the bundle identifier and then to "?". It
    // serves the statistics and the log, while the lookups go by the bundle.
    const std::string name =
        application ? application->localizedName.value_or(bundle.value_or("?")) : std::string("?");
    LayoutAppStats& stats = LayoutAppStats::shared();
    // The pending counts belong to the application being left.
    stats.switchApp(bundle, name);
    const LayoutAppMode mode = appModes_.appModeForBundleID(bundle);
    // Stands before the early returns, so it runs even when the switcher is off or the application
    // has no bundle. Only an application in normal mode passes true.
    handleClick(mode == LayoutAppMode::normal);
    // A set correctionSink also stops here, so an activation does not change the real input source
    // while corrections go to the sink.
    if (correctionSink || !isEnabled() || !nativeSwitchEnabled() || !bundle ||
        mode != LayoutAppMode::normal) {
        return;
    }
    std::optional<std::string> prior = stats.appPrior(*bundle);
    if (!prior) {
        return;
    }
    std::optional<std::string> current = keyTruth_.currentSourceID();
    // A source that is unknown or unsupported is left alone. The comparison is by language, not by
    // source: with a prior of "ru", any supported source whose language is "ru" stays selected,
    // and only one of another language goes on to be replaced.
    if (!current || !ManualInputSourceProfileV1::isSupportedSourceID(*current) ||
        ManualInputSourceProfileV1::languageForSourceID(current) == prior) {
        return;
    }
    // A learned language may have no source to select, and then nothing changes.
    std::optional<std::string> target = ManualInputSourceProfileV1::sourceIDForLanguage(*prior);
    if (!target) {
        return;
    }
    // The silent policy keeps this change without a cue, since the person did not ask for it by
    // typing or converting. The callback owns copies of the name and the prior, so it does not
    // depend on this call's locals, and it logs only a selection that succeeded.
    selection_.selectInputSource(
        *target, false, LayoutSwitchSound::Policy::silent(), [name, prior](bool selected) {
            if (selected) {
                Log::write("layout/prior: " + name + " → " + *prior + " (learned from decision history)");
            }
        });
}

} // namespace marlet
