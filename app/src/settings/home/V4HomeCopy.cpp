/*
 * Supplies the home page's wording: for each feature a short hint, a longer detail and a settings
 * link, along with a few labels and language names. The wording follows the user's key settings,
 * such as hold or press for dictation. A hint may keep its "%@" and carry the key's label
 * separately, for the row to draw as a cap; the other sentences have the label filled in as plain
 * text. Nothing is stored here, so each call reflects the arguments and language of that moment.
 */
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

// The text keeps its "%@": the row puts the key's cap in its place.
V4HomeLine line(const V4Text& text, const std::optional<ShortcutBinding>& key) {
    // Without a key the second part is empty, which suits texts that have no "%@".
    return {text.resolved(), key ? std::optional(keyLabel(*key)) : std::nullopt};
}

std::string inMyMenu(const std::string& menu) {
    return V4Text("In my menu: %@").filled({menu}).resolved();
}

V4HomeLine layoutHint(const V4HomeKeys& keys, bool layoutOn,
                      const std::optional<V4HomeLayoutExample>& example) {
    // The order decides which hint wins. The double press is offered only while `layoutOn` is
    // false and the manual flip is available; otherwise an example, if there is one, comes before
    // the general sentence.
    if (!layoutOn && keys.manualFlip) {
        return line(V4Text("%@ twice fixes a word"), ShortcutBinding::modifierOnly(rightShiftKeyCode));
    }
    if (example) {
        return {example->typed + " → " + example->meant, std::nullopt};
    }
    return {V4Text::localized("I fix it as you type"), std::nullopt};
}

std::string layoutDetail(const V4HomeKeys& keys) {
    std::string detail = V4Text::localized("I fix the word and switch the layout.");
    // The second sentence names the flip key, so it is added only when the manual flip is
    // available.
    if (!keys.manualFlip) {
        return detail;
    }
    return detail + " " +
           V4Text("Missed one? Press %@ twice.").filled({V4HomeKeys::flipKey().label()}).resolved();
}

} // namespace

std::string features() {
    return V4Text::localized("Features");
}

V4Text typeWithoutCheckingLayout() {
    return V4Text("Type without checking the layout");
}

std::string settingsLink(V4HomeFeature feature) {
    // There is no `default`, so a compiler with switch warnings on can point out a feature added
    // to the enum but not here. The empty result after the switch covers a value outside the enum.
    switch (feature) {
    case V4HomeFeature::dictation:
        return V4Text::localized("Dictation settings ›");
    case V4HomeFeature::polish:
        return V4Text::localized("Proofreading settings ›");
    case V4HomeFeature::commands:
        return V4Text::localized("Voice command settings ›");
    case V4HomeFeature::selection:
        return V4Text::localized("Selected-text action settings ›");
    case V4HomeFeature::meetings:
        return V4Text::localized("Meeting settings ›");
    case V4HomeFeature::layout:
        return V4Text::localized("Keyboard layout settings ›");
    case V4HomeFeature::clipboard:
        return V4Text::localized("Clipboard settings ›");
    }
    return {};
}

V4HomeLine hint(V4HomeFeature feature, const V4HomeKeys& keys, bool layoutOn,
                const std::optional<V4HomeLayoutExample>& example) {
    switch (feature) {
    case V4HomeFeature::dictation:
        return line(keys.toggleMode ? V4Text("Press %@ and talk") : V4Text("Hold %@ and talk"),
                    keys.dictation);
    case V4HomeFeature::polish:
        // Polish may have no key. It then gets its own text, because "Press %@" would be left with
        // nothing to put in place of the "%@".
        return keys.polish ? line(V4Text("Press %@"), keys.polish)
                           : line(V4Text("Not assigned"), std::nullopt);
    case V4HomeFeature::commands:
        return line(V4Text("Hold %@, say a command"), keys.commands);
    case V4HomeFeature::selection:
        return line(V4Text("Select text to see actions"), std::nullopt);
    case V4HomeFeature::meetings:
        // The menu's name is looked up by its own key and filled in at once, so this hint has no
        // cap.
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
        // Matches the choice made in `hint`: in toggle mode a second press ends the dictation,
        // otherwise letting go of the key does.
        return keys.toggleMode ? V4Text::localized("Press again and the text lands at your cursor.")
                               : V4Text::localized("Let go and the text lands at your cursor.");
    case V4HomeFeature::polish:
        return V4Text::localized(
            "I fix typos, punctuation and capitals in the current paragraph. ⌘Z undoes it.");
    case V4HomeFeature::commands:
        return V4Text::localized("Tell me what to do with the text on screen: reply, translate, rewrite.");
    case V4HomeFeature::selection:
        return V4Text::localized(
            "A button with actions appears next to your selection: improve, translate, shorten.");
    case V4HomeFeature::meetings:
        return V4Text::localized(
            "I record the call and turn it into text, right on this Mac. Notes with decisions and tasks "
            "come from a separate button, via the cloud.");
    case V4HomeFeature::layout:
        return layoutDetail(keys);
    case V4HomeFeature::clipboard:
        return V4Text::localized(
            "I keep what you copy on this Mac, so earlier items aren’t lost. I don’t keep passwords from "
            "password managers.");
    }
    return {};
}

std::string onDemand() {
    // The key comes first in English, later in other word orders: the sentence is capitalised, not
    // the key.
    return capitalizedFirst(
        V4Text("%@ twice fixes a word on demand").filled({V4HomeKeys::flipKey().label()}).resolved());
}

std::string show(std::int64_t count) {
    return V4Text("Show · %@").filled({V4Text::number(count)}).resolved();
}

std::string howAreYou() {
    return V4Text::localized(", how are you?");
}

std::string keyLabel(const ShortcutBinding& binding) {
    // Keeps a label made of several words from breaking across lines.
    return unbrokenSpaces(binding.keyLabel());
}

std::string languageBadge(std::string_view code) {
    return platform::Text::uppercased(code);
}

std::string languageName(std::string_view code) {
    icu::UnicodeString name;
    // ICU takes a C string, and a `string_view` need not end in a null, hence the copy; it lives
    // until the end of the full expression, long enough for the locale to be built.
    icu::Locale(std::string(code).c_str())
        .getDisplayLanguage(icu::Locale(StatsLocale::language().c_str()), name);
    std::string text;
    // Appends to `text`, which is why it starts out empty.
    name.toUTF8String(text);
    // ICU gives names as they are written mid-sentence, in lower case in many languages: "de" is
    // "German" in English but "allemand" in French, which becomes "Allemand". If no name comes
    // back, the code itself is shown.
    return capitalizedFirst(text.empty() ? code : text);
}

std::string capitalizedFirst(std::string_view text) {
    // Split by grapheme, not by byte, so a first letter of several bytes or with a combining
    // accent is raised whole.
    const std::vector<std::string> graphemes = platform::Text::graphemes(text);
    if (graphemes.empty()) {
        return std::string(text);
    }
    // The rest is cut by the byte length of the original first grapheme, since the upper-case form
    // may differ in length. It keeps its own case: "mac OS" becomes "Mac OS".
    return platform::Text::uppercased(graphemes.front()) + std::string(text.substr(graphemes.front().size()));
}

} // namespace marlet::V4HomeCopy
