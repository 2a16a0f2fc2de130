#include "settings/home/V4HomeCopy.hpp"

#include "common/HorizontalSpace.hpp"
#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "common/V4Text.hpp"
#include "platform/foundation/Text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <utility>

namespace marlet::V4HomeCopy {
namespace {

constexpr std::int64_t rightShiftKeyCode = 60;

V4HomeLine line(std::string_view english, const std::optional<ShortcutBinding>& key) {
    return {text(english), key ? std::optional(keyLabel(*key)) : std::nullopt};
}

std::string inMyMenu(const std::string& menu) {
    V4Text::Interpolation line;
    line.appendLiteral("In my menu: ");
    line.appendInterpolation(menu);
    return std::move(line).text().resolvedString();
}

V4HomeLine layoutHint(const V4HomeKeys& keys, bool layoutOn,
                      const std::optional<V4HomeLayoutExample>& example) {
    if (!layoutOn && keys.manualFlip) {
        return line("%@ twice fixes a word", ShortcutBinding::modifierOnly(rightShiftKeyCode));
    }
    if (example) {
        return {example->typed + " → " + example->meant, std::nullopt};
    }
    return {text("I fix it as you type"), std::nullopt};
}

std::string layoutDetail(const V4HomeKeys& keys) {
    std::string detail = text("I fix the word and switch the layout.");
    if (!keys.manualFlip) {
        return detail;
    }
    V4Text::Interpolation missed;
    missed.appendLiteral("Missed one? Press ");
    missed.appendInterpolation(V4HomeKeys::flipKey().label());
    missed.appendLiteral(" twice.");
    return detail + " " + std::move(missed).text().resolvedString();
}

} // namespace

std::string text(std::string_view english) {
    return V4Text::localized(english);
}

std::string features() {
    return text("Features");
}

std::string typeWithoutCheckingLayout() {
    return text("Type without checking the layout");
}

std::string settingsLink(V4HomeFeature feature) {
    switch (feature) {
    case V4HomeFeature::dictation:
        return text("Dictation settings ›");
    case V4HomeFeature::polish:
        return text("Proofreading settings ›");
    case V4HomeFeature::commands:
        return text("Voice command settings ›");
    case V4HomeFeature::selection:
        return text("Selected-text action settings ›");
    case V4HomeFeature::meetings:
        return text("Meeting settings ›");
    case V4HomeFeature::layout:
        return text("Keyboard layout settings ›");
    case V4HomeFeature::clipboard:
        return text("Clipboard settings ›");
    }
    return {};
}

V4HomeLine hint(V4HomeFeature feature, const V4HomeKeys& keys, bool layoutOn,
                const std::optional<V4HomeLayoutExample>& example) {
    switch (feature) {
    case V4HomeFeature::dictation:
        return line(keys.toggleMode ? "Press %@ and talk" : "Hold %@ and talk", keys.dictation);
    case V4HomeFeature::polish:
        return keys.polish ? line("Press %@", keys.polish) : line("Not assigned", std::nullopt);
    case V4HomeFeature::commands:
        return line("Hold %@, say a command", keys.commands);
    case V4HomeFeature::selection:
        return line("Select text to see actions", std::nullopt);
    case V4HomeFeature::meetings:
        return {inMyMenu(Localization::string("quick.section.meetings", "Встречи")), std::nullopt};
    case V4HomeFeature::clipboard:
        return {inMyMenu(Localization::string("menu.clipboard", "Последние буферы")), std::nullopt};
    case V4HomeFeature::layout:
        return layoutHint(keys, layoutOn, example);
    }
    return {};
}

std::string detail(V4HomeFeature feature, const V4HomeKeys& keys) {
    switch (feature) {
    case V4HomeFeature::dictation:
        return text(keys.toggleMode ? "Press again and the text lands at your cursor."
                                    : "Let go and the text lands at your cursor.");
    case V4HomeFeature::polish:
        return text("I fix typos, punctuation and capitals in the current paragraph. ⌘Z undoes it.");
    case V4HomeFeature::commands:
        return text("Tell me what to do with the text on screen: reply, translate, rewrite.");
    case V4HomeFeature::selection:
        return text("A button with actions appears next to your selection: improve, translate, shorten.");
    case V4HomeFeature::meetings:
        return text(
            "I record the call and turn it into text, right on this Mac. Notes with decisions and tasks "
            "come from a separate button, via the cloud.");
    case V4HomeFeature::layout:
        return layoutDetail(keys);
    case V4HomeFeature::clipboard:
        return text(
            "I keep what you copy on this Mac, so earlier items aren’t lost. I don’t keep passwords from "
            "password managers.");
    }
    return {};
}

std::string onDemand() {
    const std::string key = V4HomeKeys::flipKey().label();
    if (StatsLocale::language() == "ru") {
        return "Дважды " + key + " исправит слово вручную";
    }
    V4Text::Interpolation line;
    line.appendInterpolation(capitalizedFirst(key));
    line.appendLiteral(" twice fixes a word on demand");
    return std::move(line).text().resolvedString();
}

std::string show(std::int64_t count) {
    V4Text::Interpolation line;
    line.appendLiteral("Show · ");
    line.appendNumber(count);
    return std::move(line).text().resolvedString();
}

std::string howAreYou() {
    return text(", how are you?");
}

std::string keyLabel(const ShortcutBinding& binding) {
    return unbrokenSpaces(binding.keyLabel());
}

std::string languageBadge(std::string_view code) {
    return platform::Text::uppercased(code);
}

std::string languageName(std::string_view code) {
    icu::UnicodeString name;
    icu::Locale(std::string(code).c_str())
        .getDisplayLanguage(icu::Locale(StatsLocale::language().c_str()), name);
    std::string text;
    name.toUTF8String(text);
    return capitalizedFirst(text.empty() ? code : text);
}

std::string capitalizedFirst(std::string_view text) {
    const std::vector<std::string> graphemes = platform::Text::graphemes(text);
    if (graphemes.empty()) {
        return std::string(text);
    }
    return platform::Text::uppercased(graphemes.front()) + std::string(text.substr(graphemes.front().size()));
}

} // namespace marlet::V4HomeCopy
