// The settings window as render-windows draws it, 900 × 640: the home page light and dark, the rail
// expanded, searched in Russian and searched for nothing, the speech-model manager in front, the
// notices sheet light and dark, and the pages; the Dictation page also as it is used, while models
// download, in the press-to-toggle mode with the model offer, and with the language notice. The
// window's own title-bar buttons are drawn over the rail as the stand-in window draws them.
#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/MarletDialogValues.hpp"
#include "design/MarletDialogView.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "input/DictationInputMode.hpp"
#include "models/ModelManagerRows.hpp"
#include "models/RecognitionStorage.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/ScrollView.hpp"
#include "quick/CloudActionHistory.hpp"
#include "settings/SystemSettingsRowPicture.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/pages/V4ScreenPreview.hpp"
#include "stayawake/StayAwake.hpp"
#include "tools/render-windows/SceneApps.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SettingsSceneWindow.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace marlet::tools {
namespace {

// The settings window's own line for a model 64% of the way through its download.
InterfaceText downloadProgress() {
    return InterfaceText::written([] {
        return Localization::format(
            TableText{"prefs.model.downloading", "Загрузка %1$@: %2$d%% (%3$@ / %4$@)"},
            {std::string("Whisper large-v3-turbo · Q5_0"), std::int64_t{64}, formatByteCount(350'000'000, 0),
             formatByteCount(547'000'000, 0)});
    });
}

namespace ui = platform::ui;

// The states a scene points at, kept for the whole run.
struct SettingsSceneWindow {
    PrefsState st;
    V4State v4;
    V4Local local;
};

std::vector<std::unique_ptr<SettingsSceneWindow>>& sceneWindows() {
    static std::vector<std::unique_ptr<SettingsSceneWindow>> windows;
    return windows;
}

SettingsSceneWindow& settingsWindow() {
    auto& windows = sceneWindows();
    if (windows.empty()) {
        PlatformBound::add([] { sceneWindows().clear(); });
    }
    windows.push_back(std::make_unique<SettingsSceneWindow>());
    SettingsSceneWindow& window = *windows.back();
    // As the controller measures the stand-in's buttons.
    window.v4.chromeLeading.set(56);
    window.v4.chromeCenterY.set(14);
    window.st.typingToolsAvailable.set(true);
    window.st.punctuationAvailable.set(true);
    return window;
}

ui::View window(SettingsSceneWindow& scene) {
    return V4Root{&scene.st, &scene.v4, nullptr, &scene.local};
}

void addWindowScene(SceneList& scenes, std::string name, ui::ColorScheme scheme, const char* language,
                    std::function<void(SettingsSceneWindow&)> arrange,
                    std::optional<std::string> scrolledTo = std::nullopt) {
    scenes.add({.name = "settings-window-" + std::move(name),
                .size = V4State::windowSize,
                .view =
                    [arrange = std::move(arrange)] {
                        SettingsSceneWindow& scene = settingsWindow();
                        arrange(scene);
                        return window(scene);
                    },
                .scheme = scheme,
                .language = language,
                .settles = true,
                .chrome = PrefsWindow::chrome(),
                .scrolledTo = std::move(scrolledTo)});
}

// The dictation model in use, one to download and the meetings' model.
std::vector<RecognitionStorage::Item> storedModels() {
    using Protection = RecognitionStorage::Protection;
    const std::pair<const char*, const char*> names[] = {{"parakeet-tdt-v3", "Parakeet TDT v3"},
                                                         {"turbo", "Whisper Large v3 Turbo"},
                                                         {"tiny", "Whisper Tiny"}};
    const std::optional<Protection> protections[] = {Protection::dictation, std::nullopt,
                                                     Protection::meeting};
    const std::int64_t sizes[] = {673000000, 0, 77691713};
    std::vector<RecognitionStorage::Item> items;
    for (std::size_t i = 0; i < 3; ++i) {
        items.push_back({.id = names[i].first,
                         .modelID = names[i].first,
                         .title = names[i].second,
                         .downloadSize = "642 MB",
                         .url = "https://models.test/" + std::string(names[i].first),
                         .managedRoot = "/models",
                         .downloaded = sizes[i] > 0,
                         .protection = protections[i],
                         .bytes = sizes[i],
                         .downloadAvailable = true,
                         .canRedownload = true});
    }
    return items;
}

// The Dictation page as a person who dictates has it: live typing on with its model, the automatic
// model, a few dictations and their audio.
void arrangeDictation(SettingsSceneWindow& scene) {
    scene.local.setMode(DictationInputMode::hold);
    scene.st.nativePilotOn.set(true);
    scene.st.nativePilotReady.set(true);
    scene.st.modelID.set("parakeet-tdt-v3");
    scene.st.modelStorageItems.set(storedModels());
    scene.st.dictationHistoryCount.set(12);
    scene.st.dictationStorage.set({.saved = 48200000, .temporary = 0, .history = 5300});
    scene.st.micInputLevelAdjustable.set(true);
    scene.st.audioDuckingOn.set(true);
}

// The General, Keyboard shortcuts and Keep Mac awake pages, each light and dark: the updates group
// with a new version and the news open, and the news without the updates group; the three shortcuts;
// keep-awake on until a time, and a sleep block left behind by an earlier run. The voice commands on
// the person's ChatGPT, signed in with the signature open and while signing in; proofreading; the
// layout page; the exceptions with a short word refused; the dictionary with its lists.
void addPageScenes(SceneList& scenes) {
    const std::pair<const char*, std::function<void(SettingsSceneWindow&)>> pages[] = {
        {"general",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::general);
             scene.st.updateCheckAvailable.set(true);
             scene.st.updaterAvailable.set(true);
             scene.st.updateCheckAutomatic.set(true);
             scene.st.updateVersion.set("2.4.0");
             scene.st.autostartOn.set(true);
             scene.local.news.set(true);
         }},
        {"general-news",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::general);
             scene.local.news.set(true);
         }},
        {"keys",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::keys);
             scene.st.commandKey.set(ShortcutBinding::modifierOnly(61));
             scene.st.punctuationKey.set(ShortcutBinding::modifierOnly(58));
         }},
        {"dictation",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::dictation);
             arrangeDictation(scene);
         }},
        {"dictation-downloading",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::dictation);
             arrangeDictation(scene);
             scene.st.nativePilotOn.set(false);
             scene.st.nativePilotReady.set(false);
             scene.st.nativePilotBusy.set(true);
             scene.st.nativePilotProgress.set(0.42);
             scene.st.modelsEnabled.set(false);
             scene.st.progressShown.set(true);
             scene.st.progressValue.set(0.64);
             scene.st.progressText.set(downloadProgress());
         }},
        {"dictation-toggle",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::dictation);
             arrangeDictation(scene);
             scene.local.setMode(DictationInputMode::toggle);
             scene.st.nativePilotOn.set(false);
             scene.st.nativePilotReady.set(false);
             scene.local.liveTextAsked.set(true);
             scene.st.micInputLevelTarget.set(85);
         }},
        {"dictation-notice",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::dictation);
             arrangeDictation(scene);
             scene.st.recogLangNotice.set(V4Text("I recognize this language on my own, no need to pick it"));
             scene.st.footer.set(TableText{"prefs.model.starting", "Запускаем модель…"});
         }},
        {"commands",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::commands);
             scene.st.commandKey.set(ShortcutBinding::modifierOnly(61));
             scene.st.selectionActionsEnabled.set(true);
             scene.st.commandRoute.set(ScreenCommandRoute::personalCodex);
             scene.st.codexLoginState.set(CodexLoginState::signedInChatGPT);
             scene.st.autoInsertOn.set(true);
             scene.st.globalSignatureEnabled.set(true);
             scene.st.globalSignature.set("Anna Petrova · Marlet");
         }},
        {"commands-signing-in",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::commands);
             scene.st.commandKey.set(ShortcutBinding::modifierOnly(61));
             scene.st.commandRoute.set(ScreenCommandRoute::personalCodex);
             scene.st.codexLoginState.set(CodexLoginState::signingIn);
         }},
        {"improve",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::improve);
             scene.st.punctuationKey.set(ShortcutBinding::modifierOnly(58));
             scene.st.punctuationEnabled.set(true);
             scene.st.polishSentenceCapitalsOn.set(true);
         }},
        {"layout",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::layout);
             scene.st.layoutEnabled.set(true);
             scene.st.layoutExcludedApps.set(sceneAppChoices({{"com.apple.dt.Xcode", LayoutAppMode::off}}));
             scene.st.layoutWordExclusions.set({"qwerty", "kubectl"});
         }},
        {"exclusions",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::exclusions);
             // Two apps with the icons of their bundles, one whose bundle has none.
             scene.st.layoutExcludedApps.set(sceneAppChoices({{"com.figma.Desktop", LayoutAppMode::off},
                                                              {"com.apple.Terminal", LayoutAppMode::obvious},
                                                              {"com.apple.dt.Xcode", LayoutAppMode::off}}));
             scene.st.layoutExclusionCandidates.set(sceneAppChoices(
                 {{"com.apple.mail", LayoutAppMode::off}, {"com.apple.Notes", LayoutAppMode::off}}));
             scene.st.layoutWordExclusions.set({"kubectl", "qwerty", "sudo"});
             scene.st.layoutWordCount.set(
                 Localization::format("prefs.layout.words.count", "Слов: %1$@ из 500.", {"3"}));
             scene.st.layoutWordInput.set("abc");
             scene.st.layoutWordOutcome.set(
                 PrefsWindow::wordExclusionMessage({{LayoutWordExclusionOutcome::Kind::tooShort, "abc"}}));
         }},
        {"words",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::words);
             // Nothing learned, whichever scene drew before it.
             DictationLearningStore::shared().saveRules({});
             scene.st.vocabText.set("Marlet\nParakeet\nKubernetes");
             scene.st.replacementsText.set(
                 "btw = by the way\n# signatures\nmy addr = 12 Baker Street, London");
             scene.local.replaceFrom.set("asap");
             scene.st.myWordsText.set("Marlet, Torvane");
             scene.v4.revealCorrections.set(true);
         }},
        {"awake-on",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::awake);
             scene.st.stayAwakeOn.set(true);
             // 14:05 in the scene's time zone.
             scene.st.stayAwakeUntil.set(1767017100);
             scene.st.stayAwakeHours.set(4);
         }},
        {"awake-orphan",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::awake);
             scene.st.stayAwakeOrphan.set(true);
             scene.st.stayAwakeStatus.set(Localization::string("stayAwake.status.orphan", ""));
             scene.st.stayAwakeFloor.set(0);
             scene.st.stayAwakeMenuButton.set(true);
         }},
        {"awake-error",
         [](SettingsSceneWindow& scene) {
             scene.v4.open(V4Page::awake);
             scene.st.stayAwakeUsable.set(false);
             scene.st.stayAwakeStatus.set(Localization::string("stayAwake.status.off", ""));
             scene.st.stayAwakeError.set(StayAwake::failureText(InterfaceText(
                 TableText{"stayAwake.failed.battery", "Заряд %1$d%% уже достиг выбранного порога %2$d%%"},
                 {15, 20})));
         }},
    };
    for (const auto& [name, arrange] : pages) {
        addWindowScene(scenes, name, ui::ColorScheme::light, "en", arrange);
        addWindowScene(scenes, std::string(name) + "-dark", ui::ColorScheme::dark, "en", arrange);
    }
    // The whole Voice commands page, the signature editor below the window's fold open.
    for (const auto& [suffix, scheme] :
         {std::pair{"", ui::ColorScheme::light}, std::pair{"-dark", ui::ColorScheme::dark}}) {
        scenes.add({.name = std::string("settings-commands-page") + suffix,
                    .size = {640, 1040},
                    .view =
                        [scheme] {
                            SettingsSceneWindow& scene = settingsWindow();
                            scene.st.commandKey.set(ShortcutBinding::modifierOnly(61));
                            scene.st.commandRoute.set(ScreenCommandRoute::personalCodex);
                            scene.st.codexLoginState.set(CodexLoginState::signedInChatGPT);
                            scene.st.globalSignatureEnabled.set(true);
                            scene.st.globalSignature.set("Anna Petrova · Marlet");
                            return ui::ScrollView(V4Pages{&scene.st, &scene.v4, &scene.local, nullptr,
                                                          V4Palette::current(scheme)}
                                                      .commands());
                        },
                    .scheme = scheme,
                    .language = "en",
                    .settles = true});
    }
    // The whole Dictation page, below the window's fold too, with a catalogue download running.
    for (const auto& [suffix, scheme] :
         {std::pair{"", ui::ColorScheme::light}, std::pair{"-dark", ui::ColorScheme::dark}}) {
        scenes.add({.name = std::string("settings-dictation-page") + suffix,
                    .size = {640, 1640},
                    .view =
                        [scheme] {
                            SettingsSceneWindow& scene = settingsWindow();
                            arrangeDictation(scene);
                            scene.st.modelsEnabled.set(false);
                            scene.st.progressShown.set(true);
                            scene.st.progressValue.set(0.64);
                            scene.st.progressText.set(downloadProgress());
                            scene.st.footer.set(TableText{"prefs.model.starting", "Запускаем модель…"});
                            return ui::ScrollView(V4Pages{&scene.st, &scene.v4, &scene.local, nullptr,
                                                          V4Palette::current(scheme)}
                                                      .dictation());
                        },
                    .scheme = scheme,
                    .language = "en",
                    .settles = true});
    }
}

