/*
 * Selects an exact range in a text field and reports success only after the field has confirmed
 * it. polishSelectParagraphViaAX finds the paragraph and hands it to selectRangeViaAX, which tries
 * the selected-range attribute and then, if allowed, selectRangeWithKeys. That one plans arrow
 * presses, lets runKeyPlan send and verify them, and corrects the plan once if the caret was not
 * where the field had reported it. Ranges count UTF-16 units, while a key plan counts presses.
 */
#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "keyexit/SyntheticTextSafety.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/ScriptedDelay.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PolishAX.hpp"

namespace marlet::PolishAX {
namespace {

using platform::Text;

constexpr std::string_view selectionFile = "LayoutSwitcher+PolishAX";
// The pause comes before the second and third read-back only, so the setter loop waits 30 ms at
// most.
constexpr int setterAttempts = 3;
constexpr double setterPause = 0.015;
// Together with the pause this bounds the wait after one key plan: 40 checks of 20 ms, or 0.8 s.
constexpr int planChecks = 40;
constexpr double planCheckPause = 0.02;

// Each of these line breaks is a single UTF-16 unit, so testing unit by unit is enough and half of
// a surrogate pair cannot match. The two units of a CR LF pair match separately.
bool isNewline(char16_t unit) {
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

std::string rangeText(const PolishSelect::Range& range) {
    return std::to_string(range.location) + "+" + std::to_string(range.length);
}

std::string line(std::string_view prefix, std::string_view rest) {
    return std::string(prefix) + ": " + std::string(rest);
}

// None means the field gives no selected text at all; an empty string means it answered and
// nothing is selected. Callers treat the two differently.
std::optional<std::u16string> selectedText16(const platform::AXElement& element) {
    const std::optional<std::string> text = AXText::readSelectedText(element);
    return text ? std::optional(Text::toUtf16(*text)) : std::nullopt;
}

// With a selection present, a plain Right arrow collapses it to its right end instead of moving
// one character on. The callers rely on this to know where the caret is afterwards.
void pressRight(LayoutSwitcher& switcher) {
    switcher.sendKey(platform::KeyCode::rightArrow, 0);
}

// After keys moved the application's selection, nothing highlighted may stay on screen.
bool clearOwnSelection(LayoutSwitcher& switcher, std::string_view prefix, std::string_view reason) {
    // The result is always false, so a failing caller can clear the highlight, log its reason and
    // return in one statement.
    pressRight(switcher);
    Log::write(line(prefix, "cleared own selection — no highlighted piece left on screen"));
    Log::write(line(prefix, reason));
    return false;
}

} // namespace

// For "ab\ncd\nef" and position 4 the start walks back to 3 and the end forward to 5, giving 3+2,
// which is "cd". A position outside the text is moved to its nearest end, and a caret on a blank
// line gives length 0.
PolishSelect::Range paragraphRange(std::u16string_view text, std::int64_t position) {
    if (text.empty()) {
        return {0, 0};
    }
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t at = std::clamp<std::int64_t>(position, 0, length);
    std::int64_t start = at;
    // Looks at the unit before `start`, so a caret directly after a line break belongs to the
    // paragraph that follows it.
    while (start > 0 && !isNewline(text[static_cast<std::size_t>(start - 1)])) {
        --start;
    }
    std::int64_t end = at;
    while (end < length && !isNewline(text[static_cast<std::size_t>(end)])) {
        ++end;
    }
    return {start, end - start};
}

// The two failures differ for the caller: noField means accessibility gave nothing to work with,
// so arrows may still help, while refused means the field was read but the selection could not be
// made.
ParagraphSelect polishSelectParagraphViaAX(LayoutSwitcher& switcher) {
    const std::optional<AXText::Element> element =
        AXText::focusedElementNoTimeout(AXCallSite{std::string(selectionFile), "polishSelectParagraphViaAX()", __LINE__});
    std::optional<std::string> value;
    std::optional<platform::AXRange> selected;
    // Both optionals stay empty for a missing, secure or read-only field, so the one test below
    // covers these cases and failed reads alike. A secure field's value is not requested.
    if (element && !AXText::isSecureField(*element) && AXText::isEditable(*element)) {
        value = AXText::readValue(*element);
        selected = AXText::selectedRange(*element);
    }
    if (!value || !selected) {
        Log::write("polish: cannot select the paragraph via AX — no field, using arrows");
        return ParagraphSelect::noField;
    }
    const PolishSelect::Range paragraph = paragraphRange(Text::toUtf16(*value), selected->location);
    if (paragraph.length == 0) {
        Log::write("polish: paragraph around the caret is empty — arrows cannot fix that");
        return ParagraphSelect::refused;
    }
    // An empty range and a refused one both come back as refused, because the caller's enum has no
    // separate result for them.
    return selectRangeViaAX(switcher, *element, paragraph.location, paragraph.length, "polish", true) ==
                   RangeSelect::done
               ? ParagraphSelect::done
               : ParagraphSelect::refused;
}

RangeSelect selectRangeViaAX(LayoutSwitcher& switcher, const platform::AXElement& element, std::int64_t location,
                             std::int64_t length, std::string_view prefix, bool allowKeys) {
    // The value is read again even if the caller has just read it, because the range has to fit
    // the field as it is now.
    const std::optional<std::string> value8 = AXText::readValue(element);
    if (!value8) {
        Log::write(line(prefix, "field value not readable — nothing to select"));
        return RangeSelect::refused;
    }
    const std::u16string value = Text::toUtf16(*value8);
    const auto fieldLength = static_cast<std::int64_t>(value.size());
    // Everything below works with the clamped range; the one asked for survives only in the log
    // line.
    const PolishSelect::Range range = PolishSelect::clampRange(location, length, fieldLength);
    if (range != PolishSelect::Range{location, length}) {
        Log::write(line(prefix, "range clamped to the field (asked " + rangeText({location, length}) + ", field " +
                                    std::to_string(fieldLength) + " chars → " + rangeText(range) + ")"));
    }
    if (range.length < 1) {
        Log::write(line(prefix, "after clamping to the field (" + std::to_string(fieldLength) +
                                    " chars) nothing to select — refused"));
        return RangeSelect::empty;
    }
    // Taken before any write, this serves twice: to leave a matching selection alone, and later as
    // the starting caret for the key presses.
    const std::optional<platform::AXRange> first = AXText::selectedRange(element);
    if (first && first->location == range.location && first->length == range.length) {
        Log::write(line(prefix, "range " + rangeText(range) + " already selected by the person — not touching"));
        return RangeSelect::done;
    }
    const std::u16string expected = value.substr(static_cast<std::size_t>(range.location),
                                                 static_cast<std::size_t>(range.length));
    for (int attempt = 1; attempt <= setterAttempts; ++attempt) {
        const std::int32_t code = AXText::setSelectedRangeStatus(element, range.location, range.length);
        Log::write("polish/selection: initial setter attempt=" + std::to_string(attempt) +
                   " expected=" + rangeText(range) + " AXcode=" + std::to_string(code));
        // An error code ends the loop at once, since repeating the write is meant for fields that
        // accept it but show it late. Control then goes on to the key route.
        if (code != 0) {
            Log::write(line(prefix, "field does not accept range selection (attempt " + std::to_string(attempt) + ")"));
            break;
        }
        // The first attempt is read back immediately, so a quick field costs no delay; later ones
        // give a slow field 15 ms to catch up.
        if (attempt > 1) {
            platform::passScriptedTime(setterPause);
        }
        const std::optional<platform::AXRange> now = AXText::selectedRange(element);
        // Either proof is enough: the reported range or the selected text. An unreadable text is
        // an empty optional, which does not compare equal to `expected`, so it cannot confirm
        // anything.
        const bool confirmed = (now && now->location == range.location && now->length == range.length) ||
                               selectedText16(element) == expected;
        if (confirmed) {
            if (attempt > 1) {
                Log::write(line(prefix, "selection confirmed on attempt " + std::to_string(attempt) +
                                            " — re-read lagged, the app accepted the range"));
            }
            return RangeSelect::done;
        }
    }
    const std::optional<platform::AXRange> last = AXText::selectedRange(element);
    Log::write(line(prefix, "selection did not set (asked " + rangeText(range) + ", field has " +
                                (last ? rangeText({last->location, last->length}) : std::string("nothing")) +
                                ", field " + std::to_string(fieldLength) +
                                " chars) — range INSIDE the field: the app confirmed the write and did not move "
                                "the selection"));
    // The selection from before the setter is preferred; the reading after it is used only when
    // the first one failed. With neither, the caret is unknown and no presses can be counted.
    const std::optional<platform::AXRange> start = first ? first : last;
    if (!allowKeys || !start) {
        return RangeSelect::refused;
    }
    // sendKey names no target element, so the presses make sense only while the field's own
    // process is in front. An element without a process id is refused too.
    if (AXText::pid(element) != switcher.frontmost().frontmostPID() || !AXText::pid(element)) {
        Log::write(line(prefix, "field is not in the frontmost app — not selecting with keys"));
        return RangeSelect::refused;
    }
    return selectRangeWithKeys(switcher, element, value, range, start->location, start->length, prefix)
               ? RangeSelect::done
               : RangeSelect::refused;
}

// Whatever can be refused from the text alone is refused before the first key press, so those
// refusals leave the person's selection as it was. After that, keys may move the caret, and the
// failure paths have to leave nothing highlighted.
bool selectRangeWithKeys(LayoutSwitcher& switcher, const platform::AXElement& element, std::u16string_view value,
                         PolishSelect::Range range, std::int64_t caret, std::int64_t selectionLength,
                         std::string_view prefix) {
    if (const std::optional<std::string> unsafe = SyntheticTextSafety::keySelectionRefusal(Text::toUtf8(value))) {
        Log::write(line(prefix, "key selection refused (" + *unsafe + "); selection left intact"));
        return false;
    }
    const auto fieldLength = static_cast<std::int64_t>(value.size());
    const std::u16string expected(value.substr(static_cast<std::size_t>(range.location),
                                               static_cast<std::size_t>(range.length)));
    const bool wholeField = range.location == 0 && range.length == fieldLength;
    // A trial plan from the place where the caret will stand once the selection is collapsed: a
    // selection 10+5 puts it at 15. The whole field skips this because ⌘A needs no plan.
    if (!wholeField && !PolishSelect::keyPlan(value, range.location, range.length, caret + selectionLength)) {
        Log::write(line(prefix, "key selection refused (unproven-character-boundary); selection left intact"));
        return false;
    }
    if (wholeField) {
        switcher.sendKey(SyntheticKeys::commandKey("a", platform::KeyCode::a), platform::EventFlags::command);
        // The result counts only if the selected text equals the whole value; the key press alone
        // proves nothing.
        if (selectedText16(element) == expected) {
            Log::write(line(prefix, "selected the whole field ⌘A (" + std::to_string(range.length) + " chars)"));
            return true;
        }
        // Collapsing a selection of the whole field leaves the caret at its end, which is why the
        // arrow plan below starts from fieldLength.
        pressRight(switcher);
        Log::write(line(prefix, "⌘A did not give the expected selection — cleared it, using arrows"));
        caret = fieldLength;
    } else if (selectionLength > 0) {
        // The old selection must be collapsed first, or the first arrow of the plan would be spent
        // on that and every later press would be off by one.
        pressRight(switcher);
        caret += selectionLength;
    }
    // Planned again because the caret may have changed above, and the whole-field case has had no
    // plan until now.
    const std::optional<PolishSelect::KeyPlan> plan = PolishSelect::keyPlan(value, range.location, range.length, caret);
    if (!plan) {
        Log::write(line(prefix, "cannot select with keys — caret " + std::to_string(caret) + " outside field " +
                                    std::to_string(fieldLength) + " chars"));
        return false;
    }
    // Checked before any press of the plan is sent, so a distant range costs no long run of keys.
    if (PolishSelect::keyCost(*plan) > PolishSelect::keyCap) {
        Log::write(line(prefix, "selection needs " + std::to_string(PolishSelect::keyCost(*plan)) +
                                    " keys — above the cap 400, not selecting with keys"));
        return false;
    }
    if (runKeyPlan(switcher, *plan, expected, element, prefix)) {
        return true;
    }
    // The keys arrived but selected other text, so the caret had not been where the field reported
    // it. What is selected now shows where it really was.
    const std::optional<std::u16string> got = selectedText16(element);
    const std::optional<std::int64_t> realCaret =
        got && !got->empty() ? PolishSelect::locate(*got, value, range.location, range.length) : std::nullopt;
    if (!realCaret) {
        return clearOwnSelection(switcher, prefix, "keys selected the wrong text, shift not identified — refused");
    }
    // Collapses the wrong selection to its right end, which is the real caret. For range 10+5, if
    // the keys took 12 to 17, the caret is now at 17, and in plain text the new plan goes two
    // steps left before selecting five.
    pressRight(switcher);
    const std::optional<PolishSelect::KeyPlan> recount =
        PolishSelect::keyPlan(value, range.location, range.length, *realCaret);
    // A plain false is enough here, because the Right press above has already removed the
    // highlight.
    if (!recount || PolishSelect::keyCost(*recount) > PolishSelect::keyCap) {
        Log::write(line(prefix, "recount from the real caret " + std::to_string(*realCaret) + " exceeds the cap — refused"));
        return false;
    }
    Log::write(line(prefix, "caret lagged by " + std::to_string(*realCaret - (range.location + range.length)) +
                                " chars (tree gave " + std::to_string(caret) + ", actual " +
                                std::to_string(*realCaret) + ") — repeating the selection"));
    // This is the last try; a second miss clears the selection instead of starting another
    // recount.
    if (runKeyPlan(switcher, *recount, expected, element, prefix)) {
        return true;
    }
    return clearOwnSelection(switcher, prefix, "key selection failed even after the recount — refused");
}

// The caret first goes to the end of the range with plain arrows, then Shift+Left extends the
// selection back to its start. Returns true only if the selected text equals `expected`.
bool runKeyPlan(LayoutSwitcher& switcher, const PolishSelect::KeyPlan& plan, std::u16string_view expected,
                const platform::AXElement& element, std::string_view prefix) {
    // The sign of `move` gives the direction and its size the number of presses; with 0 the loop
    // sends nothing.
    const std::uint16_t arrow = plan.move < 0 ? platform::KeyCode::leftArrow : platform::KeyCode::rightArrow;
    for (std::int64_t press = 0; press < std::abs(plan.move); ++press) {
        switcher.sendKey(arrow, 0);
    }
    for (std::int64_t press = 0; press < plan.shiftLeft; ++press) {
        switcher.sendKey(platform::KeyCode::leftArrow, platform::EventFlags::shift);
    }
    // Counted in UTF-16 units, so it can exceed shiftLeft: an emoji stored as a surrogate pair is
    // two units but one press.
    const auto expectedLength = static_cast<std::int64_t>(expected.size());
    std::optional<platform::AXRange> selected;
    int waited = 0;
    // The application handles the presses in its own time, so the selection is polled until both
    // length and text match. An unreadable range keeps the loop waiting to its end, unless nothing
    // was expected.
    for (; waited < planChecks; ++waited) {
        selected = AXText::selectedRange(element);
        // A selection of the right length left from before the presses is not theirs yet.
        if (selected ? selected->length == expectedLength && selectedText16(element) == expected
                     : expectedLength == 0) {
            break;
        }
        platform::passScriptedTime(planCheckPause);
    }
    Log::write(line(prefix, "key selection — " + std::to_string(PolishSelect::keyCost(plan)) + " presses, AX length " +
                                std::to_string(selected ? selected->length : -1) + " vs plan " +
                                std::to_string(expectedLength) + " after " +
                                std::to_string(static_cast<int>(waited * planCheckPause * 1000)) + " ms [" +
                                switcher.frontmost().frontmostAppName() + "]"));
    // The verdict rests on this last reading of the text, not on the range, so a field that hides
    // its range can still pass after the full wait.
    const std::optional<std::u16string> got = selectedText16(element);
    if (!got) {
        Log::write(line(prefix, "field does not give the selected text — nothing to verify the selection with"));
        return false;
    }
    // No log line or clean-up here: selectRangeWithKeys reads the selection itself and decides
    // between a recount and clearing it.
    if (*got != expected) {
        return false;
    }
    Log::write(line(prefix, "selected " + std::to_string(plan.shiftLeft) + " chars with keys (" +
                                std::to_string(PolishSelect::keyCost(plan)) + " presses), text verified"));
    return true;
}

} // namespace marlet::PolishAX
