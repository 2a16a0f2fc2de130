#include "layout/LayoutSourceSelection.hpp"

#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "input/ManualInputReleaseGateInjection.hpp"
#include "layout/InputSourceWatch.hpp"
#include "layout/KeyboardTruth.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/ManualInputDecisionV1.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "layout/SystemLayouts.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

// How long automatic selection waits after the person's own Command.
constexpr double commandHold = 0.35;

std::string orUnknown(const std::optional<std::string>& text) {
    return text.value_or("?");
}

using LayoutClock::now;

constexpr double arrivalCheckDelay = 0.06;
constexpr double secondLookDelay = 0.05;

void report(const std::function<void(bool)>& completion, bool arrived) {
    if (completion) {
        completion(arrived);
    }
}

} // namespace

LayoutSourceSelection::LayoutSourceSelection(const LayoutKeyTruth& keyTruth, LayoutSourceWatch& watch,
                                             LayoutFrontmostApp& frontmost, LayoutTypingState& typing,
                                             LayoutFieldWrites& writes,
                                             const std::function<int(const std::string&)>& tisSelectOverride_,
                                             Services services)
    : keyTruth_(keyTruth), watch_(watch), frontmost_(frontmost), typing_(typing), writes_(writes),
      tisSelectOverride_(tisSelectOverride_), services_(std::move(services)),
      graceWindow_(LayoutRules::graceWindow()) {}

bool LayoutSourceSelection::selectInputSource(const std::string& target, bool isRepetition,
                                              LayoutSwitchSound::Policy policy,
                                              std::function<void(bool)> completion) {
    if (!ManualInputSourceProfileV1::isSupportedSourceID(target)) {
        report(completion, false);
        return false;
    }
    // The stage and the override stand for the one source asked; otherwise it must be enabled.
    const bool placeholder = ComposeStage::isActive() || tisSelectOverride_;
    if (!placeholder) {
        std::vector<platform::InputSource> enabled = platform::Desktop::current().inputSources().list(false);
        if (std::ranges::none_of(enabled,
                                 [&](const platform::InputSource& source) { return source.id == target; })) {
            return false;
        }
    }
    const double at = now();
    std::optional<std::string> current = keyTruth_.currentSourceID();
    if (!current || !ManualInputSourceProfileV1::isSupportedSourceID(current)) {
        report(completion, false);
        return false;
    }
    std::optional<std::int64_t> ticket = authority_.begin(LayoutClock::date(), current);
    if (!ticket) {
        return false;
    }
    dropPendingSelection();
    std::optional<std::string> language = ManualInputSourceProfileV1::languageForSourceID(target);
    if (!language) {
        return false;
    }
    graceTarget_ = language;
    graceUntil_ = at + graceWindow_;
    layoutVerifyTarget_ = language;
    layoutVerifySound_ = LayoutSwitchSound::retryPolicy(policy);
    layoutVerifyUntil_ = at + verifyWindow;
    if (!isRepetition) {
        layoutVerifyRetries_ = 0;
    }
    lastOwnSelect_.reset();
    idleReselectDone_ = false;
    ownTranslationLogged_ = false;
    if (services_.selectionScheduled) {
        services_.selectionScheduled();
    }
    pendingSelection_ =
        platform::WorkItem::make([this, alive = std::weak_ptr<const int>(lifetime_), ticket = *ticket,
                                  current, completion = std::move(completion), target, policy] {
            if (!alive.expired()) {
                selectSourceExactly(ticket, current, completion, target, policy);
            }
        });
    pendingSourceID_ = target;
    if (ComposeStage::current()) {
        platform::DispatchQueue::main().async(pendingSelection_);
    } else {
        platform::DispatchQueue::main().asyncAfter(layoutSelectionDelay, pendingSelection_);
    }
    return true;
}

bool LayoutSourceSelection::selectLanguage(const std::string& language, bool isRepetition,
                                           LayoutSwitchSound::Policy policy,
                                           std::function<void(bool)> completion) {
    std::optional<std::string> source = ManualInputSourceProfileV1::sourceIDForLanguage(language);
    if (!source) {
        report(completion, false);
        return false;
    }
    return selectInputSource(*source, isRepetition, policy, std::move(completion));
}

