// The roads the home page's demo scenes show, played through the real app on the stand-in desktop:
// each scene is made as the home page makes it for an English interface and the desk's keys, and the
// texts of its last step, read from the drawn scene, are what the road must land. Where the app cannot
// land what a scene shows, the road names each difference beside it.
#include "ai/tests/AIPromptCatalogueFixture.hpp"
#include "ai/tests/SignedInGateway.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "input/DictationInputMode.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/MeetingNotes.hpp"
#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewBlueprint.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PolishUnderline.hpp"
#include "polish/tests/PolishLaunchTest.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"
#include "settings/scenes/V4HomeScenes.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/e2e/desk/LayoutDesk.hpp"
#include "tests/e2e/desk/MeetingDesk.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace marlet;
using marlet::testing::AppDesk;
using marlet::testing::DictationDesk;
using marlet::testing::LayoutDesk;
using marlet::testing::SignedInGateway;

namespace {

namespace ui = platform::ui;

// The texts of a feature's scene on its last step, settled, in drawing order.
std::vector<std::string> lastStepTexts(V4HomeFeature feature) {
    // Must come before the scene is made, because the texts searched for in this file are the
    // English ones.
    platform::Environment::current().set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
    const V4Palette p = V4Palette::current(ui::ColorScheme::light);
    // The kit carries the keys that the roads below press: right Command for dictation and right
    // Option for the spoken command. The first binding is dereferenced, so it must exist; the
    // second is handed over as an optional.
    const V4SceneKit kit{p,
                         tint(feature, p),
                         {*ShortcutBinding::modifierOnly(platform::KeyCode::rightCommand),
                          ShortcutBinding::modifierOnly(platform::KeyCode::rightOption), std::nullopt, false,
                          false}};
    const V4HomeScene scene = V4HomeScenes::make(feature, kit);
    // Steps count from zero, so the last of four is step 3. The time given is a full step's
    // length, which lets the step's movement finish before the texts are read.
    ui::ViewGraph graph(scene.draw({scene.count, scene.count - 1, sceneStepSeconds}));
    // The graph is laid out before its nodes are searched, at a fixed size so that each call reads
    // the same drawing.
    graph.layout({372.0, 600.0});
    std::vector<std::string> texts;
    for (const ui::Node* node :
         ui::findAll(*graph.root(), [](const ui::Node& n) { return n.blueprint().kind() == "text"; })) {
        texts.push_back(node->blueprint().textContent(*node));
    }
    return texts;
}

// The app with its clipboard history on.
class ClipboardDesk : public AppDesk {
public:
    // The setting is stored before the launch, so the history is on from the app's start.
    ClipboardDesk() {
        platform::Defaults::standard().set(ClipboardManager::enabledKey, true);
        launch();
    }
    // The person selects `text` in the editor and presses ⌘C; the history's next poll comes.
    void copyInEditor(const std::string& text) {
        // The text takes the place of whatever the field held, so selecting everything copies
        // exactly this text.
        editor()->modify([&] { editor()->focusedField()->setValue(text); });
        editor()->modify([&] { editor()->focusedField()->selectAll(); });
        tap(platform::KeyCode::c, platform::EventFlags::command);
        // The history learns of a copy by polling. Without this wait a second copy could replace
        // the first on the clipboard before it was seen, and the list would come out short.
        clock.advance(ClipboardManager::pollInterval);
    }
    // Lets the work caused by a key finish before the next one is pressed, which keeps a row of
    // taps in order.
    void tap(std::uint16_t key, std::uint64_t flags = 0) {
        desktop.inputEvents().tapKey(key, flags);
        clock.runUntilIdle();
    }
};

// The one text of the scene's window that starts with `start`.
std::string sceneText(V4HomeFeature feature, std::string_view start) {
    // Takes the first match in drawing order, so the start given has to be distinctive within its
    // scene. The scene is drawn again for each call.
    for (const std::string& text : lastStepTexts(feature)) {
        if (text.starts_with(start)) {
            return text;
        }
    }
    // The failure does not stop the test; the caller goes on with an empty text.
    ADD_FAILURE() << "the scene of " << rawValue(feature) << " draws no text starting with " << start;
    return {};
}

// `text` with each of `changes` (what the scene shows, what the app lands) made once.
std::string withChanges(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
    // The changes are made one after another on the text as it stands by then, each at its first
    // occurrence only. Their order matters where one change touches words that another one looks
    // for.
    for (const auto& [shown, landed] : changes) {
        const std::size_t at = text.find(shown);
        // A difference that no longer occurs in the scene is reported, so the list cannot keep
        // entries that the scene's wording has outgrown.
        if (at == std::string::npos) {
            ADD_FAILURE() << "no " << shown << " in " << text;
            continue;
        }
        text.replace(at, shown.size(), landed);
    }
    return text;
}

// The pointer on the middle of `node` of `host`'s window, clicked.
void clickOn(platform::Desktop& desktop, ui::HostingWindow& host, const ui::Node& node) {
    // A node's frame is given within its window: one at (10, 20) measuring 100 by 30 has its
    // middle at (60, 35), which the window then turns into a point on the screen.
    const platform::Rect f = node.frame();
    desktop.inputEvents().click(
        host.screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
}

TEST(DemoSceneRoadsTest, TheDictatedMessageLandsWholeWithTheKeyHeldOrPressedTwice) {
    DictationDesk desk;
    ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
    // The scene's own text is both what is spoken and what is expected, so a change to the scene's
    // wording changes the road with it.
    const std::string message = sceneText(V4HomeFeature::dictation, "Hi Ilka");
    // A long message: its tone speech plays for a while, and the worker hears it in real time.
    ASSERT_TRUE(desk.dictate(message, "rightcmd", {}, DictationDesk::completionLine, 60))
        << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), message) << desk.logTextSinceMark();

