#include "keyexit/DeliveryRepair.hpp"

#include "accessibility/AXText.hpp"
#include "keyexit/CharacterDistance.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::DeliveryRepair {

namespace {

using platform::Text;

std::string nfc(std::string_view text) {
    return Text::nfc(text);
}

bool startsWith(std::string_view value, std::string_view prefix) {
    return nfc(value).starts_with(nfc(prefix));
}

bool endsWith(std::string_view value, std::string_view suffix) {
    return nfc(value).ends_with(nfc(suffix));
}

bool isBlank(std::string_view text) {
    const auto points = Text::codePoints(text);
    return std::ranges::all_of(points, [](char32_t c) { return Text::isWhitespace(c); });
}

// A UTF-16 slice of the text; an offset past the end is cut to the end.
std::string utf16Slice(std::string_view text, std::int64_t from, std::int64_t to) {
    const auto units = Text::toUtf16(text);
    const auto size = static_cast<std::int64_t>(units.size());
    from = std::clamp<std::int64_t>(from, 0, size);
    to = std::clamp<std::int64_t>(to, from, size);
    return Text::toUtf8(std::u16string_view(units).substr(from, to - from));
}

std::int64_t utf16Length(std::string_view text) {
    return static_cast<std::int64_t>(Text::utf16Length(text));
}

std::vector<std::string> characters(std::string_view text) {
    return Text::graphemes(nfc(text));
}

std::string joined(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < characters.size(); ++i) {
        out += characters[i];
    }
    return out;
}

bool showsOnlyPlaceholder(const FieldSnapshot& snapshot) {
    if (!snapshot.placeholder) {
        return false;
    }
    const std::string placeholder(Text::trimmed(*snapshot.placeholder));
    return !placeholder.empty() && nfc(placeholder) == nfc(Text::trimmed(snapshot.value));
}

bool sameAsBaseline(const FieldSnapshot& current, const std::optional<FieldSnapshot>& baseline) {
    return baseline && nfc(current.value) == nfc(baseline->value) && current.selStart == baseline->selStart &&
           current.selLength == baseline->selLength;
}

// The tail that is still missing when the field holds the baseline followed by a start of the text.
Action tailAfterBaseline(std::string_view text, const FieldSnapshot& current, const FieldSnapshot& baseline) {
    const bool baselineAtEnd = baseline.caretAtEnd() || baseline.value.empty();
    const auto base = characters(baseline.value);
    const auto now = characters(current.value);
    const auto dictated = characters(text);
    if (!baselineAtEnd || now.size() <= base.size() || !std::equal(base.begin(), base.end(), now.begin())) {
        return Action::refuse("field-holds-other-text");
    }
    const std::size_t added = now.size() - base.size();
    if (added >= dictated.size() || !std::equal(now.begin() + base.size(), now.end(), dictated.begin())) {
        return Action::refuse("field-holds-other-text");
    }
    return Action::appendTail(joined(dictated, added, dictated.size()));
}

// Without a baseline: the longest start of the text (of more than eight characters) that the field
// ends with.
Action tailAtEnd(std::string_view text, const FieldSnapshot& current) {
    const auto dictated = characters(text);
    if (dictated.size() > 8) {
        for (std::size_t k = dictated.size() - 1; k >= 8; --k) {
            if (endsWith(current.value, joined(dictated, 0, k))) {
                return Action::appendTail(joined(dictated, k, dictated.size()));
            }
        }
    }
    return Action::refuse("field-holds-other-text");
}

} // namespace

bool FieldSnapshot::caretAtEnd() const {
    return selLength == 0 && selStart && *selStart == utf16Length(value);
}

std::optional<FieldSnapshot> FieldSnapshot::read(const platform::AXElement& element) {
    auto value = AXText::readValue(element);
    if (!value) {
        return std::nullopt;
    }
    FieldSnapshot snapshot{*value, std::nullopt, 0, AXText::readPlaceholder(element)};
    if (auto range = AXText::selectedRange(element)) {
        snapshot.selStart = range->location;
        snapshot.selLength = range->length;
    }
    return snapshot;
}

std::optional<FieldSnapshot> snapshotFocusedField() {
    auto element = AXText::focusedElementNoTimeout({"Marlet/DeliveryRepair", "snapshotFocusedField()", 0});
    return element ? FieldSnapshot::read(*element) : std::nullopt;
}

std::optional<EditPacket> EditPacket::make(const FieldSnapshot& snapshot, std::int64_t eraseCount,
                                           std::string insert) {
    if (eraseCount < 0 || snapshot.selLength != 0 || !snapshot.selStart) {
        return std::nullopt;
    }
    const std::int64_t caret = *snapshot.selStart;
    if (caret > utf16Length(snapshot.value) || caret < eraseCount) {
        return std::nullopt;
    }
    return EditPacket{snapshot.value, caret, utf16Slice(snapshot.value, caret - eraseCount, caret),
                      std::move(insert)};
}

std::int64_t EditPacket::erasePoint() const {
    return caret - utf16Length(erased);
}

bool EditPacket::isConsistent() const {
    const std::int64_t ep = erasePoint();
    return caret >= 0 && caret <= utf16Length(before) && ep >= 0 &&
           nfc(utf16Slice(before, ep, caret)) == nfc(erased);
}

std::string EditPacket::textAfterErase() const {
    return utf16Slice(before, 0, erasePoint()) + utf16Slice(before, caret, utf16Length(before));
}

