/*
 * Looks at the focused field after a click or focus change and selects the input source that fits
 * the word at the caret. Each look starts on the main queue, reads the field on the probe queue
 * and returns to the main queue for its verdict. Run holds what is fixed for the series, RunState
 * what its looks found. A newer generation_ silently retires older runs, and typing ends the
 * current one. A selection that arrives leaves its language in switchAwaitingKey_, where
 * noteKeyLanguage checks it against one key.
 */
#include "layout/LayoutCaretAdoption.hpp"

#include "accessibility/FocusSnapshot.hpp"
#include "accessibility/FocusedFieldReader.hpp"
#include "common/Log.hpp"
#include "layout/AXProbeReader.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/TypingContextProfile.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

constexpr float caretReadTimeout = 0.5f;
// The click run's window lasts this long past its last attempt.
constexpr double caretClickWindowTail = 0.5;

std::string caretMilliseconds(double startedAt) {
    return std::to_string(static_cast<std::int64_t>((now() - startedAt) * 1000)) + "ms";
}

// Judges a single UTF-16 unit, so callers rule out surrogate halves first. The apostrophe keeps
// "don't" one word, while a hyphen splits a word in two.
bool isCaretWordUnit(char16_t unit) {
    return Text::isLetter(static_cast<char32_t>(unit)) || Text::isNumber(static_cast<char32_t>(unit)) ||
           unit == u'\'';
}

bool isSurrogateUnit(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Tells two gaps apart: no source at all gives `whenNone`, and a source without a known language
// gives "other".
std::string sourceLanguageText(const std::optional<std::string>& sourceID, std::string_view whenNone) {
    if (!sourceID) {
        return std::string(whenNone);
    }
    return ManualInputSourceProfileV1::languageForSourceID(sourceID).value_or("other");
}

std::string_view triggerRawValue(LayoutCaretAdoption::Trigger trigger) {
    return trigger == LayoutCaretAdoption::Trigger::click ? "click" : "focus";
}

} // namespace

// The warm-up function is held by reference, as are the members of `parts`, so the caller's
// objects must outlive this one.
LayoutCaretAdoption::LayoutCaretAdoption(Parts parts,
                                         const std::function<void(std::int32_t pid)>& accessibilityWarmup)
    : parts_(parts), accessibilityWarmup_(accessibilityWarmup) {}

std::string LayoutCaretAdoption::CaretWordVerdict::text() const {
    const std::string word = " word=" + std::to_string(count);
    switch (kind) {
    case Kind::selection:
        return "selection selected=" + std::to_string(count);
    case Kind::mixedWord:
        return "mixed-word word=" + std::to_string(count);
    case Kind::already:
        return "already " + language + word;
    case Kind::queued:
        return "queued " + language + word;
    case Kind::select:
        // `from` names the source being left, or the queued one being overridden. A Russian word
        // of six letters met under an English source logs as "select ru word=6 from=en".
        return "select " + language + word + " from=" + from + (overQueued ? " over-queued" : "") +
               (accepted ? "" : " REFUSED");
    case Kind::noField:
        return "no-field";
    case Kind::noWord:
        return "no-word";
    }
    return {};
}

void LayoutCaretAdoption::startClickAdoption() {
    // Requested even when the caret-word rule is off; the attempts below take the frontmost
    // process from the same snapshot.
    FocusSnapshot::shared().requestCurrent();
    if (LayoutRules::caretWordLang()) {
        // Seconds from the start of the run, not gaps between looks.
        startCaretAdoption(Trigger::click, {0.05, 0.15, 0.3});
    }
}

void LayoutCaretAdoption::scheduleClickAdoption(bool on) {
    if (!on) {
        return;
    }
    // The click just before this activation already looks at the field.
    if (clickRunUntil_ && *clickRunUntil_ > now() && clickRunTyped_ == parts_.generations.typed()) {
        // A focus run started now would raise generation_ and so discard the click run's remaining
        // looks. A key typed since the click lifts this hold, because that click run is due to be
        // cancelled.
        return;
    }
    startCaretAdoption(Trigger::focus, {0});
}

