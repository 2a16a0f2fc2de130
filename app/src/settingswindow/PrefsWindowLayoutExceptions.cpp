// The Layout exceptions page's actions: the word exceptions with the line that explains a refusal, and
// the per-app modes, an app chosen in an open panel among them.
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <algorithm>

namespace marlet {
namespace {

using WordKind = LayoutWordExclusionOutcome::Kind;

// The separator is added only once there is text, so {"a", "b"} with ", " gives "a, b", and an
// empty list gives an empty string.
std::string joinedWords(const std::vector<std::string>& words, std::string_view separator) {
    std::string text;
    for (const std::string& word : words) {
        text += text.empty() ? word : std::string(separator) + word;
    }
    return text;
}

// The explanations, in the order in which the first that applies is the one shown.
struct WordMessage {
    WordKind kind;
    TableText text;
};
// Only the order of the entries ranks them. WordKind::added has no entry, so words that were taken
// produce no message.
constexpr WordMessage wordMessages[] = {
    {WordKind::twinIsAWord,
     TableText{
         "prefs.layout.words.res.twin",
         "«%1$@» не взяли: те же клавиши в другой раскладке дают настоящее слово, и исключение начало бы его "
         "ломать. Слово защищено в «Мои слова» на «Диктовке»."}},
    {WordKind::tooShort,
     TableText{
         "prefs.layout.words.res.short",
         "«%1$@» короче четырёх букв. У коротких слов те же клавиши в другой раскладке почти всегда что-то "
         "значат. Защитить такое слово можно в «Мои слова» на «Диктовке»."}},
    {WordKind::notAWord,
     TableText{"prefs.layout.words.res.shape",
               "«%1$@» не похоже на слово: нужно одно слово из букв, не длиннее 32 букв."}},
    {WordKind::listFull,
     TableText{"prefs.layout.words.res.full",
               "В списке уже 500 слов. Уберите лишнее и добавьте снова. Слово пока защищено в «Мои слова» на "
               "«Диктовке»."}},
    {WordKind::builtIn, TableText{"prefs.layout.words.res.builtin",
                                  "«%1$@» Marlet и так не трогает: оно во встроенном списке."}},
    {WordKind::alreadyThere, TableText{"prefs.layout.words.res.already", "«%1$@» уже в списке."}},
};

} // namespace

std::vector<std::string> PrefsWindow::refusedWords(const std::vector<LayoutWordExclusionOutcome>& outcomes) {
    std::vector<std::string> words;
    for (const LayoutWordExclusionOutcome& outcome : outcomes) {
        // Built-in words are left out because they need no further action, though
        // wordExclusionMessage still explains them. A word already in the list does count as
        // refused here.
        if (outcome.kind != WordKind::added && outcome.kind != WordKind::builtIn && !outcome.word.empty()) {
            words.push_back(outcome.word);
        }
    }
    return words;
}

// One message is shown even when words were refused for different reasons. If one word is too
// short and another is already listed, the text names only the short one; both still stay in the
// input field.
InterfaceText PrefsWindow::wordExclusionMessage(const std::vector<LayoutWordExclusionOutcome>& outcomes) {
    for (const WordMessage& message : wordMessages) {
        // A full list is said whatever the word; the others name their words.
        if (message.kind == WordKind::listFull) {
            // This text has no placeholder for a word, so it is enough that any outcome is of this
            // kind.
            if (std::ranges::any_of(outcomes,
                                    [](const auto& outcome) { return outcome.kind == WordKind::listFull; })) {
                return message.text;
            }
            continue;
        }
        const std::string words =
            joinedWords(LayoutWordExclusionOutcome::words(outcomes, message.kind), ", ");
        // No words of this kind means its reason does not apply, and the search moves on to the
        // next entry.
        if (!words.empty()) {
            return InterfaceText(message.text, {words});
        }
    }
    // Reached when every outcome was added, or when those left carry no word to name; the empty
    // text clears the line.
    return {};
}

void PrefsWindow::addWordExclusion() {
    const std::vector<LayoutWordExclusionOutcome> outcomes =
        services_.layoutSwitcher->addWordExceptionsFromText(state_.layoutWordInput.get());
    // Nothing in the field could be handled as a word. The old explanation is cleared, while the
    // input is left as typed.
    if (outcomes.empty()) {
        state_.layoutWordOutcome.set(InterfaceText());
        return;
    }
    // Words that were taken leave the field and the refused ones stay, joined by spaces, so the
    // person can correct them and try again.
    state_.layoutWordInput.set(joinedWords(refusedWords(outcomes), " "));
    state_.layoutWordOutcome.set(wordExclusionMessage(outcomes));
    refreshWordCount();
    // The log gets counts and not the words themselves: three outcomes with two added are written
    // as 2 of 3.
    const auto added =
        std::ranges::count_if(outcomes, [](const auto& outcome) { return outcome.kind == WordKind::added; });
    Log::write("word exceptions: added from Settings " + std::to_string(added) + " of " +
               std::to_string(outcomes.size()));
}

void PrefsWindow::removeWordExclusion(const std::string& word) {
    services_.layoutSwitcher->removeWordException(word);
    // The line may explain a refusal that the removal has just made untrue, such as a full list or
    // a word already there.
    state_.layoutWordOutcome.set(InterfaceText());
    refreshWordCount();
}

void PrefsWindow::excludeApp(const std::string& bundleID) {
    // Excluding an app is the same setting as its layout mode, set to off; the list is then read
    // again to show it.
    services_.layoutSwitcher->setAppMode(bundleID, LayoutAppMode::off);
    refreshLayoutExclusions();
}

void PrefsWindow::includeApp(const std::string& bundleID) {
    // Going back to normal undoes the exclusion, whichever special mode the app had before.
    services_.layoutSwitcher->setAppMode(bundleID, LayoutAppMode::normal);
    refreshLayoutExclusions();
}

void PrefsWindow::setAppLayoutMode(const std::string& bundleID, LayoutAppMode mode) {
    services_.layoutSwitcher->setAppMode(bundleID, mode);
    refreshLayoutExclusions();
    Log::write("layout/exclusions: mode " + std::string(rawValue(mode)) + " for " + bundleID);
}

void PrefsWindow::chooseExcludedApp() {
    platform::OpenPanels::Options options{
        .title = Localization::string("prefs.layout.exclusions.choose", "Выбрать приложение…"),
        .prompt = Localization::string("prefs.layout.exclusions.add", "Добавить"),
        .message = std::string(),
        .allowedContentTypes = {std::string(applicationBundleType)},
        .allowsMultipleSelection = false,
        .canChooseDirectories = false,
        .directory = "/Applications"};
    // The panel is attached to the settings window when there is one and gets a null parent
    // otherwise.
    platform::Desktop::current().openPanels().begin(
        std::move(options), host_ ? host_->sharedWindow() : nullptr,
        [this, alive = lifetime(),
         switcher = services_.layoutSwitcher](std::optional<std::filesystem::path> chosen) {
            // No path means the person cancelled, so no mode is changed.
            if (!chosen) {
                return;
            }
            // The switcher is captured apart from the controller, so the choice is stored even if
            // the controller has gone by then; only the refresh of the list needs it alive.
            switcher->excludeAppAtURL(*chosen);
            if (alive.lock()) {
                refreshLayoutExclusions();
            }
        });
}

} // namespace marlet
