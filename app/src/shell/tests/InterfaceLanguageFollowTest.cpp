/*
 * Opens the app's windows, dialogs and notices one after another and, while each is on screen,
 * switches the interface from Russian to English and back. One long table of surfaces drives it: a
 * row opens its surface, calls back into the fixture for the reading, and closes what it opened.
 * The fixture collects the texts on screen and looks for words left in the wrong language, using
 * patterns built from the app's own string tables. It also notes which source file made each
 * window it met, so that the end of the test can compare those with the source tree and report a
 * window that no row showed. The surfaces are mostly shared objects and a reading takes in all
 * visible windows, so a row that leaves one open spoils the rows after it.
 */
#include "ai/CloudConsent.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "clipboard/PlainTextPasteFeedback.hpp"
#include "common/AppLanguage.hpp"
#include "common/LanguageBundle.hpp"
#include "common/QuickPanelBuild.hpp"
#include "delivery/DeliveryTargetGate.hpp"
#include "delivery/DictationRemainder.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "delivery/ReturnOfferPlatePanel.hpp"
#include "design/MarletDialog.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "dictation/DictationLearningController.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "layout/LayoutExceptionCardController.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/notes/MeetingNotesOffer.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "models/DictationModelCopy.hpp"
#include "models/ModelManagerRows.hpp"
#include "models/UpdateWindows.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "onboarding/magic/MagicOnboarding.hpp"
#include "onboarding/magic/tests/SmallScreen.hpp"
#include "onboarding/views/OnboardingModelDownloadPrompt.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Hosting.hpp"
#include "polish/PolishCardController.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionTypes.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickReplyPreviewController.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "settings/InterfaceLanguage.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"
#include "settings/models/DictationModelChoicePanel.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppState.hpp"
#include "shell/BuildDetailsWindow.hpp"
#include "shell/BuildPanelController.hpp"
#include "shell/LaunchNotice.hpp"
#include "stayawake/StayAwake.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppUiTest.hpp"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace marlet {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// What a person sees of Marlet: every text of every window on screen (titles, texts, labels, values,
// tooltips, as the dump quotes them) and the status menu's rows.
class InterfaceLanguageFollowTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    InterfaceLanguageFollowTest() {
        // The tables go into the bundle before a language is picked, so the first window a row
        // opens can already find its Russian words.
        testing::installAppStrings(bundle, {"en", "ru"});
        pick("ru");
        // The two tables are keyed differently. In Localizable the key is a name and the English
        // words are the value in the English table. In V4 the key is itself the English text, so
        // the Russian table serves as both arguments and its keys are taken as the words.
        englishFormats = formatsOf(resources() / "en.lproj/Localizable.strings",
                                   resources() / "ru.lproj/Localizable.strings", false);
        for (const std::regex& format :
             formatsOf(resources() / "ru.lproj/V4.strings", resources() / "ru.lproj/V4.strings", true)) {
            englishFormats.push_back(format);
        }
    }
    ~InterfaceLanguageFollowTest() override {
        // Runs before the inherited fixtures are torn down, so windows still open after a failed
        // row close while the test's desktop and clock exist.
        for (const auto& host : ui::Hosting::current().hosts()) {
            host->window().close();
        }
    }

    static fs::path resources() { return fs::path(MARLET_SOURCE_DIR) / "app/resources"; }

    // As the settings window picks a language: stored, then given to every window.
    void pick(const char* code) {
        (void)AppLanguage::store(code, platform::Defaults::standard());
        InterfaceLanguage::apply();
        // Lets work queued by the change finish, so a caller that reads the windows next sees the
        // new language and not a state halfway through.
        clock.runUntilIdle();
    }

    // The entries of a strings table, by key, their escapes read.
    static std::map<std::string, std::string> entriesOf(const fs::path& path) {
        // Two quoted strings, key and value. Inside the quotes a backslash always takes the next
        // character with it, so an escaped quote does not end the string. The raw string needs its
        // own delimiter because the pattern contains a parenthesis followed by a quote.
        static const std::regex entry(R"re(^"((?:[^"\\]|\\.)*)" = "((?:[^"\\]|\\.)*)";)re");
        // Drops the backslash and keeps the character after it, so \" is read as a plain quote.
        static const std::regex escape(R"(\\(.))");
        std::map<std::string, std::string> entries;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (std::smatch found; std::regex_search(line, found, entry)) {
                entries[std::regex_replace(found[1].str(), escape, "$1")] =
                    std::regex_replace(found[2].str(), escape, "$1");
            }
        }
        return entries;
    }

    // The English words of each entry the Russian tables put otherwise, its places read as anything:
    // the English of `english` (its values, or its keys for the "V4" table, whose keys are English).
    static std::vector<std::regex> formatsOf(const fs::path& english, const fs::path& russian,
                                             bool keysAreEnglish) {
        const auto russianEntries = entriesOf(russian);
        // The places where a value is put in: %@, %d, %lld, %u and %.1f, each also with a position
        // such as %1$d.
        static const std::regex place("%(?:[0-9]+\\$)?(?:@|l?l?d|u|\\.?[0-9]*f)");
        static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
        std::vector<std::regex> formats;
        for (const auto& [key, value] : entriesOf(english)) {
            const std::string words = keysAreEnglish ? key : value;
            const auto translated = russianEntries.find(key);
            // An entry helps only if seeing its English proves something. It is passed over when
            // Russian has no such entry, when both languages use the same words, or when it has no
            // small Latin letter, as with "OK", because such a text may rightly stand in a Russian
            // window.
            if (translated == russianEntries.end() || translated->second == words ||
                words.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
                continue;
            }
            std::string pattern;
            // Some keys carry a note for the translator after the words, and it never reaches the
            // screen. Without the note find() gives npos and substr() keeps the whole text.
            std::string rest = words.substr(0, words.find(" \u27e8context: "));
            // Puts ".*" where a value goes and escapes the rest, so punctuation is matched as
            // written. For "%d of %d (new)" the first turn adds ".*", the second adds " of .*",
            // and the tail after the loop adds " \(new\)". The suffix becomes a string of its own
            // before it replaces `rest`, so `found` is not read after the text it points into has
            // changed.
            for (std::smatch found; std::regex_search(rest, found, place); rest = found.suffix()) {
                pattern += std::regex_replace(found.prefix().str(), special, "\\$&") + ".*";
            }
            pattern += std::regex_replace(rest, special, "\\$&");
            formats.emplace_back(pattern);
        }
        return formats;
    }

    // Every text shown now: each window on screen laid out afresh, its title and what its dump quotes,
    // then the status menu's rows when it is installed.
    std::vector<std::string> shown() {
        // Takes what stands between quotes in a dump, where an escaped quote does not end the
        // text. The escapes are left in, so such a text is compared in its escaped form.
        static const std::regex quoted(R"re("((?:[^"\\]|\\.)*)")re");
        std::vector<std::string> texts;
        for (const auto& host : ui::Hosting::current().hosts()) {
            // Shared windows stay in the list of hosts after they are hidden. Reading them too
            // would mix the texts of earlier surfaces into this one.
            if (!host->window().isVisible()) {
                continue;
            }
            // Layout comes before the dump; otherwise the dump could still describe the window as
            // it was before the language changed.
            host->layoutIfNeeded();
            texts.push_back(host->window().title());
            const std::string dump = host->dump();
            for (std::sregex_iterator it(dump.begin(), dump.end(), quoted), end; it != end; ++it) {
                texts.push_back((*it)[1].str());
            }
        }
        // The menu has no window among the hosts, so its launch notice is asked for directly.
        // Before a status menu with that notice exists there is nothing to add.
        if (const auto row = AppState::shared().warningRow(AppState::WarningRow::launchNotice)) {
            texts.push_back(row->title());
        }
        // A window without a title gives an empty text, which says nothing about the language.
        std::erase(texts, std::string());
        return texts;
    }
    // English a Russian interface would not show: words of an entry the Russian tables translate.
    std::vector<std::string> englishIn(const std::vector<std::string>& texts) const {
        std::vector<std::string> stale;
        for (const std::string& text : texts) {
            // The whole text has to match. An English name or a person's own words inside a
            // Russian sentence are therefore not reported; an untranslated label, which equals its
            // entry from end to end, is.
            if (std::ranges::any_of(englishFormats,
                                    [&](const std::regex& f) { return std::regex_match(text, f); })) {
                stale.push_back(text);
            }
        }
        return stale;
    }
    // Russian in an English interface, but for the Russian language's own name and the layout fix's
    // example, an English word typed on the Russian layout.
    static std::vector<std::string> russianIn(const std::vector<std::string>& texts) {
        // Looks for bytes, not letters. In UTF-8 the characters U+0400 to U+047F, which hold the
        // Russian alphabet, are a byte D0 or D1 followed by one from 80 to BF.
        static const std::regex cyrillic("[\xD0\xD1][\x80-\xBF]");
        // The layout example shows what comes out when an English word is typed on the Russian
        // layout, so it is Cyrillic in both interfaces. It may stand inside a longer text, and
        // both its small and its capitalized form are allowed. When no example can be made,
        // nothing is excused.
        const auto typed = [](const std::string& text) {
            return std::ranges::any_of(std::array{false, true}, [&](bool capitalized) {
                const std::optional<V4HomeLayoutExample> example = V4HomeLayoutExample::make(capitalized);
                return example && text.find(example->typed) != std::string::npos;
            });
        };
        std::vector<std::string> found;
        for (const std::string& text : texts) {
            if (std::regex_search(text, cyrillic) && text != "Русский" && !typed(text)) {
                found.push_back(text);
            }
        }
        return found;
    }

    // With the surface open: its texts in Russian, then in English, then in Russian again, each time
    // also what was made before the change.
    void followWhileShown(const std::string& surface, const std::vector<std::string>& mustShow, bool fits) {
        SCOPED_TRACE(surface);
        // Notes the makers of the visible windows for expectEveryWindowMet(). It is done while the
        // surface is open, since its window may be gone once the row ends.
        for (const auto& host : ui::Hosting::current().hosts()) {
            if (host->window().isVisible()) {
                met.insert(sourceOf(host->madeIn()));
            }
        }
        // The first reading is the yardstick: the later ones must differ from it in English and
        // equal it again in Russian.
        const std::vector<std::string> russian = shown();
        expectFitted(fits);
        EXPECT_EQ(englishIn(russian), std::vector<std::string>{}) << "opened in Russian";
        // Each text is compared whole with the texts on screen, so a fragment is not enough. This
        // guards against a row that passes while its surface shows something else.
        for (const std::string& text : mustShow) {
            EXPECT_TRUE(std::ranges::find(russian, text) != russian.end()) << text << " is not shown";
        }
        pick("en");
        const std::vector<std::string> english = shown();
        expectFitted(fits);
        EXPECT_EQ(russianIn(english), std::vector<std::string>{}) << "after English was picked";
        // Finding no Russian is not proof enough: a surface whose texts are neither Cyrillic nor
        // in the tables would pass that check without ever changing. At least one text has to be
        // different.
        EXPECT_NE(english, russian) << "the surface reads anew";
        pick("ru");
        // The lists are compared in order and in full, so a text lost, added or moved by the two
        // changes fails here, even when the words left are good Russian.
        EXPECT_EQ(shown(), russian) << "Russian picked again reads as it opened";
    }

    // Each window on screen as high as its words ask at its width (some panels round it up), when the
    // surface is sized to them.
    static void expectFitted(bool fits) {
        // Windows with a size of their own, such as settings or the quick panel, are not measured
        // against their words.
        if (!fits) {
            return;
        }
        for (const auto& host : ui::Hosting::current().hosts()) {
            if (host->window().isVisible()) {
                const ui::Size frame = host->window().frame().size;
                // The words are measured at the width the window has now. Translations differ in
                // length, so a window that kept its old height after the change would cut off its
                // text or leave a gap. The difference may be one point at most, which leaves room
                // for rounding.
                EXPECT_NEAR(frame.height, host->fittingSize(frame.width).height, 1.0) << host->dump();
            }
        }
    }

    // A source file as the tree names it, from "app/src/" on.
    static std::string sourceOf(std::string_view path) {
        // Windows give the path the compiler saw, which depends on where the tree lies, while the
        // walk over the sources makes paths from "app/src/" on. Cutting both to one form lets them
        // be compared: "/work/app/src/shell/AppQuit.cpp" becomes "app/src/shell/AppQuit.cpp". A
        // path without that part is returned whole.
        const std::size_t at = path.rfind("app/src/");
        return std::string(at == std::string_view::npos ? path : path.substr(at));
    }

    // Every window the app's code makes was among those walked, but for the few that show no words.
    void expectEveryWindowMet() const {
        // Files excused from the walk, each with what its window shows. The descriptions are for
        // the reader; the code looks at the keys alone. A file belongs here only if its window has
        // no words, which is checked at the end of this method for windows still among the hosts.
        static const std::map<std::string, std::string> wordless{
            {"app/src/polish/PolishUnderline.cpp", "a line under the corrected words"},
            {"app/src/presence/CaretMark.cpp", "a mark at the caret"},
            {"app/src/quick/QuickPanelHoverZones.cpp", "clear zones that take the pointer"},
            {"app/src/onboarding/cinematic/OnboardingCinematicTransition.cpp",
             "the picture of the tour's window as it dissolves"},
        };
        const fs::path sources = fs::path(MARLET_SOURCE_DIR) / "app/src";
        std::vector<std::string> missed;
        for (const auto& entry : fs::recursive_directory_iterator(sources)) {
            const std::string relative = "app/src/" + fs::relative(entry.path(), sources).generic_string();
            // Tests make windows of their own, which the app never shows, so they do not count.
            if (entry.path().extension() != ".cpp" || relative.find("/tests/") != std::string::npos) {
                continue;
            }
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // A search in the source text, not in running code. A source file that starts calling
            // HostingWindow::make( therefore fails this test until a row opens its window or the
            // list above excuses it. The match is per file: one window met is enough for a file
            // that makes several.
            if (text.find("HostingWindow::make(") != std::string::npos && !met.contains(relative) &&
                !wordless.contains(relative)) {
                missed.push_back(relative);
            }
        }
        EXPECT_EQ(missed, std::vector<std::string>{}) << "windows no surface of this test showed";
        for (const auto& host : ui::Hosting::current().hosts()) {
            if (wordless.contains(sourceOf(host->madeIn()))) {
                // A dump writes a piece of text as the word text and a quoted string. Finding one
                // means a window listed as wordless has gained words and needs a row in the table.
                EXPECT_EQ(host->dump().find("text \""), std::string::npos) << host->dump();
            }
        }
    }

    std::vector<std::regex> englishFormats;
    // Grows with each surface that followWhileShown() reads, so it is complete only after the last
    // row.
    std::set<std::string> met; // the source files of the windows walked
};

// A dialog run as the person meets it, its texts checked while it waits for the answer.
struct Surface {
    // Put into the trace of each failure, since all surfaces share one test and the line number
    // alone would not tell them apart.
    const char* name;
    // Opens the surface, calls `whileShown` while it is on screen, and ends it.
    std::function<void(InterfaceLanguageFollowTest& test, const std::function<void()>& whileShown)> open;
    // Texts that must be on screen in Russian, so the row shows what it names.
    std::vector<std::string> mustShow;
    // Whether its window is sized to its words, in each language.
    bool fitsItsWords = false;
};

// The tour's window on `step`, as the first run shows it.
void tourStep(OnboardingStep step, const std::function<void()>& whileShown) {
    PermissionsOnboarding& tour = PermissionsOnboarding::shared();
    tour.showWindow();
    // The step is set after the window is open, so the window has to redraw for it. The four tour
    // rows share this one tour and differ only in the step.
    tour.state().step.set(step);
    // A failed assertion leaves this helper alone: the surface is not read, and the test goes on
    // with the next row.
    ASSERT_NE(tour.window(), nullptr);
    whileShown();
    tour.window()->window().close();
}

// The quick panel open with one of its flyouts.
void quickFlyout(QuickPanelState::FlyoutKind kind, const std::function<void()>& whileShown,
                 const std::function<void()>& settle) {
    QuickPanelController& panel = QuickPanelController::shared();
    panel.open();
    panel.state().openFlyout(kind);
    // Lets the flyout's queued work finish before the reading. Otherwise content that arrives
    // during the language change would make the last reading differ from the first.
    settle();
    whileShown();
    panel.close("the row ends");
}

void modal(const MarletDialogSpecification& dialog, const std::function<void()>& whileShown,
           platform::Desktop& desktop) {
    // runModal() does not return until the dialog is answered, so the reading has to be arranged
    // beforehand and runs from inside the modal. Escape then ends it. The references captured here
    // stay valid because the modal ends before this function does.
    desktop.application().whenNextModalRuns([&] {
        whileShown();
        desktop.inputEvents().tapKey(platform::KeyCode::escape);
    });
    (void)MarletDialog::runModal(dialog);
}

// Everything shares one test because the last check needs the windows of all the rows together.
// The rows use EXPECT or leave just their own lambda on a failed ASSERT, so one broken surface
// does not hide the results of the others.
TEST_F(InterfaceLanguageFollowTest, EveryWindowDialogAndNoticeReadsInTheLanguagePickedWhileItIsOpen) {
    const fs::path meeting = MeetingStore::rootPath() / "2025-03-04 10-15 Zoom";
    fs::create_directories(meeting);
    // The time is 07:15 UTC on 4 March 2025, which is the 10-15 of the folder's name at three
    // hours ahead of UTC. The length of 2712 seconds is 45 minutes and 12 seconds.
    auto meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1741072500), "Zoom");
    meta.seconds = 2712;
    // Written before the first row, so the rows that show meetings, such as the panel after a
    // recording, have a real one on disk to describe.
    MeetingStore::writeMeta(meta, MeetingStore::Folder{meeting});
    RecognitionStorage::Item model;
    model.title = "Whisper turbo";
    model.bytes = 2048;
    model.canRedownload = true;

    // Each row leaves the screen as it found it, closing or hiding the window it opened. Texts of
    // the app are given as table entries or as functions that write them, never as finished
    // strings, since a finished string could not change its language. The person's own data, such
    // as a name or a dictation, is plain text.
    const Surface surfaces[] = {
        {"the quit question",
         [this](auto&, const auto& whileShown) {
             modal(AppQuit::confirmationDialog(true), whileShown, desktop);
         },
         {"Больше не спрашивать"},
         true},
        {"the cloud consent question",
         [this](auto&, const auto& whileShown) {
             modal(CloudConsent::question(CloudRecipient::openAIChatGPT), whileShown, desktop);
         },
         {"Не отправлять"},
         true},
        {"the meeting consent question",
         [this](auto&, const auto& whileShown) { modal(MeetingConsent::question(), whileShown, desktop); },
         {"Записывать разговор?"},
         true},
        {"the learning notice",
         [this](auto&, const auto& whileShown) {
             // This notice runs its own modal inside presentLearnDialog() and hands out no
             // specification, so the steps of modal() are repeated here around that call.
             desktop.application().whenNextModalRuns([&] {
                 whileShown();
                 desktop.inputEvents().tapKey(platform::KeyCode::escape);
             });
             DictationLearningController::shared().presentLearnDialog();
         },
         {"Пока нечего исправлять"},
         true},
        {"the model deletion question",
         [&](auto&, const auto& whileShown) {
             modal(ModelManagerRows::deleteDialog(model), whileShown, desktop);
         },
         {"Удалить модель?"},
         true},
        {"the keep-awake question",
         [this](auto&, const auto& whileShown) { modal(StayAwake::orphanDialog(), whileShown, desktop); },
         {"Вернуть сон"},
         true},
        {"the cloud consent question for Marlet's own service",
         [this](auto&, const auto& whileShown) {
             // With no required texts the row still checks both languages and the fit; what it
             // gives up is proof that a particular text is on screen.
             modal(CloudConsent::marletQuestion(), whileShown, desktop);
         },
         {},
         true},
        {"the meeting consent's notice of states",
         [this](auto&, const auto& whileShown) {
             modal(MeetingConsent::statesNotice(), whileShown, desktop);
         },
         {},
         true},
        {"the meeting consent's notice of a copied text",
         [this](auto&, const auto& whileShown) {
             modal(MeetingConsent::copiedNotice(), whileShown, desktop);
         },
         {},
         true},
        {"the meeting deletion question",
         [this](auto&, const auto& whileShown) {
             modal(MeetingsState::deleteQuestion("Zoom"), whileShown, desktop);
         },
         {},
         true},
        {"the meeting notes offer",
         [this](auto&, const auto& whileShown) {
             modal(MeetingNotesOffer::askDialog(3), whileShown, desktop);
         },
         {},
         true},
        {"the meeting notes preview",
         [this](auto&, const auto& whileShown) {
             modal(MeetingNotesOffer::previewDialog(), whileShown, desktop);
         },
         {},
         true},
        {"the learned words' deletion question",
         [this](auto&, const auto& whileShown) {
             modal(DictationLearningController::deleteAllSpecification(), whileShown, desktop);
         },
         {},
         true},
        {"the account dialog",
         [this](auto&, const auto& whileShown) {
             // The address is the person's data and stays the same in both languages. Its Latin
             // letters do not count as leftover English, since only the complete words of a table
             // entry do.
             modal(PrefsWindow::accountDialog("anna@example.com"), whileShown, desktop);
         },
         {},
         true},
        {"the sign-out question",
         [this](auto&, const auto& whileShown) {
             modal(PrefsWindow::signOutDialog("anna@example.com"), whileShown, desktop);
         },
         {},
         true},
        {"the account deletion question",
         [this](auto&, const auto& whileShown) {
             modal(PrefsWindow::deleteAccountDialog("anna@example.com"), whileShown, desktop);
         },
         {},
         true},
        {"the statistics deletion question",
         [this](auto&, const auto& whileShown) {
             modal(PrefsWindow::statsDeleteDialog(), whileShown, desktop);
         },
         {},
         true},
        {"the layout exception card",
         [](auto&, const auto& whileShown) {
             LayoutExceptionCardController::shared().show("teh",
                                                          LayoutExceptionCardController::Change::added);
             whileShown();
             LayoutExceptionCardController::shared().hide();
         },
         {},
         true},
        {"the update window",
         [](auto&, const auto& whileShown) {
             // The windows belong to this local object, so the reading and the closing both happen
             // before it goes out of scope.
             UpdateWindows windows;
             windows.show(UpdateWindowState::Found{"1.3", "1.2", {}, false}, true, {});
             whileShown();
             windows.close();
         },
         {},
         true},
        {"the model question in the corner: go back to Parakeet",
         [](auto&, const auto& whileShown) {
             DictationModelChoicePanel::shared().showPlate(
                 V4Text("Go back to Parakeet?"), DictationModelCopy::returnLines(), V4Text("Go back"),
                 V4Text("Stay on Whisper"), nullptr, {}, {});
             whileShown();
             DictationModelChoicePanel::shared().dismiss();
         },
         {"Вернуться на Parakeet?"},
         true},
        {"the model question in the corner: dictation in a language",
         [](auto&, const auto& whileShown) {
             // The language's code has to end up as a word inside a sentence: "tr" must read as
             // "Диктовка на турецком" in Russian, and the English reading must have no Cyrillic
             // left. That covers the name of the language as well as the sentence around it.
             DictationModelChoicePanel::shared().showPlate(
                 DictationModelCopy::title("tr"), DictationModelCopy::switchLines("tr"), V4Text("OK"),
                 V4Text("Keep as it was"), nullptr, {}, {});
             whileShown();
             DictationModelChoicePanel::shared().dismiss();
         },
         {"Диктовка на турецком"},
         true},
        {"the model download offer",
         [](auto&, const auto& whileShown) {
             MeetingModelWindow::shared().offerForDictation("tr", DictationModelCopy::offerText("tr"),
                                                            nullptr, {});
             whileShown();
             // Taken off the screen without being closed. That is enough for the rows after it,
             // since the readings skip windows that are not visible.
             MeetingModelWindow::shared().window()->window().orderOut();
         },
         {"Диктовка на турецком"},
         true},
        {"the panel after a recording",
         [&](auto&, const auto& whileShown) {
             MeetingChoicePanel::shared().show(MeetingStore::Folder{meeting});
             whileShown();
             MeetingChoicePanel::shared().hide();
         },
         {"Запись готова"},
         true},
        {"the cloud result window's error",
         [](auto&, const auto& whileShown) {
             // The message is given by its key together with its Russian words. The key is what
             // allows an open window to find the English words when the language changes.
             CloudResultWindow::shared().showError(
                 TableText{"quickReply.targetClosed",
                           "Приложение, куда отвечали, закрыто. Ответ в буфере — вставьте его вручную."},
                 false, true);
             whileShown();
             CloudResultWindow::shared().close();
         },
         {"Marlet — не получилось", "Облако не выполнило просьбу"}},
        {"the cloud result window's reply",
         [](auto&, const auto& whileShown) {
             QuickReplyResult reply;
             // The reply is what the person would send, so it stays English in a Russian window.
             // It is not an entry of the tables and is not taken for a forgotten translation; the
             // buttons and titles around it are what has to change.
             reply.reply = "Good afternoon, Anna!";
             reply.warning = "";
             CloudResultWindow::shared().present(
                 QuickReplyPreviewController::screenReplyRequest(reply, 1, "Mail", 0, false, true, true));
             whileShown();
             CloudResultWindow::shared().close();
         },
         {"Вставить  ⌘↩"}},
        {"the activity card of a quick action that waits",
         [](auto&, const auto& whileShown) {
             QuickActionPanelController::shared().waitInCorner(
                 InterfaceText::written([] { return title(QuickActionID::improve); }), [] {});
             whileShown();
             ScreenReplyActivity::shared().cancel();
         },
         {}},
        {"the quick panel",
         [](auto&, const auto& whileShown) {
             QuickPanelController::shared().open();
             whileShown();
             QuickPanelController::shared().close("the row ends");
         },
         {}},
        {"the quick action bar's message",
         [](auto&, const auto& whileShown) {
             QuickActionSelection selection;
             selection.text = "hello world";
             selection.anchor = {400, 300};
             selection.selectionBounds = platform::Rect{{380, 290}, {80, 16}};
             QuickActionPanelController::shared().show(selection, {});
             QuickActionPanelController::shared().showMessage(
                 InterfaceText::written([] { return title(QuickActionID::improve); }),
                 TableText{"quickReply.targetClosed",
                           "Приложение, куда отвечали, закрыто. Ответ в буфере — вставьте его вручную."});
             whileShown();
             QuickActionPanelController::shared().hide();
         },
         {"Приложение, куда отвечали, закрыто. Ответ в буфере — вставьте его вручную."}},
        {"the clipboard history",
         [](auto&, const auto& whileShown) {
             ClipboardPopup::shared().show();
             // Without the popup on screen the reading would find no texts and fail with a message
             // about languages; this names the real cause.
             ASSERT_TRUE(ClipboardPopup::shared().isShown());
             whileShown();
             ClipboardPopup::shared().close();
         },
         {}},
        {"the status menu's notice of a log that is off",
         [this](auto&, const auto& whileShown) {
             // Describes a log folder that was refused because it is a symbolic link. The notice
             // is made from these facts, so its sentence can be written again in the other
             // language.
             platform::FileError failure;
             failure.path = home() / "Library/Logs/Marlet";
             failure.operation = "open";
             failure.refusal = platform::FileError::Refusal::notOwnFolder;
             failure.standing = platform::FileError::Standing::symbolicLink;
             LaunchNotice::noteLogOff(failure, [] { return false; });
             // The notice shows up as a row of the status menu, so the menu has to be built after
             // the failure is noted. No window opens here; shown() picks the text up through the
             // launch notice row.
             AppState::shared().buildStatusMenu(false);
             whileShown();
         },
         {}},
        {"the meetings window",
         [](auto&, const auto& whileShown) {
             MeetingsWindow::shared().show();
             ASSERT_NE(MeetingsWindow::shared().window(), nullptr);
             whileShown();
             MeetingsWindow::shared().window()->window().close();
         },
         {"Встречи"}},
        {"the feedback window",
         [](auto&, const auto& whileShown) {
             platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT",
                                                  "https://feedback.test/v1/feedback");
             FeedbackWindowController::shared().show();
             ASSERT_NE(FeedbackWindowController::shared().window(), nullptr);
             whileShown();
             FeedbackWindowController::shared().window()->close();
         },
         {}},
        {"the build details window",
         [](auto&, const auto& whileShown) {
             // The facts about the build are passed in directly, unlike in the build panel's row
             // at the end, which puts them into the app's bundle. Branch, commit and time are data
             // and read the same in both languages; the labels beside them have to change.
             BuildDetailsWindow::shared().show(
                 QuickPanelBuildDetails(platform::Json{{"CFBundleIdentifier", "com.marlet"},
                                                       {"MarletBuildChannel", "developer"},
                                                       {"MarletBuildBranch", "main"},
                                                       {"MarletBuildCommit", "abc1234"},
                                                       {"MarletBuildTime", "2026-12-17 19:00"}}));
             ASSERT_NE(BuildDetailsWindow::shared().panel(), nullptr);
             whileShown();
             BuildDetailsWindow::shared().panel()->window().close();
         },
         {}},
        {"the polish card's note",
         [](auto&, const auto& whileShown) {
             PolishCardController::shared().present(
                 InterfaceText(TableText{"polish.note.changed",
                                         "Текст изменился, пока его проверяли. Попробуйте ещё раз."}),
                 60);
             whileShown();
             PolishCardController::shared().hide();
         },
         {"Текст изменился, пока его проверяли. Попробуйте ещё раз."},
         true},
        {"the plain-text paste badge",
         [this](auto&, const auto& whileShown) {
             PlainTextPasteFeedback::shared().showSuccess();
             // Queued work runs first so that the badge is on screen, with its final size, when it
             // is read and measured.
             clock.runUntilIdle();
             whileShown();
             PlainTextPasteFeedback::shared().hide();
         },
         {"Вставлено без форматирования"},
         true},
        {"the settings window",
         [](auto&, const auto& whileShown) {
             PrefsWindow::shared().show(V4Page::general);
             whileShown();
             PrefsWindow::shared().host()->window().close();
         },
         {"Настройки"}},
        {"the settings window's undo toast",
         [](auto&, const auto& whileShown) {
             PrefsWindow::shared().show(V4Page::general);
             PrefsWindow::shared().state().undo->notice(
                 InterfaceText(TableText{"prefs.model.starting", "Запускаем модель…"}), 60);
             whileShown();
             // The toast belongs to the shared settings window and would outlast its closing.
             // Expired here, it cannot turn up in the rows that open the same window again.
             PrefsWindow::shared().state().undo->expire();
             PrefsWindow::shared().host()->window().close();
         },
         {"Запускаем модель…"}},
        {"the settings window's keep-awake failure",
         [](auto&, const auto& whileShown) {
             PrefsWindow::shared().show(V4Page::awake);
             // The failure holds the sentence and its numbers apart. With 15 and 20 the format
             // gives "Заряд 15% уже достиг выбранного порога 20%", each doubled percent sign
             // becoming one. The window itself adds the ending about sleep, so the required text
             // is longer than the entry, and both parts have to follow the language.
             PrefsWindow::shared().stayAwakeArmed(StayAwake::Failed{InterfaceText(
                 TableText{"stayAwake.failed.battery", "Заряд %1$d%% уже достиг выбранного порога %2$d%%"},
                 {15, 20})});
             whileShown();
             PrefsWindow::shared().host()->window().close();
         },
         {"Заряд 15% уже достиг выбранного порога 20% — сон я не трогала."}},
        {"the settings window's sign-in sheet",
         [](auto&, const auto& whileShown) {
             PrefsWindow::shared().show(V4Page::general);
             PrefsWindow::shared().v4State().setOverlay(V4Overlay::signin());
             whileShown();
             // The sheet is part of the shared window's state, so it is taken away before the
             // window closes. Otherwise the next row that opens settings would find it still
             // there.
             PrefsWindow::shared().v4State().setOverlay(std::nullopt);
             PrefsWindow::shared().host()->window().close();
         },
         {}},
        {"the settings window's stored models sheet and a line left by an action",
         [](auto&, const auto& whileShown) {
             PrefsWindow::shared().show(V4Page::dictation);
             // A line an action left before the language changes.
             PrefsWindow::shared().state().footer.set(TableText{"prefs.model.starting", "Запускаем модель…"});
             PrefsWindow::shared().v4State().setOverlay(V4Overlay::models());
             whileShown();
             PrefsWindow::shared().v4State().setOverlay(std::nullopt);
             PrefsWindow::shared().host()->window().close();
         },
         {"Запускаем модель…"}},
        {"the cloud result window's reply with hidden values",
         [](auto&, const auto& whileShown) {
             QuickReplyResult reply;
             // The reply holds two placeholders for hidden values. They are shown as "[скрыто]" in
             // Russian while the words around them stay as written, so the same reply has to be
             // drawn anew for English: a mark turned into Russian text once and for all would be
             // caught there as leftover Cyrillic.
             reply.reply = "The code is " + ContextHygiene::placeholder() + ", the card " +
                           ContextHygiene::placeholder() + ".";
             CloudResultWindow::shared().present(
                 QuickReplyPreviewController::screenReplyRequest(reply, 1, "Mail", 2, false, true, true));
             whileShown();
             CloudResultWindow::shared().close();
         },
         {"The code is [скрыто], the card [скрыто]."}},
        {"the tour's welcome",
         [](auto&, const auto& whileShown) { tourStep(OnboardingStep::welcome, whileShown); },
         {}},
        {"the tour's layout step",
         [](auto&, const auto& whileShown) { tourStep(OnboardingStep::layout, whileShown); },
         {}},
        {"the tour's permissions",
         [](auto&, const auto& whileShown) { tourStep(OnboardingStep::permissions, whileShown); },
         {"Универсальный доступ"}},
        {"the tour's last step",
         [](auto&, const auto& whileShown) { tourStep(OnboardingStep::ready, whileShown); },
         {}},
        {"the tour's download question",
         [this](auto&, const auto& whileShown) {
             // ask() runs its own modal, so the reading is arranged before the call. After the key
             // the modal is also stopped outright, so ask() returns whether or not the dialog
             // takes Escape as an answer.
             desktop.application().whenNextModalRuns([&] {
                 whileShown();
                 desktop.inputEvents().tapKey(platform::KeyCode::escape);
                 desktop.application().stopModal();
             });
             (void)OnboardingModelDownloadPrompt::ask();
         },
         {"Не сейчас"},
         true},
        {"the tour's prelude",
         [this](auto&, const auto& whileShown) {
             // On a small screen, which keeps the software GPU quick.
             useSoftwareGpu();
             // Kept so that the usual screens can be put back below; the windows of the rows that
             // follow are laid out on them.
             const std::vector<platform::Screen> screens = desktop.screens().screens();
             desktop.screens().setScreens({testing::smallMagicScreen()});
             auto magic = std::make_shared<MagicOnboarding>();
             EXPECT_TRUE(magic->start(
                 testing::smallMagicScreen(), std::nullopt, false, [] {}, true, MagicGuidance::immediate,
                 std::nullopt, [] {}, [](MagicCompletionReason) {}, [] {}));
             // The window does not appear at once, and at first there may be none at all, hence
             // the null check before it is asked whether it is visible. The clock moves in steps
             // of 0.1 seconds and stops as soon as the window shows, after ten steps or one second
             // at the latest.
             for (int frame = 0; frame < 10 && !(magic->window() && magic->window()->window().isVisible());
                  ++frame) {
                 clock.advance(0.1);
                 clock.runUntilIdle();
             }
             ASSERT_TRUE(magic->window() && magic->window()->window().isVisible());
             whileShown();
             magic->finish(MagicCompletionReason::skipped);
             desktop.screens().setScreens(screens);
         },
         {}},
        {"the return plate's offer",
         [this](auto&, const auto& whileShown) {
             const std::string dictation = "Перенеси встречу на четверг";
             // The dictation is cut into the part already typed and the part left over. The space
             // goes with the second part, so the two joined give the whole text again. The words
             // are Russian in both interfaces, so a plate that quoted them would fail the reading
             // in English.
             DictationRemainder::record(dictation, "Перенеси", " встречу на четверг", false, std::nullopt,
                                        {dictation});
             ReturnOfferPlate::shared().show(
                 dictation, [] { return true; }, [] { return false; });
             clock.runUntilIdle();
             whileShown();
             ReturnOfferPlate::shared().close(ReturnOfferPlate::Close::cross);
         },
         {}},
        {"the return plate's notice",
         [this](auto&, const auto& whileShown) {
             // showNotice() reports whether it showed anything, and a refusal ends the row here.
             ASSERT_TRUE(ReturnOfferPlate::shared().showNotice(DeliveryTargetGate::noFieldText()));
             clock.runUntilIdle();
             whileShown();
             // Nobody closes this notice; it goes away by its own time. The row moves the clock by
             // just that long and then checks that the window is gone, which tests the timer and
             // clears the screen for the next row.
             clock.advance(ReturnOfferPlate::noticeSeconds);
             clock.runUntilIdle();
             ASSERT_FALSE(ReturnOfferPlatePanel::shared().window()->window().isVisible());
         },
         {"Не напечатала: здесь нет поля для текста. Текст — в меню."}},
        {"the quick panel's dictations flyout",
         [this](auto&, const auto& whileShown) {
             // The flyout rows differ in the kind they open. They hand over the wait for queued
             // work as a function because quickFlyout() is not part of the fixture and cannot
             // reach its clock.
             quickFlyout(QuickPanelState::FlyoutKind::history, whileShown, [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the quick panel's cloud actions flyout",
         [this](auto&, const auto& whileShown) {
             quickFlyout(QuickPanelState::FlyoutKind::cloudActions, whileShown,
                         [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the quick panel's clipboard flyout",
         [this](auto&, const auto& whileShown) {
             quickFlyout(QuickPanelState::FlyoutKind::clips, whileShown, [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the quick panel's meetings flyout",
         [this](auto&, const auto& whileShown) {
             quickFlyout(QuickPanelState::FlyoutKind::meetings, whileShown, [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the quick panel's keep-awake flyout",
         [this](auto&, const auto& whileShown) {
             quickFlyout(QuickPanelState::FlyoutKind::keepAwake, whileShown,
                         [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the quick panel's quick settings flyout",
         [this](auto&, const auto& whileShown) {
             quickFlyout(QuickPanelState::FlyoutKind::quickSettings, whileShown,
                         [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the quick panel's power flyout",
         [this](auto&, const auto& whileShown) {
             quickFlyout(QuickPanelState::FlyoutKind::power, whileShown, [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the quick panel's feedback flyout",
         [this](auto&, const auto& whileShown) {
             quickFlyout(QuickPanelState::FlyoutKind::feedback, whileShown, [this] { clock.runUntilIdle(); });
         },
         {}},
        {"the build panel",
         [this](auto&, const auto& whileShown) {
             // The panel is given nothing by its caller, so the facts go into the app's bundle
             // before refresh() is called. The line of news is plain English text from the build
             // and not an entry of the tables, so it may stay as it is in a Russian window.
             bundle.setInfo(
                 platform::Json{{"CFBundleIdentifier", "com.marlet"},
                                {"MarletBuildChannel", "developer"},
                                {"MarletBuildBranch", "main"},
                                {"MarletBuildCommit", "abc1234"},
                                {"MarletBuildTime", "2026-12-17 19:00"},
                                {"MarletWhatsNew0", "The return plate reads in the language picked"}});
             BuildPanelController::shared().refresh();
             ASSERT_NE(BuildPanelController::shared().panel(), nullptr);
             whileShown();
             BuildPanelController::shared().hide();
         },
         {}},
    };
    for (const Surface& surface : surfaces) {
        surface.open(*this, [&] { followWhileShown(surface.name, surface.mustShow, surface.fitsItsWords); });
        // Closing can leave work queued. It is finished here so that it does not run in the middle
        // of the next surface's reading.
        clock.runUntilIdle();
    }
    // Has to come last: the set of windows met is complete only when all the rows have run.
    expectEveryWindowMet();
}

} // namespace
} // namespace marlet