void LayoutCaretAdoption::startCaretAdoption(Trigger trigger, std::vector<double> delays) {
    if (trigger == Trigger::click) {
        // The caret may now be in another word, so the next key says nothing about the language
        // adopted before the click.
        switchAwaitingKey_.reset();
    }
    // Raised before the run copies it, so callbacks of earlier runs no longer match and drop out.
    ++generation_;
    const Run run{trigger, generation_, parts_.generations.typed(), now(), std::move(delays)};
    if (trigger == Trigger::click && !run.delays.empty()) {
        // A click at 10.0 s holds focus looks back until 10.0 + 0.3 + 0.5 = 10.8 s, unless the run
        // ends sooner.
        clickRunUntil_ = run.startedAt + run.delays.back() + caretClickWindowTail;
        clickRunTyped_ = parts_.generations.typed();
    }
    if (!run.delays.empty()) {
        scheduleCaretAttempt(run, 0, RunState{});
    }
}

void LayoutCaretAdoption::scheduleCaretAttempt(const Run& run, std::size_t attempt, const RunState& state) {
    // Measured from the start of the run, so a slow read does not push later looks back: a look
    // due at 0.15 s and scheduled at 0.09 s waits 0.06 s.
    const double wait = run.delays[attempt] - (now() - run.startedAt);
    // A focus run has a delay of 0 and looks at once, within the caller's own call.
    if (attempt == 0 && wait <= 0) {
        runCaretAttempt(run, attempt, state);
        return;
    }
    platform::DispatchQueue::main().asyncAfter(
        std::max(wait, 0.0), [this, alive = std::weak_ptr<const int>(lifetime_), run, attempt, state] {
            // The block can outlive this object; lifetime_ dies with it, so the weak pointer must
            // be checked before `this` is used.
            if (!alive.expired()) {
                runCaretAttempt(run, attempt, state);
            }
        });
}

void LayoutCaretAdoption::runCaretAttempt(const Run& run, std::size_t attempt, const RunState& state) {
    // Leaves clickRunUntil_ alone, since the window may already belong to the newer run.
    if (run.generation != generation_) {
        return;
    }
    if (parts_.generations.typed() != run.typed || !parts_.typing.buf().empty()) {
        endCaretAdoption(run, state, "cancelled-by-key");
        return;
    }
    std::optional<std::int32_t> pid = FocusSnapshot::shared().frontmostPID();
    // Checked at each attempt, because settings, application mode and frontmost process can change
    // between looks. The run then stops without a log line, and a click run gives up its window so
    // that a focus look can start.
    if (!LayoutSwitchSettings::isEnabled() || !LayoutSwitchSettings::nativeSwitchEnabled() ||
        parts_.appModes.frontmostAppMode() != LayoutAppMode::normal || !pid) {
        if (run.trigger == Trigger::click) {
            clickRunUntil_.reset();
        }
        return;
    }
    // The read may block for up to its timeout, so it stays off the main queue. There `this` is
    // merely passed along; members are used again after the return to the main queue.
    AXProbeReader::queue().async(
        [this, alive = std::weak_ptr<const int>(lifetime_), run, attempt, state, pid = *pid] {
            std::optional<FocusedField> reading = FocusedFieldReader::read(pid, caretReadTimeout);
            platform::DispatchQueue::main().async(
                [this, alive, run, attempt, state, reading = std::move(reading)] {
                    if (!alive.expired()) {
                        adoptCaretWord(run, attempt, state, reading);
                    }
                });
        });
}