void LayoutSourceSelection::selectSourceExactly(std::int64_t ticket,
                                                std::optional<std::string> scheduledSource,
                                                std::function<void(bool)> completion, std::string target,
                                                LayoutSwitchSound::Policy policy) {
    std::optional<std::string> current = keyTruth_.currentSourceID();
    if (!authority_.confirm(ticket, LayoutClock::date(), current)) {
        pendingSelection_.reset();
        clearLayoutVerify();
        if (!current || current != scheduledSource) {
            Log::write("layout: exact TIS cancelled — input source changed before the write");
        }
        report(completion, false);
        return;
    }
    pendingSelection_.reset();
    if (ManualInputReleaseGateInjection::isActive()) {
        clearLayoutVerify();
        Log::write("layout: exact TIS failure injected by manual-input release gate");
        report(completion, false);
        return;
    }
    watch_.noteOwnSourceWrite(target, now());
    int status = platform::InputSources::noError;
    if (tisSelectOverride_) {
        status = tisSelectOverride_(target);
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
    if (std::optional<LayoutSwitchSound::Event> sound = LayoutSwitchSound::resolve(policy, target)) {
        LayoutSwitchSound::play(*sound);
    }
    lastOwnSelect_ = LayoutSwitcherRecords::OwnSourceWrite{target, now()};
    if (!ComposeStage::isActive()) {
        platform::DispatchQueue::main().asyncAfter(
            arrivalCheckDelay, [this, alive = std::weak_ptr<const int>(lifetime_), target] {
                if (!alive.expired()) {
                    checkSourceArrival(target);
                }
            });
    }
    if (keyTruth_.currentSourceID() == target) {
        LayoutAppStats::shared().noteSwitch();
        report(completion, true);
        return;
    }
    platform::DispatchQueue::main().asyncAfter(
        secondLookDelay,
        [this, alive = std::weak_ptr<const int>(lifetime_), target, completion = std::move(completion)] {
            if (!alive.expired()) {
                confirmSourceSelection(target, completion);
            }
        });
}

void LayoutSourceSelection::confirmSourceSelection(const std::string& target,
                                                   const std::function<void(bool)>& completion) {
    if (keyTruth_.currentSourceID() == target) {
        LayoutAppStats::shared().noteSwitch();
        report(completion, true);
        return;
    }
    clearLayoutVerify();
    report(completion, false);
}

std::optional<double> LayoutSourceSelection::selectSourceNow(const std::string& sourceID) {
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
    watch_.noteOwnSourceWrite(sourceID, now());
    if (platform::Desktop::current().inputSources().select(sourceID) != platform::InputSources::noError) {
        return std::nullopt;
    }
    return (now() - start) * 1000;
}

void LayoutSourceSelection::checkSourceArrival(const std::string& sourceID) {
    std::optional<std::string> settings = SystemInputSourcePrefs::selectedSourceID();
    std::optional<std::string> system = keyTruth_.systemSourceID();
    if (settings == sourceID && system == sourceID) {
        return;
    }
    Log::write("layout/arrival: asked for " + InputSourceWatch::sourceLabel(sourceID) + ", settings say " +
               InputSourceWatch::sourceLabel(settings) + ", TIS says " +
               InputSourceWatch::sourceLabel(system));
}

bool LayoutSourceSelection::hasPendingSelection() const {
    return pendingSelection_ && !pendingSelection_->isCancelled();
}

void LayoutSourceSelection::suppress(double seconds) {
    authority_.suppress(LayoutClock::date(), seconds);
}

void LayoutSourceSelection::dropPendingSelection() {
    if (pendingSelection_) {
        pendingSelection_->cancel();
        pendingSelection_.reset();
    }
}

void LayoutSourceSelection::cancelPendingLayoutSelection() {
    dropPendingSelection();
    authority_.invalidate();
}

void LayoutSourceSelection::noteLeftCommand(bool down) {
    dropPendingSelection();
    authority_.setLeftCommand(down, LayoutClock::date(), commandHold);
    if (down) {
        clearLayoutVerify();
    } else {
        if (services_.leftCommandReleased) {
            services_.leftCommandReleased();
        }
    }
}

void LayoutSourceSelection::noteUserCommand() {
    frontmost_.setFocusedAppCache(std::nullopt);
    FocusSnapshot::shared().refreshAsync();
    dropPendingSelection();
    authority_.suppress(LayoutClock::date(), commandHold);
    clearLayoutVerify();
}

void LayoutSourceSelection::clearLayoutVerify() {
    graceTarget_.reset();
    layoutVerifyTarget_.reset();
    layoutVerifySound_ = LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::retry);
    layoutVerifyRetries_ = 0;
}