    // The second round expects the same text. With the first one left standing, a dictation that
    // landed nothing would pass.
    desk.clearEditor();
    DictationInputMode::store(platform::Defaults::standard(), DictationInputMode::toggle);
    // Moves the mark so that the log printed on a failure, and the wait for completion, concern
    // the second round.
    desk.markLog();
    // The first short press: the key goes down and comes up a tenth of a second later. In the
    // toggle mode recording goes on with the key up, and the message is spoken to its end that
    // way.
    desk.press(message);
    desk.clock.advance(0.1);
    desk.scenario.hold("rightcmd", false);
    ASSERT_TRUE(desk.speakToTheEnd(60)) << desk.logTextSinceMark();
    // The second press, whose release ends the dictation.
    desk.scenario.hold("rightcmd", true);
    ASSERT_TRUE(desk.release(DictationDesk::completionLine, 60)) << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), message) << desk.logTextSinceMark();
}

TEST(DemoSceneRoadsTest, TheResultWordTypedOnTheRussianLayoutBecomesTheSceneSentence) {
    // Words flip at their boundary, so the word as the Russian keys give it can be read first.
    LayoutDesk desk(false);
    // The switcher's models must be there first, as without them the word would simply stay as
    // typed.
    ASSERT_TRUE(desk.ready()) << "the switcher never loaded its models";
    const std::vector<std::string> texts = lastStepTexts(V4HomeFeature::layout);
    const std::string sentence = sceneText(V4HomeFeature::layout, "Hello");
    const std::string continuation = V4HomeCopy::howAreYou();
    // Asserted and not just expected, because the subtraction below is valid only when the
    // sentence really ends with this text.
    ASSERT_TRUE(sentence.ends_with(continuation)) << sentence;
    const std::string result = sentence.substr(0, sentence.size() - continuation.size());
    const std::optional<V4HomeLayoutExample> example = V4HomeLayoutExample::make(true);
    ASSERT_TRUE(example);
    // The home page's example and the scene have to speak of the same word; the check on the typed
    // letters below uses the example's other half.
    EXPECT_EQ(example->meant, result);
    // Checked by itself because the search returns the end of the list for a missing chip, which
    // the comparison of places would not tell clearly.
    EXPECT_NE(std::ranges::find(texts, "RU"), texts.end());
    EXPECT_LT(std::ranges::find(texts, "RU"), std::ranges::find(texts, "EN")) << "the chips read RU, then EN";

    // The desk presses the keys for the Latin word while the Russian source is selected, so
    // Cyrillic letters appear. They are read now, before the word's boundary, since the boundary
    // makes them flip.
    desk.selectSource(platform::InputSources::russianID);
    desk.type(result);
    EXPECT_EQ(desk.editorText(), example->typed) << "the scene's typed word is what the keys give";
    // The rest of the sentence supplies the boundary. The word typed before it is corrected and
    // the words after it must come out Latin too, so the whole sentence is compared.
    desk.type(continuation);
    desk.clock.advance(1.0);
    EXPECT_EQ(desk.editorText(), sentence) << desk.logTextSinceMark();
    // The input source has to follow the correction, or the next word would be typed wrong again.
    EXPECT_EQ(desk.source(), platform::InputSources::usID);
}