void LayoutCaretAdoption::adoptCaretWord(const Run& run, std::size_t attempt, RunState state,
                                         const std::optional<FocusedField>& reading) {
    // Both checks are repeated because a newer run or a key may have come while the field was
    // being read.
    if (run.generation != generation_) {
        return;
    }
    if (parts_.generations.typed() != run.typed || !parts_.typing.buf().empty()) {
        endCaretAdoption(run, state, "cancelled-by-key");
        return;
    }
    ++state.looks;
    const bool isClick = run.trigger == Trigger::click;
    const std::int64_t caret = reading ? reading->selection.location : 0;
    const std::int64_t length = reading ? static_cast<std::int64_t>(Text::utf16Length(reading->text)) : 0;
    // Asking for the verdict can already select a source; the code below only logs the result and
    // plans the next look.
    CaretWordVerdict verdict =
        reading ? caretWordVerdict(reading->text, caret, reading->selection.length, isClick)
                : CaretWordVerdict{};
    // The first successful reading sets the caret that later looks are compared with. If look one
    // fails, look two finds 12 and look three finds 15, only the third reports a move.
    if (state.awaitingFirstText) {
        state.lastCaret = caret;
        state.awaitingFirstText = !reading.has_value();
    }
    const bool moved = reading && caret != state.lastCaret;
    const std::string caretText =
        (reading ? std::to_string(caret) : std::string("?")) + "/" + std::to_string(length);
    if (verdict.kind == CaretWordVerdict::Kind::select) {
        Log::write("layout/caret: " + std::string(triggerRawValue(run.trigger)) + " -> " + verdict.text() +
                   " caret=" + caretText + " look=" + std::to_string(state.looks) +
                   " at=" + caretMilliseconds(run.startedAt) + (moved ? " caret-moved" : "") +
                   " app=" + parts_.frontmost.frontmostAppName());
        // Keeps endCaretAdoption from adding a summary line for a run that has already logged a
        // selection.
        state.logged = true;
    }
    state.last = verdict;
    const double elapsed = now() - run.startedAt;
    // Looks whose time has passed are skipped: a first look finished at 0.2 s goes on to the one
    // at 0.3 s, and one finished at 0.35 s ends the run. A selection does not stop the series.
    for (std::size_t next = attempt + 1; next < run.delays.size(); ++next) {
        if (elapsed < run.delays[next]) {
            scheduleCaretAttempt(run, next, state);
            return;
        }
    }
    endCaretAdoption(run, state, "caret=" + caretText + (moved ? " caret-moved" : ""));
}

LayoutCaretAdoption::CaretWordVerdict LayoutCaretAdoption::caretWordVerdict(std::string_view text,
                                                                            std::int64_t caret,
                                                                            std::int64_t selectionLength,
                                                                            bool isClick) {
    using Kind = CaretWordVerdict::Kind;
    if (selectionLength != 0) {
        return {Kind::selection, selectionLength};
    }
    const std::u16string units = Text::toUtf16(text);
    // The caret counts UTF-16 units and comes from another application, so it is forced into the
    // text: 9 in a text of 6 units becomes 6.
    const auto at =
        static_cast<std::size_t>(std::clamp<std::int64_t>(caret, 0, static_cast<std::int64_t>(units.size())));
    // Growing both ways finds the word from its start, middle or end. In "hello world" a caret at
    // 5 goes left to 0 and stops at the space on the right, giving "hello".
    std::size_t start = at;
    while (start > 0 && !isSurrogateUnit(units[start - 1]) && isCaretWordUnit(units[start - 1])) {
        --start;
    }
    std::size_t end = at;
    while (end < units.size() && !isSurrogateUnit(units[end]) && isCaretWordUnit(units[end])) {
        ++end;
    }
    if (start == end) {
        return {Kind::noWord};
    }
    const std::string word = Text::toUtf8(std::u16string_view(units).substr(start, end - start));
    const auto count = static_cast<std::int64_t>(LayoutText::characterCount(word));
    const std::optional<std::string> current = parts_.keyTruth.currentSourceID();
    std::optional<std::string> language = TypingContextProfile::wordLanguage(
        word, ManualInputSourceProfileV1::languageForSourceID(current), parts_.words.typingContextProfiles());
    // Neighbouring text can replace a language already found, but cannot supply one for a word
    // that has none.
    if (language) {
        if (std::optional<std::string> inContext =
                parts_.tests.shortPairContextLanguage(word, *language, text, start, end - start)) {
            language = inContext;
        }
    }
    const std::optional<std::string> target =
        language ? ManualInputSourceProfileV1::sourceIDForLanguage(*language) : std::nullopt;
    // Covers both a word without a clear language and a language without an input source.
    if (!target) {
        return {Kind::mixedWord, count};
    }
    std::optional<std::string> queuedOther;
    // After a click, a selection still on its way outranks the current source. If it already leads
    // to the target there is nothing to ask.
    if (isClick && parts_.selection.hasPendingSelection()) {
        if (parts_.selection.pendingSelectionSourceID() == target) {
            return {Kind::queued, count, *language};
        }
        queuedOther = parts_.selection.pendingSelectionSourceID();
    }
    // With another source queued, matching the current one is not enough: if "en" is current, "ru"
    // is queued and the word is English, "en" must be selected again to override the queue.
    if (!queuedOther && current == target) {
        return {Kind::already, count, *language};
    }
    const bool accepted = parts_.selection.selectInputSource(
        *target, false, LayoutSwitchSound::Policy::silent(),
        [this, alive = std::weak_ptr<const int>(lifetime_), language = *language](bool arrived) {
            if (!alive.expired()) {
                caretSelectionArrived(arrived, language);
            }
        });
    const std::string from =
        queuedOther ? sourceLanguageText(queuedOther, "?") : sourceLanguageText(current, "?");
    return {Kind::select, count, *language, from, queuedOther.has_value(), accepted};
}