LayoutSourceSelection::KeyReading LayoutSourceSelection::readKeyAfterOwnSelect(
    std::int64_t keyCode, std::uint64_t flags, const std::string& chars,
    const std::optional<std::string>& keyTruth, bool ownTranslation, bool idleReselect, double at) {
    const std::optional<std::string> target = layoutVerifyTarget_;
    const std::optional<std::string> targetSource =
        target ? ManualInputSourceProfileV1::sourceIDForLanguage(*target) : std::nullopt;
    // R50: the app just selected a source and the event still carries another layout.
    const bool mismatch = target && at < layoutVerifyUntil_ && lastOwnSelect_ && targetSource &&
                          *targetSource == lastOwnSelect_->sourceID && keyTruth && *keyTruth != *target;
    std::string effective = chars;
    bool readByOwn = false;
    if (ownTranslation && mismatch) {
        std::optional<std::string> own =
            KeyboardTruth::character(static_cast<std::uint16_t>(keyCode), flags, *target);
        if (own && !own->empty() && *own != chars) {
            effective = *own;
            readByOwn = true;
        }
    }
    watch_.noteTypedCharacters(effective, at);
    if (readByOwn) {
        ++ownTranslated_;
        if (!ownTranslationLogged_) {
            ownTranslationLogged_ = true;
            Log::write("layout/R50: after our select the event carries " + orUnknown(keyTruth) +
                       ", our TIS " + orUnknown(target) + " - reading the key by our own (kc=" +
                       std::to_string(keyCode) + "; this session " + std::to_string(ownTranslated_) + ")");
        }
    }
    if (mismatch && idleReselect && !idleReselectDone_ && targetSource) {
        idleReselectDone_ = true;
        if (std::optional<double> ms = selectSourceNow(*targetSource)) {
            ++idleReselects_;
            Log::write("layout/R50: idle TIS select " + *target + " on the first mismatch (event carries " +
                       orUnknown(keyTruth) + ") - " + LayoutText::decimals(*ms, 2) + " ms, this session " +
                       std::to_string(idleReselects_));
        } else {
            Log::write("layout/R50: idle TIS select " + *target + " failed - source not found or refused");
        }
    }
    return KeyReading{std::move(effective), readByOwn, target};
}

