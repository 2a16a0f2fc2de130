#include "polish/PolishTyping.hpp"

#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "keyexit/SyntheticTextSafety.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PolishRestore.hpp"
#include "polish/PolishSetting.hpp"

#include <algorithm>
#include <ranges>

namespace marlet::PolishTyping {
namespace {

using platform::Text;
using Characters = std::vector<std::string>;

std::string joinedCharacters(const Characters& characters, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        out += characters[i];
    }
    return out;
}

std::int64_t utf16Of(const Characters& characters, std::size_t from, std::size_t to) {
    return static_cast<std::int64_t>(Text::utf16Length(joinedCharacters(characters, from, to)));
}

// The unchanged beginning and end, in characters; they never overlap.
struct Unchanged {
    std::size_t start = 0;
    std::size_t end = 0;
};

Unchanged unchanged(const Characters& oldChars, const Characters& newChars) {
    const std::size_t shorter = std::min(oldChars.size(), newChars.size());
    Unchanged u;
    while (u.start < shorter && Text::canonicallyEqual(oldChars[u.start], newChars[u.start])) {
        ++u.start;
    }
    while (u.start + u.end < shorter && Text::canonicallyEqual(oldChars[oldChars.size() - 1 - u.end],
                                                               newChars[newChars.size() - 1 - u.end])) {
        ++u.end;
    }
    return u;
}

bool holdsOnlyWhiteSpace(std::string_view text) {
    return std::ranges::all_of(Text::codePoints(text), [](char32_t c) { return Text::isWhitespace(c); });
}

bool anyLineBreakFrom(const Characters& characters, std::size_t from) {
    return std::any_of(characters.begin() + static_cast<std::ptrdiff_t>(std::min(from, characters.size())),
                       characters.end(), [](const std::string& c) { return Text::isLineBreak(std::string_view(c)); });
}

// The field's text between two UTF-16 offsets; empty when they do not fit it.
std::string unitsBetween(const std::string& value, std::int64_t from, std::int64_t to) {
    if (from < 0 || to < from) {
        return {};
    }
    return Text::substring(value, {static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)}).value_or("");
}

} // namespace

NarrowEdit narrowEdit(std::string_view oldText, std::string_view newText) {
    const Characters oldChars = Text::graphemes(oldText);
    const Characters newChars = Text::graphemes(newText);
    const Unchanged u = unchanged(oldChars, newChars);
    return {utf16Of(oldChars, 0, u.start), utf16Of(oldChars, u.start, oldChars.size() - u.end),
            joinedCharacters(newChars, u.start, newChars.size() - u.end)};
}

bool crossesLineBreak(std::string_view oldText, std::string_view newText, std::string_view ahead) {
    if (std::ranges::any_of(Text::codePoints(ahead), [](char32_t c) { return Text::isLineBreak(c); })) {
        return true;
    }
    const Characters oldChars = Text::graphemes(oldText);
    const Characters newChars = Text::graphemes(newText);
    const std::size_t start = unchanged(oldChars, newChars).start;
    return anyLineBreakFrom(oldChars, start) || anyLineBreakFrom(newChars, start);
}

std::optional<Plan> plan(std::string_view oldText, std::string_view newText, std::string_view ahead) {
    if (!holdsOnlyWhiteSpace(ahead) || Text::canonicallyEqual(oldText, newText) ||
        crossesLineBreak(oldText, newText, ahead)) {
        return std::nullopt;
    }
    const Characters oldChars = Text::graphemes(oldText);
    const Characters newChars = Text::graphemes(newText);
    const Unchanged u = unchanged(oldChars, newChars);
    Plan p;
    p.erased = joinedCharacters(oldChars, u.start, oldChars.size()) + std::string(ahead);
    if (SyntheticTextSafety::refusal(p.erased)) {
        return std::nullopt;
    }
    // Backspace removes only what stands before the caret, so the unchanged end and the white space
    // after it go and come back.
    p.backspaces = static_cast<std::int64_t>(oldChars.size() - u.start + Text::graphemeCount(ahead));
    p.insert = joinedCharacters(newChars, u.start, newChars.size() - u.end) +
               joinedCharacters(oldChars, oldChars.size() - u.end, oldChars.size()) + std::string(ahead);
    p.why = "erase " + std::to_string(p.backspaces) + ", type " + std::to_string(Text::graphemeCount(p.insert));
    return p;
}

bool typePolishEdit(LayoutSwitcher& switcher, const platform::AXElement& element, const std::string& value,
                    std::int64_t location, std::int64_t length, std::int64_t caret, const std::string& oldText,
                    const std::string& newText, std::string_view prefix, int cap) {
    const std::string tag(prefix);
    const std::int64_t end = location + length;
    if (caret < end || caret > static_cast<std::int64_t>(Text::utf16Length(value))) {
        Log::write(tag + ": caret is left of the correction end — the person already passed it");
        return false;
    }
    const std::string ahead = unitsBetween(value, end, caret);
    if (!holdsOnlyWhiteSpace(ahead)) {
        Log::write(tag + ": the person moved ahead by " + std::to_string(Text::graphemeCount(ahead)) +
                   " chars — synthetic keys cannot reach");
        return false;
    }
    if (crossesLineBreak(oldText, newText, ahead)) {
        Log::write(tag + ": line break inside the packet — synthetic input cannot retype it, standing down");
        return false;
    }
    const std::optional<Plan> packetPlan = plan(oldText, newText, ahead);
    if (!packetPlan) {
        const Characters oldChars = Text::graphemes(oldText);
        const std::size_t start = unchanged(oldChars, Text::graphemes(newText)).start;
        if (const auto reason = SyntheticTextSafety::refusal(joinedCharacters(oldChars, start, oldChars.size()) + ahead)) {
            Log::write(tag + ": synthetic deletion refused (" + *reason + "); text left intact");
        }
        return false;
    }
    if (packetPlan->backspaces > cap) {
        Log::write(tag + ": packet of " + std::to_string(packetPlan->backspaces) + " keys — above the cap " +
                   std::to_string(cap) + ", not typing it synthetically");
        return false;
    }
    const std::int64_t typedAt = switcher.typedGen();
    switcher.writes().eraseBackward(packetPlan->backspaces, TextWriteOrigin::polish);
    std::optional<TextWriteTraceToken> trace = switcher.typeText(packetPlan->insert, TextWriteOrigin::polish);
    Log::write(tag + ": synthetic " + packetPlan->why);
    LayoutSwitcher::EditAuditJob job{
        .element = element,
        .pid = AXText::pid(element),
        .packet = {.before = value, .caret = caret, .erased = packetPlan->erased, .insert = packetPlan->insert},
        .prefix = tag,
        .typedGen = typedAt,
        .trace = std::move(trace),
        .owner = LayoutSwitcher::EditAuditOwner::polish,
        .polish = {.repairEnabled = PolishSetting::editRepairEnabled,
                   .restoreAfterFailedPacket =
                       [&switcher](const platform::AXElement& field, const std::string& before, const std::string& label) {
                           return PolishRestore::restoreMissedLanding(switcher, field, before, label);
                       }}};
    switcher.editAudit().scheduleEditAudit(std::move(job), 0, true);
    return true;
}

} // namespace marlet::PolishTyping
