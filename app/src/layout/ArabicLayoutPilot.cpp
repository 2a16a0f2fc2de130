#include "layout/ArabicLayoutPilot.hpp"

#include "layout/LayoutLanguagePacks.hpp"
#include "layout/PackWordTests.hpp"
#include "layout/SystemLayouts.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <unicode/uchar.h>

namespace marlet::ArabicLayoutPilot {
namespace {

struct PilotSwitch {
    bool on = platform::Environment::current().is("MARLET_ARABIC_LAYOUT_PILOT", "1");
};

// The 36 letters of the pack's alphabet, whether or not the pilot is on.
constexpr std::u32string_view arabicLetters = U"ءآأؤإئابتثجحخدذرزسشصضطظعغفقكلمنهويىة";
constexpr std::u32string_view arabicPunctuation = U"\u060C\u061B\u061F";
constexpr std::string_view protectedCharacters = "@/\\_#=+%*";

std::optional<std::string> scalarRefusal(char32_t scalar) {
    auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(scalar)));
    if (category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
        category == U_ENCLOSING_MARK) {
        return "mark";
    }
    if (category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR || category == U_CONTROL_CHAR ||
        category == U_FORMAT_CHAR) {
        return "control";
    }
    if (scalar == 0x0640) {
        return "tatweel";
    }
    if (platform::Text::isNumber(scalar)) {
        return "number";
    }
    bool printableAscii = scalar >= 0x20 && scalar <= 0x7E;
    if (!printableAscii && arabicPunctuation.find(scalar) == std::u32string_view::npos &&
        arabicLetters.find(scalar) == std::u32string_view::npos) {
        return "unsupported_scalar";
    }
    return std::nullopt;
}

std::string_view sourceFor(std::string_view language) {
    return language == "en" ? latinSourceID : arabicSourceID;
}

} // namespace

bool isEnabled() {
    return platform::Platform::current().shared<PilotSwitch>().on;
}

std::optional<std::string> refusal(std::string_view text) {
    if (text.empty()) {
        return "empty";
    }
    for (char32_t scalar : platform::Text::codePoints(text)) {
        if (auto reason = scalarRefusal(scalar)) {
            return reason;
        }
    }
    if (text.find_first_of(protectedCharacters) != std::string_view::npos) {
        return "protected_shape";
    }
    std::string core = LayoutText::lowercased(PackWordTests::splitEdges(text).core);
    if (LayoutLanguagePacks::romanizedArabicWords().contains(core)) {
        return "romanization";
    }
    return std::nullopt;
}

std::optional<std::string> pairRefusal(std::string_view language,
                                       const std::optional<std::string>& currentSourceID,
                                       const TypingFixLanguages::SourceIDs& enabled) {
    if (!enabled.contains(latinSourceID) || !enabled.contains(arabicSourceID)) {
        return "pair_not_enabled";
    }
    if ((language != "en" && language != "ar") || currentSourceID != sourceFor(language)) {
        return "wrong_source";
    }
    return std::nullopt;
}

std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to,
                                   const std::optional<std::string>& currentSourceID,
                                   const TypingFixLanguages::SourceIDs& enabled) {
    bool pair = (from == "en" && to == "ar") || (from == "ar" && to == "en");
    if (!pair || pairRefusal(from, currentSourceID, enabled) || refusal(text)) {
        return std::nullopt;
    }
    std::shared_ptr<const KLayout> fromMap = SystemLayouts::keyMap(sourceFor(from), from);
    std::shared_ptr<const KLayout> toMap = SystemLayouts::keyMap(sourceFor(to), to);
    if (!fromMap || !toMap) {
        return std::nullopt;
    }
    std::string out;
    for (const std::string& c : LayoutText::characters(text)) {
        std::optional<KLayout::Key> key = fromMap->keyFor(c);
        std::optional<std::string> typed = key ? toMap->character(*key) : std::nullopt;
        if (!typed) {
            return std::nullopt;
        }
        out += *typed;
    }
    if (refusal(out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace marlet::ArabicLayoutPilot