// The history lists as a person who uses them sees them: dictations, AI replies of today and of an
// earlier day, and clipboard snippets with two pinned.
void fillHistory(SettingsSceneWindow& scene) {
    const platform::Date now = platform::Clock::active().now();
    scene.st.dictationHistoryItems.set({"Let's move the review to Thursday and ask Anna to join.",
                                        "The build is green again, the flaky test was a timing issue in the "
                                        "clipboard poller that only showed on the slow runner.",
                                        "Call the bank about the card."});
    scene.st.dictationHistoryCount.set(3);
    if (CloudActionHistory::shared().items().empty()) {
        CloudActionHistory::shared().record("Reply to Anna", "Thursday works for me — see you at 15:00.",
                                            now - 26 * 3600);
        CloudActionHistory::shared().record("Shorter", "The release moves to Monday; notes follow.",
                                            now - 600);
    }
    scene.st.clipboardItems.set({{"A1", "git push origin main", now - 120, false},
                                 {"A2", "anna@example.com", now - 3 * 3600, true},
                                 {"A3", "Room 4B, Thursday 15:00", now - 30 * 3600, false},
                                 {"A4", "+1 415 555 0100", now - 50 * 3600, true}});
    scene.st.clipOn.set(true);
}

// Clipboard snippets ten minutes apart from `firstAgo` seconds ago, numbered from 1 with ids from 0
// after `id`, the first `pinned` of them pinned.
struct Snippets {
    std::string id;
    int count = 0;
    int pinned = 0;
    std::string about{};
    double firstAgo = 0;
};