TEST(DemoSceneRoadsTest, ThreeCopiesAreListedAsTheSceneSlotsAndTheOldestIsPastedFromThePopup) {
    ClipboardDesk desk;
    // The scene's slots, top to bottom: what stands between the window's title and the ⌘ key.
    const std::vector<std::string> texts = lastStepTexts(V4HomeFeature::clipboard);
    const auto title = std::ranges::find(texts, "Clipboard history");
    const auto keys = std::ranges::find(texts, "⌘");
    // Both ends must be found before a range is made from them.
    ASSERT_TRUE(title != texts.end() && keys != texts.end());
    // Leaves out both the title and the key: with the title at 4 and the key at 8, the slots are
    // the texts 5, 6 and 7.
    const std::vector<std::string> slots(title + 1, keys);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_TRUE(slots[2].starts_with("GB29")) << "the IBAN is the bottom slot";

    // Copies from the bottom slot up, because the last text copied becomes the top of the history.
    // Copying top to bottom would give the list in reverse.
    for (auto copied = slots.rbegin(); copied != slots.rend(); ++copied) {
        desk.copyInEditor(*copied);
    }
    std::vector<std::string> history;
    for (const ClipboardItem& item : ClipboardManager::shared().items()) {
        history.push_back(item.text);
    }
    EXPECT_EQ(history, slots) << "newest first, as the slots top to bottom";

    // The field still holds the last text copied. It is emptied so that only the paste can be in
    // it.
    desk.clearEditor();
    desk.markLog();
    desk.tap(platform::KeyCode::v, platform::EventFlags::control | platform::EventFlags::option);
    // Three presses must end on the bottom row, since the oldest copy is what the paste is checked
    // against.
    for (int row = 0; row < 3; ++row) {
        desk.tap(platform::KeyCode::downArrow);
    }
    desk.tap(platform::KeyCode::returnKey);
    desk.clock.advance(1.0); // the paste under the clipboard's lease
    EXPECT_EQ(desk.editorText(), slots[2]) << desk.logTextSinceMark();
}