Action decidePacket(const EditPacket& packet, const std::optional<FieldSnapshot>& snapshot, bool userTyped,
                    bool alreadyRepaired) {
    if (!packet.isConsistent()) {
        return Action::refuse("packet-inconsistent");
    }
    if (!snapshot) {
        return Action::refuse("field-unreadable");
    }
    const std::int64_t ep = packet.erasePoint();
    const std::string head = utf16Slice(packet.before, 0, ep);
    const std::string tail = utf16Slice(packet.before, packet.caret, utf16Length(packet.before));
    const std::string& value = snapshot->value;
    if (nfc(value) == nfc(packet.before)) {
        return Action::notNeeded("packet-never-landed");
    }
    if (startsWith(value, head + packet.insert)) {
        return Action::notNeeded("edit-landed");
    }
    if (startsWith(value, packet.before + packet.insert)) {
        return Action::refuse("packet-landed-crooked");
    }
    if (startsWith(value, packet.before) && userTyped) {
        return Action::notNeeded("packet-never-landed");
    }
    if (alreadyRepaired) {
        return Action::refuse("second-repair-forbidden");
    }
    if (userTyped) {
        return Action::refuse("user-typed");
    }
    const std::string afterErase = packet.textAfterErase();
    const bool placeholderOnly = isBlank(afterErase) && showsOnlyPlaceholder(*snapshot);
    const bool caretOK =
        snapshot->selLength == 0 &&
        (snapshot->selStart == ep || (!snapshot->selStart && isBlank(afterErase) && ep == 0));
    if (nfc(value) == nfc(afterErase) || placeholderOnly) {
        return caretOK ? Action::reinsert(packet.insert) : Action::refuse("caret-not-at-erase-point");
    }
    const std::int64_t d = utf16Length(value) - utf16Length(afterErase);
    if (d >= 1 && d < utf16Length(packet.insert) && snapshot->selLength == 0 &&
        snapshot->selStart == ep + d && nfc(value) == nfc(head + utf16Slice(packet.insert, 0, d) + tail)) {
        return Action::appendTail(utf16Slice(packet.insert, d, utf16Length(packet.insert)));
    }
    return Action::refuse("field-holds-other-text");
}

Action decideText(std::string_view text, std::string_view auditValue,
                  const std::optional<FieldSnapshot>& baseline, const std::optional<FieldSnapshot>& current,
                  bool userTyped, bool alreadyRepaired) {
    if (alreadyRepaired) {
        return Action::refuse("second-repair-forbidden");
    }
    if (userTyped) {
        return Action::refuse("user-typed");
    }
    if (!current) {
        return Action::refuse("field-unreadable");
    }
    if (!presence(text, current->value).missing) {
        return Action::notNeeded("text-already-in-field");
    }
    if (nfc(current->value) != nfc(auditValue)) {
        return Action::refuse("field-changed-since-audit");
    }
    if (isBlank(current->value) || showsOnlyPlaceholder(*current) || sameAsBaseline(*current, baseline)) {
        return Action::reinsert(std::string(text));
    }
    if (!current->caretAtEnd()) {
        return Action::refuse("field-holds-other-text");
    }
    return baseline ? tailAfterBaseline(text, *current, *baseline) : tailAtEnd(text, *current);
}

Step step(std::string_view text, std::string_view auditValue, const std::optional<FieldSnapshot>& baseline,
          const std::optional<std::string>& previousValue, const std::optional<FieldSnapshot>& current,
          bool userTyped, bool alreadyRepaired, int remaining) {
    if (current && !presence(text, current->value).missing) {
        return Step::act(Action::notNeeded("text-already-in-field"));
    }
    auto decide = [&] {
        return Step::act(decideText(text, auditValue, baseline, current, userTyped, alreadyRepaired));
    };
    if (remaining < 1 || userTyped) {
        return decide();
    }
    if (!current) {
        return Step::wait("field-not-readable-yet");
    }
    if (nfc(current->value) != nfc(previousValue.value_or(std::string(auditValue)))) {
        return Step::wait("field-still-filling");
    }
    return decide();
}

Presence presence(std::string_view text, std::string_view value) {
    const std::string wanted = nfc(text);
    const std::string field = nfc(value);
    if (wanted.empty() || field.find(wanted) != std::string::npos) {
        return {0, false};
    }
    const auto dictated = Text::graphemes(wanted);
    const auto n = static_cast<std::int64_t>(dictated.size());
    if (n < 40) {
        return {0, true};
    }
    const std::int64_t allowed = std::min<std::int64_t>(n / 30, 6);
    // Only the field's end is searched; the cut leaves room for long characters and starts on a
    // character boundary.
    std::string_view end = field;
    if (const auto room = static_cast<std::size_t>(presenceWindow(n)) * 16; end.size() > room) {
        end.remove_prefix(end.size() - room);
        while (!end.empty() && (static_cast<unsigned char>(end.front()) & 0xC0) == 0x80) {
            end.remove_prefix(1);
        }
        end.remove_prefix(Text::graphemes(end.substr(0, 64)).front().size());
    }
    auto all = Text::graphemes(end);
    const auto windowSize = std::min<std::int64_t>(presenceWindow(n), static_cast<std::int64_t>(all.size()));
    const std::vector<std::string> window(all.end() - windowSize, all.end());
    const std::int64_t d = substringDistance(dictated, window);
    return d > allowed ? Presence{0, true} : Presence{d, false};
}

std::int64_t presenceWindow(std::int64_t characters) {
    return 4 * characters + 256;
}

std::int64_t substringDistance(const std::vector<std::string>& text, const std::vector<std::string>& window) {
    return CharacterDistance::bestSubstring(text, window);
}

bool isOtherTextRefusal(std::string_view reason) {
    return reason == "field-holds-other-text";
}

} // namespace marlet::DeliveryRepair