std::vector<ClipboardItem> snippets(const Snippets& s) {
    const platform::Date now = platform::Clock::active().now();
    std::vector<ClipboardItem> clips;
    for (int i = 0; i < s.count; ++i) {
        clips.push_back({s.id + std::to_string(i), "Snippet " + std::to_string(i + 1) + s.about,
                         now - s.firstAgo - 600.0 * i, i < s.pinned});
    }
    return clips;
}

// A page scene: its name, its state, and the view below the fold it is scrolled to, if any.
struct PageScene {
    std::string name;
    std::function<void(SettingsSceneWindow&)> arrange;
    std::optional<std::string> scrolledTo = std::nullopt;
};

// The Meetings, History, Privacy, account and Appearance pages, each light and dark; Appearance for
// every placement in both designs, a bottom corner's scrolled to the screen preview, whose bottom
// edge its presence stands on.
void addPrivacyAndAppearanceScenes(SceneList& scenes) {
    std::vector<PageScene> pages = {
        {"meetings", [](SettingsSceneWindow& scene) { scene.v4.open(V4Page::meetings); }},
        {"history-phrases",
         [](SettingsSceneWindow& scene) {
             fillHistory(scene);
             scene.v4.open(V4Page::history);
         }},
        {"history-commands",
         [](SettingsSceneWindow& scene) {
             fillHistory(scene);
             scene.v4.historyTab.set("commands");
             scene.v4.open(V4Page::history);
         }},
        {"history-clipboard",
         [](SettingsSceneWindow& scene) {
             fillHistory(scene);
             scene.v4.historyTab.set("clipboard");
             scene.v4.open(V4Page::history);
         }},
        {"history-clipboard-pinned",
         [](SettingsSceneWindow& scene) {
             fillHistory(scene);
             // Ten pinned, the limit: the unpinned ones cannot be pinned.
             scene.st.clipboardItems.set(snippets({.id = "P", .count = 12, .pinned = 10, .firstAgo = 600}));
             scene.v4.historyTab.set("clipboard");
             scene.v4.open(V4Page::history);
         }},
        {"history-clipboard-scrolled",
         [](SettingsSceneWindow& scene) {
             // A list many windows long, scrolled down to its middle: drawn in tiles of what is seen.
             fillHistory(scene);
             scene.st.clipboardItems.set(
                 snippets({.id = "S", .count = 60, .pinned = 3, .about = " copied from the browser"}));
             scene.v4.historyTab.set("clipboard");
             scene.v4.open(V4Page::history);
         },
         "history-copy-S30"},
        {"meetings-retention",
         [](SettingsSceneWindow& scene) {
             // A stored number no choice offers, joined to the choices.
             scene.st.meetingsEnabled.set(true);
             scene.st.meetingAudioDays.set(14);
             scene.v4.open(V4Page::meetings);
         }},
        {"privacy",
         [](SettingsSceneWindow& scene) {
             fillHistory(scene);
             scene.v4.open(V4Page::privacy);
         }},
        {"account",
         [](SettingsSceneWindow& scene) {
             scene.v4.info.set({true, "person@example.com"});
             scene.v4.open(V4Page::account);
         }},
    };
    for (const PresenceStyle placement : {PresenceStyle::drop, PresenceStyle::dropBottomLeft,
                                          PresenceStyle::dropBottomRight, PresenceStyle::barIcon}) {
        for (const AppOrbStyle style : {AppOrbStyle::light, AppOrbStyle::water}) {
            const bool bottom =
                placement == PresenceStyle::dropBottomLeft || placement == PresenceStyle::dropBottomRight;
            pages.push_back(
                {"appearance-" + std::string(PresenceStyles::names.rawValue(placement)) + "-" +
                     std::string(OrbStyle::names.rawValue(style)),
                 [placement, style](SettingsSceneWindow& scene) {
                     scene.st.presence.set(placement);
                     scene.st.orbStyle.set(style);
                     scene.v4.open(V4Page::appearance);
                 },
                 bottom ? std::optional(std::string(V4ScreenPreview::identifier)) : std::nullopt});
            // The preview alone, whole, to hold against the bundle's pictures.
            scenes.add(
                {.name = "settings-screen-preview-" + std::string(PresenceStyles::names.rawValue(placement)) +
                         "-" + std::string(OrbStyle::names.rawValue(style)),
                 .size = {540, 360},
                 .view = [placement, style] {
                     return ui::View(
                                V4ScreenPreview{style, placement, V4Palette::current(ui::ColorScheme::light)})
                         .padding(10);
                 }});
        }
    }
    for (const PageScene& page : pages) {
        addWindowScene(scenes, page.name, ui::ColorScheme::light, "en", page.arrange, page.scrolledTo);
        addWindowScene(scenes, page.name + "-dark", ui::ColorScheme::dark, "en", page.arrange,
                       page.scrolledTo);
    }
}

} // namespace