TEST(DemoSceneRoadsTest, TheSpokenCommandOnTeodorsMessageLandsTheReplyInTheField) {
    DictationDesk desk;
    ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
    // The gateway keeps its files in the desk's home and signs in on the desk's clock, so the
    // session belongs to this test alone.
    SignedInGateway cloud{desk.home() / "gateway"};
    cloud.signIn(desk.clock);
    const std::vector<std::string> texts = lastStepTexts(V4HomeFeature::commands);
    const std::string sender = "Teodor Lune";
    ASSERT_NE(std::ranges::find(texts, sender), texts.end());
    const std::string message = sceneText(V4HomeFeature::commands, "We can do");
    const std::string command = sceneText(V4HomeFeature::commands, "Reply:");
    const std::string reply = sceneText(V4HomeFeature::commands, "Hi Teodor");

    // The mail application in front: the sender's message with the headers and signature a mail
    // window shows around it (the app answers only a window with some text), above an empty reply field.
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.apple.mail";
    profile.localizedName = "Mail";
    // The desk's own editor is still there. The reply is therefore read from this application's
    // field and not through the desk's editor text.
    auto mail = desk.desktop.workspace().launch(std::move(profile));
    auto window = mail->addWindow(sender, platform::Rect{{0, 0}, {900, 600}});
    mail->modify([&] {
        auto letter = platform::AXNode::make("AXStaticText");
        // The letter is put together around the scene's message, so the context check at the end
        // can look for that message word for word.
        letter->set("AXValue", platform::AXValue(
                                   "From: " + sender +
                                   " <teodor@northwind.example>\nTo: Ilka\nSubject: Seats and pricing\n\n" +
                                   message + "\n\n" + sender + "\nHead of Sales, Northwind"));
        letter->setFrame(platform::Rect{{40, 60}, {820, 120}});
        window->addChild(letter);
    });
    auto field = mail->addField(platform::TextField::Options{}, window);
    // The focus tells the app which field the reply belongs to. The field is empty, so anything
    // read from it later was put there by the app.
    mail->focus(field);
    desk.clock.runUntilIdle();
    // Queued before the command is spoken, since the request goes out as soon as the words are
    // recognized. The streamed piece and the finished answer carry the same reply.
    cloud.answerWithStream({reply}, {{"action_title", "Reply"},
                                     {"reply", reply},
                                     {"output_language", "en"},
                                     {"needs_confirmation", false},
                                     {"warning", ""}});
    desk.markLog();
    // Right Option is the command key in the scene's kit. With right Command the words would be
    // dictated as they are.
    ASSERT_TRUE(desk.dictate(command, "rightoption")) << desk.logTextSinceMark();
    // The value is copied out inside modify, the way the field is changed as well.
    const auto fieldText = [&] {
        std::string value;
        mail->modify([&] { value = field->value(); });
        return value;
    };
    // Waits for the whole reply, so a partly written one does not end the wait.
    ASSERT_TRUE(desk.pace([&] { return fieldText() == reply; })) << fieldText() << "\n"
                                                                 << desk.logTextSinceMark();
    const auto journal = cloud.gateway.journal();
    // One command makes one request; a second entry would mean that it was sent twice.
    ASSERT_EQ(journal.size(), 1u);
    // The journal keeps the body as text, so it is parsed a second time to reach its fields.
    const auto body = nlohmann::json::parse(journal[0]["body"].get<std::string>());
    EXPECT_EQ(body["intent"], command) << "the whole command, as it was spoken";
    EXPECT_NE(body["context"]["text"].get<std::string>().find(message), std::string::npos) << body.dump();
}