// A letter key (or a punctuation key whose place holds a letter in the target layout) right after
// the app's own selection: bridged while the grace window lasts, the selection repeated while the
// keys still come in the old language. None when the key goes on to the buffer.
std::optional<bool> LayoutSourceSelection::graceAndVerify(const std::string& chars,
                                                          const std::string& effective) {
    std::vector<std::string> characters = LayoutText::graphemes(effective);
    if (characters.size() != 1) {
        return std::nullopt;
    }
    const std::string& c = characters.front();
    bool letterKey = LayoutText::isLetter(c);
    if (!letterKey && graceTarget_ && LayoutRules::bridgeKeyTruth() && keyTruth_.lastKeyTruth() &&
        *keyTruth_.lastKeyTruth() != *graceTarget_ && c != "'") {
        std::optional<std::string> there = LayoutMaps::convert(c, *keyTruth_.lastKeyTruth(), *graceTarget_);
        std::vector<std::string> converted =
            there ? LayoutText::graphemes(*there) : std::vector<std::string>{};
        letterKey = !converted.empty() && LayoutText::isLetter(converted.front());
    }
    if (!letterKey) {
        return std::nullopt;
    }
    const double at = now();
    if (graceTarget_) {
        if (!(LayoutRules::truthFromKeys() && keyTruth_.lastKeyTruth() == graceTarget_) && at < graceUntil_) {
            graceBridge(effective, *graceTarget_);
            return true;
        }
        graceTarget_.reset();
    }
    if (layoutVerifyTarget_) {
        const std::string target = *layoutVerifyTarget_;
        std::optional<std::string> typedIn = services_.languageOfWord(chars);
        if (at < layoutVerifyUntil_ && typedIn.value_or(target) != target &&
            layoutVerifyRetries_ < LayoutRules::verifyRetries()) {
            ++layoutVerifyRetries_;
            Log::write("⚠ layout: flip to " + target + " did not reach HID (events in " + orUnknown(typedIn) +
                       ") — repeated TIS select #" + std::to_string(layoutVerifyRetries_));
            selectLanguage(target, true, layoutVerifySound_);
            graceBridge(effective, target);
            return true;
        }
        layoutVerifyTarget_.reset();
        layoutVerifySound_ = LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::retry);
    }
    return std::nullopt;
}

void LayoutSourceSelection::graceBridge(const std::string& typed, const std::string& target) {
    std::optional<std::string> source;
    if ((LayoutRules::bridgeKeyTruth() || LayoutRules::truthFromKeys()) && keyTruth_.lastKeyTruth()) {
        source = keyTruth_.lastKeyTruth();
    } else {
        source = services_.languageOfWord(typed);
    }
    std::string text = typed;
    if (source && *source != target) {
        text = LayoutMaps::convert(typed, *source, target).value_or(typed);
    }
    writes_.typeText(text, TextWriteOrigin::layout, false);
    typing_.setLastCorrection(std::nullopt);
    typing_.setBsEmptyRun(0);
    for (const std::string& ch : Text::graphemes(text)) {
        typing_.appendToBuf(ch);
        const std::size_t length = LayoutText::graphemeCount(typing_.buf());
        if (length > 2) {
            typing_.setEditingExisting(false);
        }
        if (length > LayoutTypingState::bufCap) {
            typing_.clearBuf();
            Log::write("layout/buf: reset >64 chars (bridge) - diagnostics, not a rule");
        }
    }
    if (text != typed) {
        Log::write("layout: grace bridge " + Log::userText(typed) + "→" + Log::userText(text) + " (" +
                   target + ")");
    }
}

std::string LayoutSourceSelection::sourceOutcomeText(bool scheduled, bool holdActive,
                                                     const std::vector<std::string>& reasonCodes) {
    if (scheduled) {
        return ", layout scheduled: waiting for exact receipt";
    }
    const std::string untouched = ", layout untouched: ";
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.disabled_by_setting")) {
        return untouched + "native mode off";
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.blocked.edit_mode")) {
        return untouched + "edit mode";
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.blocked.unconfirmed_transition")) {
        return untouched + (holdActive ? "hold after correction (one word)"
                                       : "language not confirmed by context (one word)");
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.already_exact")) {
        return untouched + "already the target";
    }
    // The decision asked for the source and the selection refused it.
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.select_exact") ||
        ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.select_exact_explicit")) {
        return untouched + "select REQUESTED and refused (⌘ cooldown or source race)";
    }
    return untouched + "select not requested (" + platform::Text::joined(reasonCodes, ",") + ")";
}

std::string LayoutSourceSelection::liveSourceText(bool scheduled, bool sourceActionIsNone,
                                                  const std::vector<std::string>& reasonCodes) {
    if (scheduled) {
        return "TIS scheduled";
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.already_exact")) {
        return "TIS not needed: layout already the target";
    }
    if (sourceActionIsNone) {
        return "TIS banned by the decision, Unicode bridge";
    }
    return "TIS select refused (⌘ cooldown or source race), Unicode bridge";
}

} // namespace marlet
