// The settings pages' controls as render-windows draws them, light and dark: in the window, 900 × 640,
// the Dictation page offering the live-typing model and downloading it, the Keyboard shortcuts page
// with the dictation cap listening after a click on the tool's desktop, and the Dictionary page with
// replacements and learned corrections; the whole Layout exceptions page with a full word list and the
// message that turns a further word away; the Voice commands page on the person's ChatGPT in each
// sign-in state with the signature on, and the whole page with the signature's example.
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/ScrollView.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SettingsSceneWindow.hpp"

#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// The whole Layout exceptions page with five hundred chips.
constexpr double exclusionsPageHeight = 3700;

// Live typing asked for in this window while its model is missing.
void arrangeMissingModel(PrefsState& st, V4State& v4, V4Local& local) {
    v4.open(V4Page::dictation);
    st.modelID.set("parakeet-tdt-v3");
    st.nativePilotEngine.set("parakeet");
    st.nativePilotReady.set(false);
    local.liveTextAsked.set(true);
}

// The window on the tool's desktop after a click on the dictation cap of the Keyboard shortcuts page.
std::optional<ui::Bitmap> listeningKeys(const std::shared_ptr<platform::ManualClock>& clock,
                                        ui::ColorScheme scheme) {
    platform::Environment::current().set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
    return recordedWindow(clock, scheme, settingsWindowScene([](PrefsState& st, V4State& v4, V4Local&) {
                              v4.open(V4Page::keys);
                              st.commandKey.set(ShortcutBinding::modifierOnly(61));
                              st.punctuationKey.set(ShortcutBinding::modifierOnly(58));
                          }),
                          V4State::windowSize, "prefs-keys-dictation", nullptr, PrefsWindow::chrome());
}

// Five hundred made-up words of letters only, in order.
std::vector<std::string> fullWordList() {
    std::vector<std::string> words;
    for (int i = 0; i < 500; ++i) {
        std::string word = "word";
        for (int n = i; n > 0 || word.size() == 4; n /= 26) {
            word += static_cast<char>('a' + n % 26);
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The Dictionary page with rules, a comment line and two learned corrections, one of each scope.
void arrangeRulesAndLearned(PrefsState& st, V4State& v4, V4Local& local) {
    v4.open(V4Page::words);
    st.vocabText.set("Marlet, Parakeet");
    st.replacementsText.set("omw = on my way\n# signatures\nbrb = be right back");
    local.replaceFrom.set("a=b");
    local.replaceTo.set("c");
    local.replaceRefusal.set(V4Text("What you say cannot contain “=” or start with “#”."));
    DictationLearningStore::shared().saveRules(
        {{"kubernetes", "Kubernetes", DictationLearningScope::global, std::nullopt, std::nullopt},
         {"marlet", "Marlet", DictationLearningScope::application, "com.example.notes", "Notes"}});
}

// The Voice commands page on the person's ChatGPT with the signature on.
void arrangeCommands(PrefsState& st, V4State& v4, CodexLoginState state, std::string signature) {
    v4.open(V4Page::commands);
    st.commandKey.set(ShortcutBinding::modifierOnly(61));
    st.selectionActionsEnabled.set(true);
    st.commandRoute.set(ScreenCommandRoute::personalCodex);
    st.codexLoginState.set(state);
    st.globalSignatureEnabled.set(true);
    st.globalSignature.set(std::move(signature));
}

constexpr std::pair<const char*, CodexLoginState> signInStates[] = {
    {"checking", CodexLoginState::checking},      {"signed-out", CodexLoginState::signedOut},
    {"signing-in", CodexLoginState::signingIn},   {"signed-in", CodexLoginState::signedInChatGPT},
    {"api-key", CodexLoginState::signedInAPIKey}, {"unavailable", CodexLoginState::unavailable},
    {"failed", CodexLoginState::failed},
};

void addCommandsScenes(SceneList& scenes, ui::ColorScheme scheme) {
    const std::string suffix = schemeSuffix(scheme);
    for (const auto& [name, state] : signInStates) {
        scenes.add({.name = "settings-controls-commands-" + std::string(name) + suffix,
                    .size = V4State::windowSize,
                    .view =
                        [state] {
                            return settingsWindowScene([state](PrefsState& st, V4State& v4, V4Local&) {
                                arrangeCommands(st, v4, state, "Anna Petrova\nProduct lead, Marlet");
                            });
                        },
                    .scheme = scheme,
                    .settles = true,
                    .chrome = PrefsWindow::chrome()});
    }
    scenes.add({.name = "settings-controls-commands-signature-example" + suffix,
                .size = {640, 1040},
                .view =
                    [scheme] {
                        ui::View page;
                        (void)settingsWindowScene([&](PrefsState& st, V4State& v4, V4Local& local) {
                            arrangeCommands(st, v4, CodexLoginState::signedOut, "");
                            page = V4Pages{&st, &v4, &local, nullptr, V4Palette::current(scheme)}.commands();
                        });
                        return ui::ScrollView(page);
                    },
                .scheme = scheme,
                .settles = true});
}

} // namespace

void addSettingsControlScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const std::string suffix = schemeSuffix(scheme);
        scenes.add({.name = "settings-controls-dictation-download" + suffix,
                    .size = V4State::windowSize,
                    .view = [] { return settingsWindowScene(arrangeMissingModel); },
                    .scheme = scheme,
                    .settles = true,
                    .chrome = PrefsWindow::chrome()});
        scenes.add({.name = "settings-controls-dictation-progress" + suffix,
                    .size = V4State::windowSize,
                    .view =
                        [] {
                            return settingsWindowScene([](PrefsState& st, V4State& v4, V4Local& local) {
                                arrangeMissingModel(st, v4, local);
                                st.nativePilotBusy.set(true);
                                st.nativePilotProgress.set(0.37);
                            });
                        },
                    .scheme = scheme,
                    .settles = true,
                    .chrome = PrefsWindow::chrome()});
        scenes.add({.name = "settings-controls-words-rules-learned" + suffix,
                    .size = V4State::windowSize,
                    .view = [] { return settingsWindowScene(arrangeRulesAndLearned); },
                    .scheme = scheme,
                    .settles = true,
                    .chrome = PrefsWindow::chrome()});
        scenes.add(
            {.name = "settings-controls-exclusions-500-message" + suffix,
             .size = {640, exclusionsPageHeight},
             .view =
                 [scheme] {
                     ui::View page;
                     (void)settingsWindowScene([&](PrefsState& st, V4State& v4, V4Local& local) {
                         st.layoutWordExclusions.set(fullWordList());
                         st.layoutWordCount.set(
                             Localization::format("prefs.layout.words.count", "Слов: %1$@ из 500.", {"500"}));
                         st.layoutWordInput.set("kubectl");
                         st.layoutWordOutcome.set(PrefsWindow::wordExclusionMessage(
                             {{LayoutWordExclusionOutcome::Kind::listFull, "kubectl"}}));
                         page = V4Pages{&st, &v4, &local, nullptr, V4Palette::current(scheme)}.exclusions();
                     });
                     return ui::ScrollView(page);
                 },
             .scheme = scheme,
             .settles = true});
        scenes.add({.name = "settings-controls-keys-listening" + suffix,
                    .size = V4State::windowSize,
                    .view = nullptr,
                    .scheme = scheme,
                    .picture = [clock, scheme] { return listeningKeys(clock, scheme); }});
        addCommandsScenes(scenes, scheme);
    }
}

} // namespace marlet::tools
