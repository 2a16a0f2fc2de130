/*
 * Finds where the field's present value departs from the text it held before the packet and types
 * the difference back with backspaces and one insertion. The value is read first, then compared
 * from both ends, then the caret is checked against the end of the differing stretch, and only
 * after that is a key plan asked for. No key is sent until all of those steps have passed, so a
 * refusal leaves the field as it was found.
 */
#include "polish/PolishRestore.hpp"

#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PolishTyping.hpp"

namespace marlet::PolishRestore {

bool restoreMissedLanding(LayoutSwitcher& switcher, const platform::AXElement& element, const std::string& before,
                          std::string_view label) {
    const std::string tag(label);
    const std::optional<std::string> value = AXText::readValue(element);
    if (!value) {
        Log::write(tag + ": did not land and the field is unreadable — cannot restore it");
        return false;
    }
    const std::u16string current = platform::Text::toUtf16(*value);
    const std::u16string wanted = platform::Text::toUtf16(before);
    if (current == wanted) {
        Log::write(tag + ": did not land, but the text is intact — simply no correction");
        return true;
    }
    // The shared start is measured first and the shared end only within what is left. Without the
    // bound on p + s the two could overlap: for current "aa" and wanted "aaa", p is 2 and s stays
    // 0, so nothing is erased and one "a" is put back.
    const std::size_t shorter = std::min(current.size(), wanted.size());
    std::size_t p = 0;
    while (p < shorter && current[p] == wanted[p]) {
        ++p;
    }
    std::size_t s = 0;
    while (p + s < shorter && current[current.size() - 1 - s] == wanted[wanted.size() - 1 - s]) {
        ++s;
    }
    const std::size_t middleEnd = current.size() - s;
    const std::optional<platform::AXRange> caret = AXText::selectedRange(element);
    // Backspaces eat whatever lies left of the caret, so it must stand exactly at the end of the
    // differing stretch. A selection is refused too, because the first backspace would remove it
    // instead of one character.
    if (!caret || caret->length != 0 || caret->location != static_cast<std::int64_t>(middleEnd)) {
        Log::write(tag + ": did not land, but the caret is not at the breakage — not touching");
        return false;
    }
    const std::string currentMiddle = platform::Text::toUtf8(std::u16string_view(current).substr(p, middleEnd - p));
    const std::string wantedMiddle =
        platform::Text::toUtf8(std::u16string_view(wanted).substr(p, wanted.size() - s - p));
    const std::optional<PolishTyping::Plan> plan = PolishTyping::plan(currentMiddle, wantedMiddle, "");
    if (!plan || plan->backspaces > PolishTyping::selectionCap) {
        Log::write(tag + ": did not land, and one packet cannot restore it — leaving as is");
        return false;
    }
    // Erasing comes first because the insertion goes in at the caret, which by then stands right
    // behind the shared start.
    switcher.writes().eraseBackward(plan->backspaces, TextWriteOrigin::polishRollback);
    switcher.typeText(plan->insert, TextWriteOrigin::polishRollback);
    Log::write(tag + ": correction landed wrong — restored it (" + plan->why + ")");
    return true;
}

} // namespace marlet::PolishRestore