ui::View settingsWindowView(const std::function<void(PrefsState&, V4State&)>& arrange) {
    SettingsSceneWindow& scene = settingsWindow();
    arrange(scene.st, scene.v4);
    return window(scene);
}

ui::View settingsWindowScene(const std::function<void(PrefsState&, V4State&, V4Local&)>& arrange) {
    SettingsSceneWindow& scene = settingsWindow();
    arrange(scene.st, scene.v4, scene.local);
    return window(scene);
}

void addSettingsWindowScenes(SceneList& scenes) {
    addWindowScene(scenes, "home-light", ui::ColorScheme::light, "en", [](SettingsSceneWindow&) {});
    addWindowScene(scenes, "home-dark", ui::ColorScheme::dark, "en", [](SettingsSceneWindow&) {});
    addWindowScene(scenes, "rail-expanded", ui::ColorScheme::light, "en", [](SettingsSceneWindow& scene) {
        scene.v4.open(V4Page::dictation);
        // The model a fresh install selects, as the controller reads it in: the automatic choice names it.
        scene.st.modelID.set("parakeet-tdt-v3");
        // Keep-awake on, and the statistics' achievements never shown: both rows carry their dots.
        scene.st.stayAwakeOn.set(true);
        scene.st.statsAchSeenOverride = std::set<std::string>{};
    });
    addWindowScene(scenes, "rail-search-ru", ui::ColorScheme::light, "ru",
                   [](SettingsSceneWindow& scene) { scene.v4.setQuery("запись"); });
    addWindowScene(scenes, "rail-no-results", ui::ColorScheme::light, "en",
                   [](SettingsSceneWindow& scene) { scene.v4.setQuery("zqzq"); });
    addWindowScene(scenes, "models-overlay", ui::ColorScheme::light, "en", [](SettingsSceneWindow& scene) {
        scene.st.modelID.set("parakeet-tdt-v3");
        scene.st.modelStorageItems.set(storedModels());
        scene.v4.open(V4Page::dictation);
        scene.v4.setOverlay(V4Overlay::models());
    });
    // "Delete…" pressed on a model nothing uses: the dialog kit's question over the sheet, centred on
    // the window with the panel's shadow.
    scenes.add({.name = "settings-window-models-delete",
                .size = V4State::windowSize,
                .view =
                    [] {
                        SettingsSceneWindow& scene = settingsWindow();
                        std::vector<RecognitionStorage::Item> items = storedModels();
                        RecognitionStorage::Item small = items[1];
                        small.id = "small";
                        small.modelID = "small";
                        small.title = "Whisper Small";
                        small.downloaded = true;
                        small.bytes = 487601967;
                        items.push_back(small);
                        scene.st.modelID.set("parakeet-tdt-v3");
                        scene.st.modelStorageItems.set(items);
                        scene.v4.open(V4Page::dictation);
                        scene.v4.setOverlay(V4Overlay::models());
                        const MarletDialogSpecification question = ModelManagerRows::deleteDialog(small);
                        ui::View dialog =
                            ui::View(MarletDialogView{question, question.preferredWidth(), 560,
                                                      std::make_shared<MarletDialogValues>(question),
                                                      [](const std::string&) {}, [](bool) {}})
                                .fixedSize(false, true)
                                .shadow(ui::Color::black().opacity(0.3), 24, 0, 10);
                        return window(scene).overlay(dialog, ui::Alignment::center());
                    },
                .settles = true,
                .chrome = PrefsWindow::chrome()});
    addPageScenes(scenes);
    addPrivacyAndAppearanceScenes(scenes);
    // The picture of System Settings' Accessibility row, as macOS draws it light and dark.
    for (const bool dark : {false, true}) {
        scenes.add(
            {.name = std::string("system-settings-row-") + (dark ? "dark" : "light"),
             .size = {320, SystemSettingsRowPicture::height},
             .view =
                 [dark] {
                     return ui::View(SystemSettingsRowPicture{dark, ui::Color::systemBlue(), std::nullopt});
                 },
             .scheme = ui::ColorScheme::light});
    }
    // The General page's language row in Russian right after a change: only "Same as macOS" is
    // translated among the choices, and no note asks for a restart, since every window changed at once.
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        scenes.add({.name = "language-select" + schemeSuffix(scheme),
                    .size = V4State::windowSize,
                    .view =
                        [] {
                            SettingsSceneWindow& scene = settingsWindow();
                            scene.v4.open(V4Page::general);
                            scene.st.appLanguage.set("system");
                            return window(scene);
                        },
                    .scheme = scheme,
                    .language = "ru",
                    .settles = true,
                    .chrome = PrefsWindow::chrome()});
    }
    for (auto [suffix, scheme] : {std::pair{"notices-light", ui::ColorScheme::light},
                                  std::pair{"notices-dark", ui::ColorScheme::dark}}) {
        addWindowScene(scenes, suffix, scheme, "en", [](SettingsSceneWindow& scene) {
            scene.v4.open(V4Page::general);
            scene.v4.licenses.set(true);
        });
    }
}

} // namespace marlet::tools