TEST(DemoSceneRoadsTest, TheLongNoteSelectedAndShortenedFromTheBarBecomesTheShortNote) {
    DictationDesk desk;
    ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
    SignedInGateway cloud{desk.home() / "gateway"};
    cloud.signIn(desk.clock);
    const std::string longNote = sceneText(V4HomeFeature::selection, "I just wanted");
    const std::string shortNote = sceneText(V4HomeFeature::selection, "Have you had");
    const auto field = desk.editor()->focusedField();
    // The note is put in without being selected. The selection is made later with a key, as a
    // person would make it, and that is what the bar has to notice.
    desk.editor()->modify([&] { field->setValue(longNote); });
    desk.clock.runUntilIdle();
    // The answer is ready before the bar is used, and its finished text equals the single streamed
    // piece.
    cloud.answerWithStream(
        {shortNote},
        {{"text", shortNote}, {"output_language", "en"}, {"needs_confirmation", false}, {"warning", ""}});

    auto& bar = QuickActionPanelController::shared();
    desk.markLog();
    desk.desktop.inputEvents().tapKey(platform::KeyCode::a, platform::EventFlags::command);
    desk.clock.advance(0.13);
    // The bar first appears collapsed to a small bead and opens only when the pointer is on it.
    ASSERT_TRUE(desk.pace([&] { return bar.state() == QuickActionPanelController::State::collapsed; }))
        << desk.logTextSinceMark();
    // The selection is optional, so it is asserted before its text is read. It must be the whole
    // note, because that is what the action will replace.
    ASSERT_TRUE(bar.selection());
    EXPECT_EQ(bar.selection()->text, longNote);
    const platform::Rect bead = bar.window()->frame();
    // Window frames are measured from the bottom of the screen and the pointer from the top, hence
    // the flip of the bead's middle.
    desk.desktop.inputEvents().moveMouse(desk.desktop.screens().flipped(
        {bead.minX() + bead.size.width / 2, bead.minY() + bead.size.height / 2}));
    desk.clock.runUntilIdle();
    ASSERT_EQ(bar.state(), QuickActionPanelController::State::actions);
    EXPECT_EQ(bar.actions(), (std::vector<QuickActionID>{QuickActionID::improve, QuickActionID::translate}))
        << "the scene's first two chips";
    // The bar keeps the shorter action under its more button until it is used often.
    bool shortened = false;
    // Has to be registered before the click below, because it acts on the next menu to open. It
    // holds a reference to the local flag, which lives until the test ends.
    desk.desktop.menus().whenNextMenuOpens(
        [&](platform::OpenMenu& menu) { shortened = menu.click(rawValue(QuickActionID::shorter)); });
    const ui::Node* more = bar.host()->find("quick-action-more");
    ASSERT_NE(more, nullptr) << bar.host()->dump();
    clickOn(desk.desktop, *bar.host(), *more);
    desk.clock.runUntilIdle();
    ASSERT_TRUE(shortened) << "the more menu offers the shorter action";

    auto& results = CloudResultWindow::shared();
    // On a failure the gateway's own error output is printed, as that is where a refused request
    // would show.
    ASSERT_TRUE(desk.pace([&] { return results.isShowingResult(); }))
        << cloud.gateway.program().standardError();
    ASSERT_TRUE(results.request());
    // The result is checked in its window before it is accepted, which separates a wrong answer
    // from one that was inserted wrongly.
    EXPECT_EQ(results.request()->text, shortNote);
    // Accepts the result. The selected note has to be replaced and not added to, so the whole
    // field is compared with the short note.
    ASSERT_TRUE(desk.scenario.press("cmd+return"));
    ASSERT_TRUE(desk.pace([&] { return desk.editorText() == shortNote; })) << desk.editorText() << "\n"
                                                                           << desk.logTextSinceMark();
}

#ifdef FIXUP_DAEMON_PATH
class DemoScenePolishRoadTest : public marlet::testing::PolishLaunchTest {};