void LayoutCaretAdoption::caretSelectionArrived(bool arrived, const std::string& language) {
    Log::write("layout/caret: select " + language +
               " tis=" + sourceLanguageText(parts_.keyTruth.currentSourceID(), "?"));
    // The wait starts on arrival, so the delay logged for the first key is counted from the actual
    // switch.
    if (arrived) {
        switchAwaitingKey_ = std::pair(language, now());
    }
}

void LayoutCaretAdoption::endCaretAdoption(const Run& run, const RunState& state,
                                           const std::string& outcome) {
    // Focus runs leave no summary and must not close a window that belongs to a click run.
    if (run.trigger == Trigger::focus) {
        return;
    }
    clickRunUntil_.reset();
    if (state.logged) {
        return;
    }
    // Asked only when the last look found no field, and for the process in front now, which is
    // read afresh.
    if (state.last && state.last->kind == CaretWordVerdict::Kind::noField && accessibilityWarmup_) {
        if (std::optional<std::int32_t> pid = FocusSnapshot::shared().frontmostPID()) {
            accessibilityWarmup_(*pid);
        }
    }
    // "not-read" means the run was cancelled before any look was completed.
    Log::write("layout/caret: click -> " + (state.last ? state.last->text() : std::string("not-read")) + " " +
               outcome + " looks=" + std::to_string(state.looks) + " at=" + caretMilliseconds(run.startedAt) +
               " app=" + parts_.frontmost.frontmostAppName());
}

void LayoutCaretAdoption::noteKeyLanguage(const std::string& language, double at) {
    if (!switchAwaitingKey_) {
        return;
    }
    // Copied out before the reset destroys the pair. Clearing it here makes each adoption count
    // for one key, so later typing does not alter the mismatch tally. `at` must be on the same
    // clock as now().
    const auto [adopted, since] = *switchAwaitingKey_;
    switchAwaitingKey_.reset();
    ++firstKeyChecks_;
    const bool mismatch = language != adopted;
    if (mismatch) {
        ++firstKeyMismatches_;
    }
    Log::write("layout/caret: first key keys=" + language +
               " tis=" + sourceLanguageText(parts_.keyTruth.currentSourceID(), "?") +
               " after=" + std::to_string(static_cast<std::int64_t>((at - since) * 1000)) + "ms" +
               (mismatch ? " MISMATCH" : "") + " - mismatches " + std::to_string(firstKeyMismatches_) +
               " of " + std::to_string(firstKeyChecks_) + " this session");
}

} // namespace marlet
