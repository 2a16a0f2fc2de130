/*
 * Repairs words typed on the wrong keyboard layout inside the application's own text fields.
 * Key-downs reach handleKey, which mirrors the current word in typed_; at a separator
 * correctAtBoundary compares that mirror with the text before the caret and gives the switcher a
 * writer to call. A double Shift takes another path: conversionRange picks the text from the
 * field, and convertInOwnField gets a target source and a decision for it. Both paths end in
 * replace, which checks the field again before it writes. typed_, lastTruth_ and context_ describe
 * one field at a time, so noteField drops them when the field changes.
 */
#include "layout/OwnFieldLayout.hpp"

#include "common/Log.hpp"
#include "input/MarletKeyboardOwner.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "layout/KeyboardTruth.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/TextFieldControl.hpp"

#include <algorithm>
#include <memory>

namespace marlet {
namespace {

using platform::AXRange;
using platform::Text;
using platform::ui::TextFieldControl;

constexpr std::uint16_t ownFieldDeleteKey = 51;
constexpr std::uint16_t ownFieldKeypadEnter = 76;
// Shift is left out on purpose: a shifted letter is ordinary typing and must reach the word
// buffer, while these three mark a command.
constexpr std::uint64_t ownFieldChordFlags =
    platform::EventFlags::control | platform::EventFlags::option | platform::EventFlags::command;

// The ranges here count UTF-16 units, so bytes or code points would shift them: "мир" is 3 units
// but 6 bytes, and an emoji beyond the basic plane is 2 units but one code point.
std::int64_t ownFieldUnits(std::string_view text) {
    return static_cast<std::int64_t>(Text::utf16Length(text));
}

} // namespace

OwnFieldLayout& OwnFieldLayout::shared() {
    return platform::Platform::current().shared<OwnFieldLayout>();
}

bool OwnFieldLayout::isEnabled() {
    if (!enabled_) {
        enabled_ = LayoutRules::onUnless(platform::Environment::current().value("MARLET_OWN_FIELD_LAYOUT"),
                                         platform::Defaults::standard().boolValue("layoutOwnFieldsOff"));
    }
    return *enabled_;
}

// Punctuation does not end a word here: typing "cat," leaves the comma in typed_, and the word is
// judged with it once a blank or a line end follows.
bool OwnFieldLayout::isSeparator(std::string_view text) {
    return text == " " || text == "\t" || text == "\n" || text == "\r";
}

bool OwnFieldLayout::ownPanelIsKey() {
    const std::shared_ptr<platform::Window> key = platform::Desktop::current().windows().keyWindow();
    return key && key->isKey() && key->isNonactivatingPanel();
}

// The result is a plain pointer that carries no ownership. Callers use it while handling the
// current event and do not store it.
TextFieldControl* OwnFieldLayout::focusedTextView() {
    const std::shared_ptr<platform::Window> key = platform::Desktop::current().windows().keyWindow();
    if (!key) {
        return nullptr;
    }
    const std::shared_ptr<platform::ui::HostingWindow> host = platform::ui::Hosting::current().hostOf(*key);
    auto* view = host ? dynamic_cast<TextFieldControl*>(host->firstResponder()) : nullptr;
    if (!view || !view->isEditable() || view->isSecure()) {
        return nullptr;
    }
    return view;
}

void OwnFieldLayout::installMonitors() {
    // A second pair of monitors would append every typed character to typed_ twice, and the buffer
    // would no longer match the field.
    if (keyMonitor_) {
        return;
    }
    platform::Application& application = platform::Desktop::current().application();
    keyMonitor_ =
        application.addLocalMonitor(platform::eventMaskBit(platform::EventType::keyDown),
                                    [this, alive = std::weak_ptr<int>(alive_)](
                                        const platform::Event& event) -> std::optional<platform::Event> {
                                        // The weak pointer is tested first because everything
                                        // after it may touch `this`, which is gone once the token
                                        // has expired.
                                        if (!alive.lock() || !MarletKeyboardOwner::ownsKeyboardNow()) {
                                            return event;
                                        }
                                        const Key key{event.characters(), event.keyCode(), event.flags,
                                                      SyntheticEventMarker::isOwnEvent(event)};
                                        LayoutSwitcher& switcher = LayoutSwitcher::shared();
                                        // This runs before the focus check, so a real key press is
                                        // reported even when no usable field has the focus.
                                        if (!key.synthetic) {
                                            switcher.gestures().noteKeyBetweenShifts();
                                        }
                                        TextFieldControl* view = focusedTextView();
                                        // A password field or a read-only field also ends here, so
                                        // its keys are not handed to handleKey and the word before
                                        // it is forgotten.
                                        if (!view) {
                                            reset(true);
                                            return event;
                                        }
                                        handleKey(key, *view, switcher);
                                        // The event goes on unchanged, so the field inserts the
                                        // character itself after this handler. That is why a
                                        // separator is not yet in the text when correctAtBoundary
                                        // looks at it.
                                        return event;
                                    });
    // A click can move the caret away from the word being typed, after which typed_ would describe
    // text that is no longer in front of it.
    clickMonitor_ =
        application.addLocalMonitor(platform::eventMaskBit(platform::EventType::leftMouseDown) |
                                        platform::eventMaskBit(platform::EventType::rightMouseDown),
                                    [this, alive = std::weak_ptr<int>(alive_)](
                                        const platform::Event& event) -> std::optional<platform::Event> {
                                        if (alive.lock()) {
                                            reset(true);
                                        }
                                        return event;
                                    });
}

// With false only the current word is dropped and the previous words stay, as after a space within
// a sentence. With true the listed context goes too, because the caret may now stand in unrelated
// text.
void OwnFieldLayout::reset(bool clearContext) {
    typed_.clear();
    lastTruth_.reset();
    if (clearContext) {
        context_.recentLang.reset();
        context_.prevWord.clear();
        context_.prevWord2.clear();
        context_.contextWords.clear();
        context_.prevBoundary.reset();
        context_.lastConversionForVeto.reset();
    }
}

void OwnFieldLayout::noteField(const TextFieldControl& view) {
    // The addresses are only compared, not followed. The owner is part of the identity so that a
    // view that has passed to another owner counts as a new field.
    std::vector<const void*> identity{&view};
    if (view.owner) {
        identity.push_back(view.owner);
    }
    if (identity != fieldIdentity_) {
        fieldIdentity_ = std::move(identity);
        typed_.clear();
        lastTruth_.reset();
        context_ = {};
    }
}

void OwnFieldLayout::handleKey(const Key& key, TextFieldControl& view, LayoutSwitcher& switcher) {
    if (key.synthetic) {
        return;
    }
    // This comes before any change to typed_, so a letter typed in one field is not appended to
    // the word left over from another.
    noteField(view);
    if (std::ranges::find(LayoutIntake::navKeys, key.keyCode) != LayoutIntake::navKeys.end()) {
        reset(true);
        return;
    }
    // A chord may paste, cut or undo, so the mirrored word can no longer be relied on, but the
    // words before it remain useful context.
    if (key.flags & ownFieldChordFlags) {
        reset(false);
        return;
    }
    // Takes off one whole grapheme. With an empty buffer nothing is tracked: after "cat", a space,
    // Delete and "s", typed_ is "s" while the field holds "cats", and correctAtBoundary then
    // leaves the word alone.
    if (key.keyCode == ownFieldDeleteKey) {
        std::vector<std::string> characters = LayoutText::graphemes(typed_);
        if (!characters.empty()) {
            characters.pop_back();
            typed_ = LayoutText::joined(characters);
        }
        return;
    }
    // The keypad Enter is turned into "\r" whatever characters its event carries, so that it ends
    // a word like the main Return key.
    const std::string text = key.keyCode == ownFieldKeypadEnter ? "\r" : key.characters;
    // Input that is not exactly one grapheme, or that arrives during composition, cannot be
    // mirrored key by key, so the word is given up.
    if (LayoutText::graphemeCount(text) != 1 || view.hasMarkedText()) {
        reset(false);
        return;
    }
    if (!isSeparator(text)) {
        typed_ += text;
        const std::optional<std::string> truth = KeyboardTruth::language(
            static_cast<std::uint16_t>(key.keyCode), key.flags, text, KeyboardTruth::defaultCandidates());
        // A key that settles no language leaves the earlier answer in place, so lastTruth_ holds
        // the last language that could be determined within this word. The shared key state is
        // updated only while the feature is on.
        if (truth) {
            lastTruth_ = truth;
            if (isEnabled()) {
                switcher.keyTruth().setLastKeyTruth(truth);
                switcher.keyTruth().setObservedByKeys(truth);
            }
        }
        // The 65th grapheme empties the buffer. A 70-letter word leaves its last 5 letters in
        // typed_, which differ from the word before the caret, so it is not corrected.
        if (LayoutText::graphemeCount(typed_) > typedLimit) {
            typed_.clear();
        }
        return;
    }
    if (isEnabled() && switcher.isEnabled() && switcher.words().loaded()) {
        correctAtBoundary(text, view, switcher);
    }
    // Must follow the correction, which still reads typed_ and lastTruth_. It also runs when the
    // correction was skipped, so the next word starts empty.
    reset(false);
}

std::optional<OwnFieldLayout::CaretWord> OwnFieldLayout::wordBeforeCaret(const TextFieldControl& view) {
    const platform::EditableText& editing = view.editing();
    const AXRange selection = editing.selection();
    if (selection.length != 0 || selection.location < 0 || selection.location > editing.length()) {
        return std::nullopt;
    }
    // The caret position is in UTF-16 units and the string is UTF-8, hence byteAt. Walking code
    // points instead of bytes keeps the whitespace test from landing inside a character.
    const std::vector<char32_t> before =
        Text::codePoints(std::string_view(editing.value()).substr(0, editing.byteAt(selection.location)));
    auto start = before.end();
    while (start != before.begin() && !Text::isWhitespace(*(start - 1))) {
        --start;
    }
    std::string word;
    for (auto it = start; it != before.end(); ++it) {
        word += Text::fromCodePoint(*it);
    }
    const std::int64_t length = ownFieldUnits(word);
    // With "abc мир" and the caret at 7, the word has length 3 and the range is {4, 3}. A caret
    // right after a blank gives an empty word of length 0.
    return CaretWord{word, {selection.location - length, length}};
}

void OwnFieldLayout::correctAtBoundary(const std::string& separator, TextFieldControl& view,
                                       LayoutSwitcher& switcher) {
    if (typed_.empty()) {
        return;
    }
    const std::optional<CaretWord> word = wordBeforeCaret(view);
    // The buffer may have missed a change to the field, so a correction needs both to agree
    // exactly.
    if (!word || word->text != typed_) {
        Log::write("layout/own-field: the word before the caret is not the one typed - left as is");
        return;
    }
    const std::string typed = typed_;
    const auto characters = static_cast<std::int64_t>(LayoutText::characterCount(typed));
    bool wrote = false;
    auto writer = [&view, &wrote, range = word->range, typed, characters](std::int64_t erase,
                                                                          std::string_view replacement) {
        // The writer replaces the whole typed word or nothing. The separator is not in the field
        // yet, so an erase count that differs from the word's own length cannot be served by this
        // range.
        if (erase != characters) {
            return false;
        }
        wrote = replace(view, range, typed, std::string(replacement), false);
        return wrote;
    };
    (void)switcher.contexts().decideOwnFieldWord(context_, typed, separator, writer, lastTruth_);
    if (wrote) {
        Log::write("layout/own-field: corrected " + Log::userText(typed) +
                   " in an Marlet panel (in process)");
    }
}

bool OwnFieldLayout::replace(TextFieldControl& view, AXRange range, std::string_view expected,
                             const std::string& text, bool select) {
    const platform::EditableText& editing = view.editing();
    const std::int64_t end = range.location + range.length;
    if (!view.isEditable() || view.hasMarkedText() || editing.length() < end) {
        return false;
    }
    if (editing.substring(range.location, range.length) != expected) {
        return false;
    }
    // A selection must be exactly the range to replace, and a bare caret must stand at its end or
    // behind it, since the new caret position is found by shifting the old one.
    const AXRange selection = editing.selection();
    if (selection.length > 0 ? selection != range : selection.location < end) {
        return false;
    }
    const std::int64_t oldCaret = selection.location + selection.length;
    view.breakUndoCoalescing();
    view.insertText(text, range);
    view.breakUndoCoalescing();
    const std::int64_t written = ownFieldUnits(text);
    // The text is read back, so true means that the field holds the replacement and not only that
    // it was asked to insert it.
    if (editing.length() < range.location + written || editing.substring(range.location, written) != text) {
        return false;
    }
    // The caret moves by the difference in length: with range {4, 3}, a caret at 8 and 5 units
    // written, it goes to 8 + 5 - 3 = 10.
    view.select(select ? AXRange{range.location, written} : AXRange{oldCaret + written - range.length, 0});
    return true;
}

// A selection is taken as it is. Otherwise the range covers the last word and the blanks after it
// up to the caret: "мир  " with the caret at 5 gives {0, 5}. Line breaks are not skipped, so a
// caret at the start of a line finds nothing.
std::optional<OwnFieldLayout::ConversionRange> OwnFieldLayout::conversionRange(const TextFieldControl& view) {
    const platform::EditableText& editing = view.editing();
    const AXRange selection = editing.selection();
    if (selection.location < 0 || selection.location > editing.length()) {
        return std::nullopt;
    }
    if (selection.length > 0) {
        return ConversionRange{selection, true};
    }
    const std::vector<char32_t> before =
        Text::codePoints(std::string_view(editing.value()).substr(0, editing.byteAt(selection.location)));
    auto start = before.end();
    while (start != before.begin() && (*(start - 1) == U' ' || *(start - 1) == U'\t')) {
        --start;
    }
    const auto blanksStart = start;
    while (start != before.begin() && !Text::isWhitespace(*(start - 1))) {
        --start;
    }
    if (start == blanksStart) {
        return std::nullopt;
    }
    std::string covered;
    for (auto it = start; it != before.end(); ++it) {
        covered += Text::fromCodePoint(*it);
    }
    const std::int64_t length = ownFieldUnits(covered);
    return ConversionRange{{selection.location - length, length}, false};
}

bool OwnFieldLayout::handleDoubleShift(LayoutSwitcher& switcher, bool ownPanelKey, TextFieldControl* view) {
    if (!ownPanelKey) {
        return false;
    }
    if (!isEnabled()) {
        Log::write("layout/own-field: double Shift in an Marlet panel - own-field layout is off");
        return true;
    }
    // A view passed in is used without the focus and editability tests of focusedTextView; replace
    // still refuses one that is not editable.
    TextFieldControl* target = view ? view : focusedTextView();
    const std::optional<ConversionRange> range =
        target && !target->hasMarkedText() ? conversionRange(*target) : std::nullopt;
    if (!range) {
        Log::write("layout/own-field: double Shift in an Marlet panel - nothing to convert");
        return true;
    }
    const std::string flipped = target->editing().substring(range->range.location, range->range.length);
    const std::string converted = switcher.manual().convertManualText(flipped);
    if (converted == flipped) {
        Log::write("layout/own-field: double Shift - no change " + Log::userText(flipped));
        return true;
    }
    switcher.contexts().withFieldContext(context_, lastTruth_, nullptr, [&] {
        convertInOwnField(switcher, converted, *target, *range, flipped);
    });
    // Dropped even when the conversion was refused, since the buffer may no longer match the
    // field. lastTruth_ and context_ stay.
    typed_.clear();
    return true;
}

void OwnFieldLayout::convertInOwnField(LayoutSwitcher& switcher, const std::string& converted,
                                       TextFieldControl& view, const ConversionRange& range,
                                       const std::string& flipped) {
    const std::optional<std::string> current = switcher.keyTruth().currentSourceID();
    const std::optional<std::string> target =
        current && ManualInputSourceProfileV1::isSupportedSourceID(current)
            ? switcher.manual().manualTargetSourceID(converted, current)
            : std::nullopt;
    if (!target) {
        Log::write("layout/own-field: double Shift - input source outside " +
                   std::string(LayoutSwitcher::manualProfileID));
        return;
    }
    const ManualInputDecisionV1 decision =
        switcher.correction().decideManualDoubleShift(converted, target, false);
    if (!LayoutManualConverter::manualDecisionAllows(decision, converted)) {
        Log::write("layout/own-field: double Shift blocked: " + Text::joined(decision.reasonCodes(), ","));
        return;
    }
    // Converted text that was selected stays selected, so another double Shift covers the same
    // text again. The conversion is recorded below only after the write succeeded.
    if (!replace(view, range.range, flipped, converted, range.selection)) {
        Log::write("layout/own-field: double Shift - the field changed, nothing written");
        return;
    }
    const double at = LayoutClock::now();
    switcher.manual().noteManualConversion(flipped, converted, decision,
                                           switcher.flipMemory().revertedConversion(flipped, at));
}

} // namespace marlet