TEST_F(DemoScenePolishRoadTest, ThePolishKeyOnTheDraftLandsWhatTheAppCorrectsInLatinWords) {
    // The stand-in model's corrections, token by token; it cannot tell the one "the" that starts a
    // sentence from the others, which the app lowers again.
    const std::vector<std::pair<std::string, std::vector<std::string>>> corrections{
        {"hi", {"Hi"}},
        {" ivo", {" Ivo"}},
        {" sory", {" sorry"}},
        {" reply", {" reply", ","}},
        {" i", {" I"}},
        {" travling", {" traveling"}},
        {" the", {" The"}},
        {" good", {" good", ","}},
        {" questons", {" questions"}},
        {" paymnet", {" payment"}},
        {" terms", {" terms", "."}},
    };
    // The vocabulary takes both the words of the draft and their corrections: the model has to
    // read the first and write the second.
    std::vector<std::string> words;
    nlohmann::json table = nlohmann::json::object();
    // Most keys begin with a space because that space belongs to the token; "hi" has none as it
    // opens the text. An entry may give several tokens, so " reply" becomes " reply" followed by
    // ",".
    for (const auto& [from, to] : corrections) {
        words.push_back(from);
        nlohmann::json spelt = nlohmann::json::array();
        for (const std::string& token : to) {
            words.push_back(token);
            spelt.push_back(marlet::testing::TokenizerFixture::spell(token));
        }
        // Both sides of the table are in the tokenizer's own spelling, not in plain text.
        table[marlet::testing::TokenizerFixture::spell(from)] = spelt;
    }
    // An assertion that fails inside the launch leaves only that function. The wrapper makes it
    // end this test too.
    ASSERT_NO_FATAL_FAILURE(launchWithDaemon(words, table));
    // The road is about Latin words, so the Latin layout is selected before the draft.
    desktop.inputSources().select(platform::InputSources::usID);
    const std::string draft = sceneText(V4HomeFeature::polish, "hi ivo");
    const std::string corrected = sceneText(V4HomeFeature::polish, "Hi Ivo");
    select(draft);
    markLog();

    tapPolishKey();
    clock.advance(0.3);
    // Waits for any change from the draft and compares the exact text afterwards, so a wrong
    // correction is shown in full and not as a timeout.
    ASSERT_TRUE(marlet::testing::runMainUntil([&] { return fieldValue() != draft; }))
        << ::testing::PrintToString(polishLines());
    // What the app cannot close: it never changes the spelling of a word in Latin letters, keeps the
    // person's lower case in the middle of a sentence and adds no sentence end the person did not type.
    const std::string landed = withChanges(corrected, {{"Hi Ivo", "Hi ivo"},
                                                       {"sorry", "sory"},
                                                       {", I was", ", i was"},
                                                       {"traveling", "travling"},
                                                       {"but I have", "but i have"},
                                                       {"questions", "questons"},
                                                       {"payment", "paymnet"},
                                                       {"terms.", "terms"}});
    // The commas and the capitals that start a sentence are what remains of the polish: "hi ivo"
    // lands as "Hi ivo".
    EXPECT_EQ(fieldValue(), landed) << ::testing::PrintToString(polishLines());
    EXPECT_TRUE(PolishUnderline::marks().empty()) << "no word changed, so none is underlined";
    // The marks are shared by the whole process, so none may be left for the next test.
    PolishUnderline::clear();
}
#endif

