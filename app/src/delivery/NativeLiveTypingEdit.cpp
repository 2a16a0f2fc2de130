/*
 * Sorts key presses into commands and edits, and reads field snapshots to tell what the person's
 * own editing did to the text around the caret. Modifiers are judged first, then the key code and,
 * for most Command chords, the character the current layout gives the key. The snapshot functions
 * turn the UTF-8 value into UTF-16 before they slice it, because caret positions count UTF-16
 * units, and they check the caret against that length. For the witness and the seam, a value that
 * equals its placeholder counts as no text. Nothing is kept between calls.
 */
#include "delivery/NativeLiveTypingEdit.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet::NativeLiveTypingEdit {
namespace {

using platform::Text;

namespace Code = platform::KeyCode;

// Command with these stays an edit: select all, copy, cut, paste and undo by the character their key
// types where the person types, the deletes, left and right by their keys.
constexpr std::array<std::string_view, 5> editingChordCharacters = {"a", "c", "x", "v", "z"};
constexpr std::array<std::uint16_t, 4> editingChordKeys = {Code::deleteKey, Code::forwardDelete,
                                                           Code::leftArrow, Code::rightArrow};

// Deletes and arrows are matched by key code before the layout is asked. Letters go through the
// layout, so Command with whichever key types "z" there is an edit.
bool isEditingChord(std::uint16_t keyCode) {
    if (std::ranges::find(editingChordKeys, keyCode) != editingChordKeys.end()) {
        return true;
    }
    const std::string character =
        platform::ChordKeys::current().character(keyCode, platform::EventFlags::command);
    return std::ranges::find(editingChordCharacters, character) != editingChordCharacters.end();
}
constexpr std::array<char32_t, 9> openingCharacters = {U'(', U'[', U'{', U'«', U'„', U'“', U'"', U'\'', U'‘'};

bool showsPlaceholder(const FieldSnapshot& reading) {
    return reading.placeholder && !reading.placeholder->empty() && *reading.placeholder == reading.value;
}

// One UTF-8 scalar takes at most four bytes, so a long grapheme need not be decoded whole. Empty
// input gives 0, which is neither a space nor an opening mark.
char32_t firstScalar(std::string_view character) {
    const auto points = Text::codePoints(character.substr(0, 4));
    return points.empty() ? 0 : points.front();
}

} // namespace

double quietSeconds() {
    const double value = platform::Defaults::standard().doubleValue(quietSecondsKey).value_or(0);
    // Written as a negation so that NaN takes the default too, along with a missing, zero or
    // negative setting. A setting of 0.1 is raised to 0.3, and 60 is lowered to 5.0.
    if (!(value > 0)) {
        return 1.0;
    }
    return std::clamp(value, 0.3, 5.0);
}

// The order of the tests sets which modifier wins: Control makes even Command+C a command, and
// Command is settled before Option is looked at. Shift matters only for Return and Enter, where it
// makes the key an edit.
bool isCommandKey(std::uint16_t keyCode, bool command, bool control, bool option, bool shift) {
    if (control) {
        return true;
    }
    if (command) {
        return !isEditingChord(keyCode);
    }
    if (option) {
        return keyCode == Code::escape || keyCode == Code::downArrow || keyCode == Code::upArrow;
    }
    if (keyCode == Code::returnKey || keyCode == Code::keypadEnter) {
        return !shift;
    }
    return keyCode == Code::escape;
}

Key classifyKey(std::uint16_t keyCode, bool command, bool control, bool option, bool shift) {
    return isCommandKey(keyCode, command, control, option, shift) ? Key::command : Key::edit;
}

bool onlyLiveTextAdded(const FieldSnapshot& before, std::string_view after, std::string_view typed) {
    if (after == before.value) {
        return true;
    }
    const std::u16string old = Text::toUtf16(before.value);
    const std::u16string now = Text::toUtf16(after);
    const std::u16string live = Text::toUtf16(typed);
    const auto added = static_cast<std::int64_t>(now.size()) - static_cast<std::int64_t>(old.size());
    // The value must have grown, by no more than live typing wrote, from a collapsed caret inside
    // the old value. These tests also keep the slice and the erase below in range.
    if (added < 1 || static_cast<std::int64_t>(live.size()) < added || before.selLength != 0 ||
        !before.selStart || *before.selStart < 0 ||
        static_cast<std::int64_t>(old.size()) < *before.selStart) {
        return false;
    }
    const auto caret = static_cast<std::size_t>(*before.selStart);
    const std::u16string_view run = std::u16string_view(now).substr(caret, static_cast<std::size_t>(added));
    // The run has to be the tail of the typed text. With "ab", caret 1, typed "fooXY" and now
    // "aXYb", two units were added, the run is "XY", and taking it out gives "ab" again.
    if (!live.ends_with(run)) {
        return false;
    }
    std::u16string without = now;
    without.erase(caret, static_cast<std::size_t>(added));
    return without == old;
}

std::optional<std::string> witness(const std::optional<FieldSnapshot>& reading) {
    if (!reading || !reading->selStart || *reading->selStart <= 0 || showsPlaceholder(*reading)) {
        return std::nullopt;
    }
    const std::u16string value = Text::toUtf16(reading->value);
    const auto caret = static_cast<std::size_t>(*reading->selStart);
    if (value.size() < caret) {
        return std::nullopt;
    }
    const std::u16string_view head = std::u16string_view(value).substr(0, caret);
    std::size_t start = caret > static_cast<std::size_t>(witnessUnits) ? caret - witnessUnits : 0;
    const auto boundaries = Text::graphemeBoundaries(head);
    // Moves the start forward, never back, so the witness stays within the limit and splits no
    // grapheme: with the caret at 100 the start is 20, or 21 if a character covers units 19 to 21.
    start = *std::ranges::lower_bound(boundaries, start);
    if (start >= caret) {
        return std::nullopt;
    }
    return Text::toUtf8(head.substr(start));
}

Seam seam(std::string_view next, const std::optional<FieldSnapshot>& field) {
    if (!field || !field->selStart || *field->selStart < 0) {
        return Seam::asIs;
    }
    const std::u16string value = Text::toUtf16(field->value);
    const auto caret = static_cast<std::size_t>(*field->selStart);
    if (value.size() < caret) {
        return Seam::asIs;
    }
    std::string before;
    if (caret > 0 && !showsPlaceholder(*field)) {
        before = Text::lastGrapheme(Text::toUtf8(std::u16string_view(value).substr(0, caret)));
    }
    const bool nothingOrSpaceBefore = before.empty() || Text::beginsWithWhitespace(before);
    // Only a plain space can be dropped, at the start of the text or after other whitespace.
    // Otherwise a word character gets a space after "foo" but none after "foo " or "(", and a
    // comma is left as it is.
    if (firstScalar(next) == U' ') {
        return nothingOrSpaceBefore ? Seam::dropSpace : Seam::asIs;
    }
    if (!isWordCharacter(next) || nothingOrSpaceBefore) {
        return Seam::asIs;
    }
    return std::ranges::find(openingCharacters, firstScalar(before)) != openingCharacters.end()
               ? Seam::asIs
               : Seam::addSpace;
}

bool isWordCharacter(std::string_view character) {
    const char32_t first = firstScalar(character);
    return Text::isLetter(first) || Text::isNumber(first);
}

} // namespace marlet::NativeLiveTypingEdit