TEST(DemoSceneRoadsTest, TheMeetingStartedFromThePanelHoldsItsThreeLinesAndItsNotesTheTwoActionItems) {
    marlet::testing::MeetingDesk desk;
    auto& run = desk.run();
    // The meeting's lines and its two tasks are all taken from the scene. The lines are played as
    // sound, the tasks come back in the gateway's answer.
    const std::string mira = sceneText(V4HomeFeature::meetings, "Let");
    const std::string mine = sceneText(V4HomeFeature::meetings, "Then QA");
    const std::string oren = sceneText(V4HomeFeature::meetings, "I’ll update");
    const std::string firstItem = sceneText(V4HomeFeature::meetings, "Send the build");
    const std::string secondItem = sceneText(V4HomeFeature::meetings, "Update the release");

    // The status item's panel, open under the pointer, starts the recording.
    auto& quickPanel = QuickPanelController::shared();
    // The pointer is put on the status item: 1215 is the middle of an item that starts at 1200 and
    // is 30 wide, and 960 lies between its edges at 950 and 974.
    run.desktop.inputEvents().moveMouse(run.desktop.screens().flipped({1215, 960}));
    quickPanel.statusItemClick(*run.desktop.screens().mainScreen(), {{1200, 950}, {30, 24}});
    desk.pass(0.5);
    ASSERT_TRUE(quickPanel.panelWindow());
    ui::HostingWindow& panel = *quickPanel.panelWindow();
    const ui::Node* start = panel.find("quick-panel-strip-record");
    ASSERT_NE(start, nullptr) << panel.dump();
    // The click is handed over as an action, so the desk can start the recording through it and
    // report whether it began.
    ASSERT_TRUE(desk.record("record", [&] { clickOn(run.desktop, panel, *start); }));

    // An assertion that fails in here leaves only the lambda; the test itself goes on and the
    // missing line shows in the transcript. The voice number tells the two far speakers apart.
    const auto hear = [&](const std::string& said, int voice) {
        ASSERT_TRUE(
            run.scenario.run("output play tone \"" + said + "\" voice " + std::to_string(voice)).ok());
    };
    hear(mira, 1);
    // Each line gets eight seconds to itself before the next one starts, so their order in the
    // transcript is the order in which they were played.
    desk.pass(8);
    // This line goes through the microphone and not the output, which is why it has to stand under
    // the person's own name.
    ASSERT_TRUE(run.scenario.run("mic play tone \"" + mine + "\" 48000 stereo").ok());
    desk.pass(8);
    hear(oren, 2);
    desk.pass(8);
    const auto folder = desk.stop();
    ASSERT_TRUE(folder);
    // The transcript is written some time after the stop, so its file is waited for before it is
    // read.
    ASSERT_TRUE(desk.settle([&] { return folder->hasTranscript(); })) << "no transcript after the stop";
    // A file that cannot be read gives an empty text, and the search for the first line then stops
    // the test.
    const std::string transcript = platform::Files::read(folder->transcriptURL(), 1 << 20).value_or("");
    // The far side is one channel: its voices are told apart after the recording, and named only by
    // the person, so Mira's and Oren's lines stand under the far side's name.
    const std::string me = Localization::string("meeting.speaker.me", "Я");
    const std::string them = Localization::string("meeting.speaker.them", "Собеседник");
    std::size_t at = 0;
    for (const auto& [speaker, line] : {std::pair{them, mira}, {me, mine}, {them, oren}}) {
        // The search text includes the end of the bold speaker name, so the words must follow
        // directly on the right name. Each search starts where the last line was found, which
        // checks the order too.
        const std::size_t found = transcript.find(" " + speaker + ":** " + line, at);
        ASSERT_NE(found, std::string::npos) << speaker << ": " << line << " in order, in\n" << transcript;
        at = found;
    }

    // The sign-in comes only after the recording, so the one journal entry expected at the end is
    // the request for the notes.
    SignedInGateway cloud{desk.home() / "gateway"};
    cloud.signIn(run.clock);
    // The prompts and the permission to use the cloud must both be in place before the notes
    // button is clicked.
    run.bundle.writeResource("prompt_text.json", marlet::testing::promptCatalogueJson().dump());
    (void)platform::Defaults::standard().set(MeetingNotes::cloudSettingKey, true);
    // Two open tasks in markdown. The names in brackets are part of the answer and are not
    // compared below.
    const std::string notes =
        "## Action items\n- [ ] " + firstItem + " (You)\n- [ ] " + secondItem + " (Oren)\n";
    cloud.answerWithStream({"notes"}, {{"markdown", notes}, {"title", "Launch sync"}});
    auto choice = MeetingChoicePanel::shared().window();
    ASSERT_TRUE(choice) << "the choice panel came after the stop";
    const ui::Node* notesButton = choice->find("meeting-choice-notes");
    ASSERT_NE(notesButton, nullptr) << choice->dump();
    clickOn(run.desktop, *choice, *notesButton);
    const auto notesFile = folder->url / MeetingNotes::fileName(MeetingNotes::Kind::notes);
    // The notes are written only after the answer has come back, so the file's appearance marks
    // the end of the road.
    ASSERT_TRUE(desk.settle([&] { return std::filesystem::exists(notesFile); }))
        << cloud.gateway.program().standardError();
    const std::string written = platform::Files::read(notesFile, 1 << 20).value_or("");
    EXPECT_NE(written.find(firstItem), std::string::npos) << written;
    EXPECT_NE(written.find(secondItem), std::string::npos) << written;
    // Exactly one request is allowed, as the notes are asked for with one click.
    const auto journal = cloud.gateway.journal();
    ASSERT_EQ(journal.size(), 1u);
    // The body is a text inside the journal entry, so its quotes are escaped in the dump. The
    // phrase looked for has none and can be searched for directly.
    EXPECT_NE(journal[0].dump().find("Then QA needs the build"), std::string::npos)
        << "the transcript was sent";
}

} // namespace
