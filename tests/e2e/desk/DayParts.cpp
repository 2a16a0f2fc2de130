#include "tests/e2e/desk/DayParts.hpp"

#include "account/MarletSupabaseKeychainStore.hpp"
#include "ai/tests/AIPromptCatalogueFixture.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "common/AppLanguage.hpp"
#include "common/StatsPlural.hpp"
#include "common/TimeOfDay.hpp"
#include "common/V4Text.hpp"
#include "dictation/DictationHistory.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/views/MeetingMarkdown.hpp"
#include "meetings/views/MeetingTranscript.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewBlueprint.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "polish/PolishSetting.hpp"
#include "quick/CloudResultPanel.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickPanelController.hpp"
#include "settings/V4Page.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/StatusMenuActions.hpp"
#include "stats/MonthlyStats.hpp"
#include "tests/e2e/desk/DayRecording.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tests/e2e/desk/DialogAnswer.hpp"
#include "tests/e2e/desk/FeedbackSteps.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace marlet::testing {
namespace {

using DayParts::joined;
using DayParts::Recording;
using platform::ui::ColorScheme;

// Long enough for a correction's source to be asked for and arrive, and for its audit to read the
// field back.
constexpr double correctionSettles = 0.5;
// Right Shift, the polish key, and how long its tap waits for a second one.
constexpr std::uint16_t polishKey = 60;
constexpr double polishTapSettles = 0.3;

// Runs only the work that is ready once the key has gone through. A caller whose effect needs
// time, such as a correction or a paste, advances the clock itself.
void tap(DictationDesk& app, std::uint16_t key, std::uint64_t flags = 0) {
    app.desktop.inputEvents().tapKey(key, flags);
    app.clock.runUntilIdle();
}

// Clicks the middle of the node: a frame at 10, 20 that is 100 wide and 40 high is hit at 60, 40.
// The node must belong to `host`, because the point is turned into a screen point by that window.
void clickOn(DictationDesk& app, platform::ui::HostingWindow& host, const platform::ui::Node& node) {
    const platform::Rect f = node.frame();
    app.desktop.inputEvents().click(
        host.screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
    app.clock.runUntilIdle();
}

// The main loop and the manual clock in small steps until `done` holds, a stand-in's answer given the
// real time it takes.
bool until(DayDesk& desk, const std::function<bool()>& done, double clockSeconds = 30) {
    return desk.app().pace(done, clockSeconds);
}

// The person selects all of the editor's text and presses Command-C; the history's next poll comes.
void copyInEditor(DictationDesk& app, const std::string& text) {
    // The value is set before the selection, so the selection covers the new text and Command-C
    // copies all of it.
    app.editor()->modify([&] {
        app.editor()->focusedField()->setValue(text);
        app.editor()->focusedField()->selectAll();
    });
    // The poll after the copy matters when two copies follow each other: without it the second
    // would replace the first on the clipboard before the history had looked.
    tap(app, platform::KeyCode::c, platform::EventFlags::command);
    app.clock.advance(ClipboardManager::pollInterval);
}

// The key is pressed, spoken through and released in separate calls, because the point is to read
// the editor between them. `dictate`, used in other parts, does it all in one.
void dictateLive(DayDesk& desk, Recording& day) {
    auto& app = desk.app();
    const std::string said = "Привет world 2025";
    day.did("holds right Command and says \"" + said + "\" into the editor");
    app.press(said);
    // The first words come while the key is still held.
    const bool live = app.speakUntil([&] { return app.editorText().starts_with("Привет"); });
    // The text is told before it is checked, so a failure comes with what the editor held at that
    // moment.
    day.landed("editor while the key is held", app.editorText());
    day.check(live, "the dictation typed nothing while the key was held");
    // Releasing also waits for the dictation to finish, so the editor read next holds the final
    // text.
    day.check(app.release(), "the dictation never completed");
    day.landed("editor after the dictation", app.editorText());
}

// The editor's text after the person typed `keys` on the U.S. source into an empty editor and the
// correction had its time.
std::string typedOnTheUSSource(DayDesk& desk, Recording& day, std::string_view keys) {
    // Starts from an empty editor and a source chosen by the person. `selectSource` lets a second
    // pass, after which the choice no longer counts as the switcher's own. The keys given here end
    // in a space, so their last word is finished when the correction is awaited.
    auto& app = desk.app();
    app.clearEditor();
    desk.selectSource(platform::InputSources::usID);
    day.did("types the keys of \"" + std::string(keys) + "\" on the U.S. source");
    desk.typeKeys(keys);
    app.clock.advance(correctionSettles);
    return app.editorText();
}

// Tries the correction in two ways: on whole words, and on a word flipped halfway, taken back and
// then finished. The second shows whether the switcher respects the person's refusal for the rest
// of the word.
void correctLayout(DayDesk& desk, Recording& day) {
    auto& app = desk.app();
    // The typing happens while the argument is worked out, so its own "did" line comes into the
    // account before this result.
    day.landed("editor after the wrong-layout words", typedOnTheUSSource(desk, day, "ghbdtn vbh "));
    // A correction may change the keyboard source as well as the text, so the source is told
    // separately.
    day.landed("source after the wrong-layout words",
               app.desktop.inputSources().currentKeyboardSource().localizedName);

    // A while later, on a new text.
    app.clock.advance(5);
    // The correction before may have left another source selected, so both the text and the source
    // are put back before the next keys.
    app.clearEditor();
    desk.selectSource(platform::InputSources::usID);
    day.did("types \"ghb\", presses Command-Z on its flip and types on \"dtn \"");
    desk.typeKeys("ghb");
    day.landed("editor after the flip", app.editorText());
    // Each key action gets its settling time before the next. Pressing Command-Z too soon could
    // take back typing that the correction had not finished replacing.
    app.clock.advance(correctionSettles);
    day.check(app.scenario.press("cmd+z"), "no Command-Z");
    app.clock.advance(correctionSettles);
    // Finishes the same word after the undo; if the switcher flipped it again, the text told below
    // would show it.
    desk.typeKeys("dtn ");
    app.clock.advance(correctionSettles);
    day.landed("editor after the correction taken back", app.editorText());
}

// The texts of the views `host` shows under the one with this identifier, in drawing order.
std::string textsUnder(platform::ui::HostingWindow& host, std::string_view identifier) {
    // Layout comes first, so the search sees the views as they stand after the last change and not
    // an older tree.
    host.layoutIfNeeded();
    // An identifier that isn't in the window gives an empty string and no failure, so callers that
    // need the view check for it or for its text.
    platform::ui::Node* under = host.find(identifier);
    std::string shown;
    for (const platform::ui::Node* node :
         under ? platform::ui::findAll(
                     *under, [](const platform::ui::Node& n) { return n.blueprint().kind() == "text"; })
               : std::vector<platform::ui::Node*>{}) {
        // The bar is put in front of every text but the first: "Home" and "Account" become "Home |
        // Account".
        shown += (shown.empty() ? "" : " | ") + node->blueprint().textContent(*node);
    }
    return shown;
}

// What the polish card did, told from its log lines: a card kept back names the kinds of its edits
// that show in the text, when there are any.
std::string polishCardAccount(const std::vector<std::string>& lines) {
    // This must match the app's log wording letter for letter, up to the opening bracket. When the
    // wording changes, the line is told as it was logged instead of being lost.
    constexpr std::string_view silent = "polish/card: staying silent — visible in the text or a typo fix (";
    std::vector<std::string> told;
    for (const std::string& line : lines) {
        if (!line.starts_with(silent) || !line.ends_with(')')) {
            told.push_back(line);
            continue;
        }
        // Cuts the prefix and the closing bracket: a line ending in "fix (comma)" leaves "comma",
        // and one ending in "fix ()" leaves nothing. The length can't go below zero, since the
        // prefix ends in an opening bracket and the line in a closing one.
        const std::string kinds = line.substr(silent.size(), line.size() - silent.size() - 1);
        told.push_back("not shown: its fixes show in the text themselves or are typo fixes" +
                       (kinds.empty() ? std::string() : " (" + kinds + ")"));
    }
    return joined(told, " | ");
}

// Runs a correction through the corrector daemon and takes it back. The card setting is turned on
// first, so the log says what the card decided.
void polishSelection(DayDesk& desk, Recording& day) {
    auto& app = desk.app();
    // The person asked to be shown the corrector's edits.
    (void)platform::Defaults::standard().set(PolishSetting::cardEditsKey, true);
    // The words fit the token table `DayDesk::installCorrectorModel` writes: the greeting gets its
    // comma, "шол" becomes "шёл" and "течении" becomes "течение". Words the table doesn't know
    // would give the model nothing to correct, so change the two together.
    const std::string written = "привет как дела, я шол домой в течении часа";
    desk.selectSource(platform::InputSources::russianID);
    app.editor()->modify([&] {
        app.editor()->focusedField()->setValue(written);
        app.editor()->focusedField()->selectAll();
    });
    // The selection is allowed to reach the app before the key goes down, as the polish works on
    // what is selected.
    app.clock.runUntilIdle();
    day.did("selects \"" + written + "\" and taps right Shift, the polish key");
    app.desktop.inputEvents().pressKey(polishKey);
    app.desktop.inputEvents().releaseKey(polishKey);
    // The time for a possible second tap has to run out before this counts as a single one; only
    // then does waiting for the correction make sense.
    app.clock.advance(polishTapSettles);
    // Any change ends the wait, and the exact result is told on the next line. The check therefore
    // proves that something was corrected, not that it was corrected well.
    day.check(until(desk, [&] { return app.editorText() != written; }), "the polish changed nothing");
    day.landed("editor after the polish", app.editorText());
    day.landed("polish card", polishCardAccount(app.logSinceMarkStarting("polish/card: ")));
    // Leaves time for the correction's reading back of the field before the text is changed again
    // under it.
    app.clock.advance(correctionSettles);
    day.did("takes the polish back with Command-Z");
    tap(app, platform::KeyCode::z, platform::EventFlags::command);
    day.landed("editor after the polish taken back", app.editorText());
}

// Needs both copies in the history and an empty editor, so that what the editor holds at the end
// can only have come from the popup.
void pasteFromHistory(DayDesk& desk, Recording& day) {
    auto& app = desk.app();
    const std::string older = "Meeting room 4B at nine";
    const std::string newer = "See you there";
    day.did("copies \"" + older + "\", then \"" + newer +
            "\", and pastes the older one from the clipboard history");
    // The older text is copied first; the order of these two calls is what makes the older one
    // need the extra step down in the list.
    copyInEditor(app, older);
    copyInEditor(app, newer);
    app.clearEditor();
    tap(app, platform::KeyCode::v, platform::EventFlags::control | platform::EventFlags::option);
    auto& popup = ClipboardPopup::shared();
    // A popup that didn't open costs only the picture. The keys below are still pressed, and the
    // editor's text tells where they went.
    if (day.check(popup.isShown() && popup.panel(), "the clipboard history did not open")) {
        day.picture(*popup.panel(), "clipboard");
    }
    std::string history;
    // Items are listed in the manager's own order, so the account shows which place the pasted one
    // had.
    for (const ClipboardItem& item : ClipboardManager::shared().items()) {
        history += (history.empty() ? "" : " | ") + item.text;
    }
    day.landed("clipboard history", history);
    tap(app, platform::KeyCode::downArrow);
    tap(app, platform::KeyCode::downArrow);
    tap(app, platform::KeyCode::returnKey);
    app.clock.advance(1.0); // the paste under the clipboard's lease
    day.landed("editor after the paste from the history", app.editorText());
}

// Follows the quick action from the selection to the replaced draft. Each wait guards the next
// step, which needs the bar, its button or the result, so a failure returns at once. The letter
// must already be open in Mail.
void improveInMail(DayDesk& desk, Recording& day) {
    auto& app = desk.app();
    const std::string draft = "i think we can meet on friday, lets say at ten, if that work for you";
    const std::string improved = "I think we can meet on Friday, let's say at ten, if that works for you.";
    // The answer is laid ready before the bar is used, since the request goes out on the click.
    // The text is given twice: as the streamed piece and whole in the final fields.
    desk.cloud().answerWithStream(
        {improved},
        {{"text", improved}, {"output_language", "en"}, {"needs_confirmation", false}, {"warning", ""}});
    desk.mail()->modify([&] { desk.mailField()->setValue(draft); });
    app.clock.runUntilIdle();
    day.did("writes a draft in the reply field, selects it with Command-A and chooses Improve on the bar");
    auto& bar = QuickActionPanelController::shared();
    tap(app, platform::KeyCode::a, platform::EventFlags::command);
    app.clock.advance(0.13);
    // The bar first comes collapsed, and its window is read right after this, so the wait has to
    // hold before going on.
    if (!day.check(until(desk, [&] { return bar.state() == QuickActionPanelController::State::collapsed; }),
                   "the quick action bar did not come for the selection")) {
        return;
    }
    // Aims at the middle of the collapsed bar. The point comes from a window frame and must be
    // flipped into the coordinates of input events; `clickOn` gets a ready screen point from the
    // host and needs no such step.
    const platform::Rect bead = bar.window()->frame();
    app.desktop.inputEvents().moveMouse(app.desktop.screens().flipped(
        {bead.minX() + bead.size.width / 2, bead.minY() + bead.size.height / 2}));
    app.clock.runUntilIdle();
    // Improve is looked for only once the pointer is over the bar. A bar without a host and a bar
    // without the button end in the same failed check.
    const platform::ui::Node* improve = bar.host() ? bar.host()->find("quick-action-improve") : nullptr;
    if (!day.check(improve != nullptr, "the bar offered no Improve")) {
        return;
    }
    day.picture(*bar.host(), "quick-bar");
    clickOn(app, *bar.host(), *improve);
    auto& results = CloudResultWindow::shared();
    if (!day.check(until(desk, [&] { return results.isShowingResult(); }), "no result came back")) {
        return;
    }
    if (CloudResultPanel* panel = results.panel()) {
        app.clock.advance(0.5); // the panel's entrance
        day.picture(panel->host(), "result");
    }
    day.did("accepts the result with Command-Return");
    day.check(app.scenario.press("cmd+return"), "no Command-Return");
    // Waits for the exact improved text, because any looser test could pass on a draft that was
    // only partly replaced. The field is told below whether or not it matched.
    day.check(until(desk, [&] { return desk.mailFieldText() == improved; }),
              "the result did not replace the draft");
    day.landed("mail field after the quick action", desk.mailFieldText());
}

// Asks for a reply to a letter that is only on the screen. It needs the signed-in gateway, the
// open Mail window and the snapshot permission that `DayDesk::openMail` gives.
void replyToTheLetter(DayDesk& desk, Recording& day) {
    auto& app = desk.app();
    const std::string reply = "Friday at ten works for me. I will send the agenda tonight.";
    // The two streamed pieces join into exactly `reply`, the same text as in the final fields.
    // Keep them equal, as the field is compared with `reply` at the end.
    desk.cloud().answerWithStream({"Friday at ten works for me. ", "I will send the agenda tonight."},
                                  {{"action_title", "Ответ"},
                                   {"reply", reply},
                                   {"output_language", "en"},
                                   {"needs_confirmation", false},
                                   {"warning", ""}});
    // Clears what the quick action left, so the field at the end holds the reply alone and the old
    // text is no context for the command.
    desk.mail()->modify([&] { desk.mailField()->setValue(""); });
    app.clock.runUntilIdle();
    // The journal already holds earlier requests, so its length is kept and the reply is judged by
    // the growth: from 1 before, it must be 2 after.
    const std::size_t asked = desk.cloud().gateway.journal().size();
    const std::string command = "ответь на это письмо: да";
    day.did("holds right Option and says \"" + command + "\" over the letter");
    day.check(app.dictate(command, "rightoption"), "the spoken command never completed");
    // Read off a snapshot, the reply is shown to be read before it goes in.
    auto& results = CloudResultWindow::shared();
    if (!day.check(until(desk, [&] { return results.isShowingResult(); }), "the reply was not shown")) {
        return;
    }
    if (CloudResultPanel* panel = results.panel()) {
        app.clock.advance(0.5);
        day.picture(panel->host(), "reply");
    }
    day.did("reads the reply and pastes it with Command-Return");
    day.check(app.scenario.press("cmd+return"), "no Command-Return");
    day.check(until(desk, [&] { return desk.mailFieldText() == reply; }),
              "the reply did not land in the field");
    day.landed("mail field after the screen reply", desk.mailFieldText());
    // Taken from the log, this tells how the app came by the letter; the request's own body, read
    // below, tells what it sent.
    constexpr DemoStory::Kind screenContext[] = {DemoStory::Kind::screenContext};
    for (const std::string& sentence : DemoStory::tell(app.logSinceMark(), screenContext)) {
        day.landed("the letter's context", sentence);
    }
    const auto journal = desk.cloud().gateway.journal();
    // Exactly one more entry is required, which also makes sure the journal isn't empty when its
    // last entry is read.
    if (day.check(journal.size() == asked + 1, "the reply was not asked of the gateway once")) {
        // The body is kept in the journal as a string, so it is parsed a second time here. One
        // that doesn't parse is told as an empty context.
        const auto body = platform::parseJson(journal.back()["body"].get<std::string>());
        day.landed("context sent", body ? (*body)["context"]["text"].get<std::string>() : std::string());
    }
}

// The far side's voices speak through the call, in turn, each given its time.
void hear(DayDesk& desk, Recording& day, const std::vector<std::pair<int, std::string>>& turns) {
    // Each turn becomes a scenario command, such as `output play tone "i will update the notes"
    // voice 2`. The voice number is what gives the splitter two speakers to tell apart. A double
    // quotation mark in the text would end the phrase early, so leave them out.
    for (const auto& [voice, said] : turns) {
        day.check(
            desk.app().scenario.run("output play tone \"" + said + "\" voice " + std::to_string(voice)).ok(),
            "the call could not play " + said);
        // Eight seconds pass after each phrase, so the next voice does not start over it.
        desk.meeting().pass(8);
    }
}

// The texts `host` shows that end with one of `endings`, in drawing order.
std::string shownTexts(platform::ui::HostingWindow& host, const std::vector<std::string_view>& endings) {
    // Searches the whole window, unlike `textsUnder`, and keeps a text by its ending.
    host.layoutIfNeeded();
    std::string shown;
    for (const platform::ui::Node* node :
         platform::ui::findAll(*host.graph().root(),
                               [](const platform::ui::Node& n) { return n.blueprint().kind() == "text"; })) {
        const std::string text = node->blueprint().textContent(*node);
        // With the ending " words" a text "12 words" is kept and the title "Words" is not, as the
        // space and the lower case both count.
        if (std::ranges::any_of(endings, [&](std::string_view ending) { return text.ends_with(ending); })) {
            shown += (shown.empty() ? "" : " | ") + text;
        }
    }
    return shown;
}

// A meeting's transcript as its turns read, "Я: then qa needs the build | Собеседник: …".
// The transcript's turns, `separator` between them.
std::string turnsOf(const MeetingStore::Folder& folder, std::string_view separator = " | ") {
    // A transcript that can't be read becomes an empty text, has no turns and is told as "no
    // transcript", the same as one that is there but empty.
    const std::string text = platform::Files::read(folder.transcriptURL(), 1 << 20).value_or("");
    std::vector<std::string> turns;
    for (const auto& turn : MeetingTranscript::parse(MeetingTranscript::stripTitle(text)).turns) {
        turns.push_back(turn.speaker + ": " + turn.text);
    }
    return turns.empty() ? "no transcript" : joined(turns, separator);
}

// What the notes say under their header (its title, details and note), a line each, as the meetings
// window shows them: headings as their words, tasks with their check boxes, the other points marked.
std::string notesBody(std::string_view notes) {
    // Works in two passes: the title line is dropped from the raw text, then the rest is parsed
    // and each kind of block gets its own mark.
    std::string body;
    // Walks the lines without needing a newline at the end. In "# A\n- b", seven characters long,
    // the first line is dropped, the second runs from 4 to 7, and the start then becomes 8, which
    // ends the loop. Only "# " marks the title; "## " headings stay.
    for (std::size_t start = 0; start < notes.size();) {
        const std::size_t end = std::min(notes.find('\n', start), notes.size());
        // The title is the window's header, not a line of the notes.
        if (const std::string_view line = notes.substr(start, end - start); !line.starts_with("# ")) {
            body.append(line).append("\n");
        }
        start = end + 1;
    }
    std::vector<std::string> lines;
    for (const MeetingMarkdown::Block& block : MeetingMarkdown::parse(body)) {
        switch (block.kind) {
        case MeetingMarkdown::Block::Kind::heading:
        case MeetingMarkdown::Block::Kind::text:
            lines.push_back(block.text);
            break;
        case MeetingMarkdown::Block::Kind::bullet:
            // A bullet is tried as a task first, for a task is written as a bullet too and would
            // otherwise show its brackets as text.
            if (const auto task = MeetingMarkdown::task(block.text)) {
                lines.push_back((task->done ? "☑ " : "☐ ") + task->text);
            } else {
                lines.push_back("• " + block.text);
            }
            break;
        // Quotes and details are the header's lines, left out on purpose; naming them keeps the
        // switch complete for a kind added later.
        case MeetingMarkdown::Block::Kind::quote:
        case MeetingMarkdown::Block::Kind::meta:
            break;
        }
    }
    return joined(lines, " | ");
}

// A stored meeting as the person knows it: the call's application and day, "the zoom.us call of May 9".
std::string meetingName(const MeetingStore::Folder& folder) {
    // The details file may be missing or unreadable, and then the meeting still gets a name, so
    // `stores` can list it.
    const std::optional<MeetingStore::Meta> meta = MeetingStore::readMeta(folder);
    if (!meta) {
        return "a meeting";
    }
    return "the " + meta->app.value_or("unnamed") + " call of " +
           TimeOfDay::text(meta->started, TimeOfDay::Day::shortDate);
}

// The part a helper process of Marlet's plays, by its program's name.
std::string helperRole(std::string_view program) {
    // Matched by the program's whole file name. A helper that isn't listed still appears in the
    // account under the general name below, so a new process left running is not overlooked.
    constexpr std::pair<std::string_view, std::string_view> roles[] = {
        {"MarletNativeASRWorker", "speech recognition"},
        {"fixup-daemon", "text correction"},
        {"whisper-server", "speech recognition for meetings"},
        {"marlet-voice-splitter", "the meeting's voice splitter"},
    };
    for (const auto& [name, role] : roles) {
        if (program == name) {
            return std::string(role);
        }
    }
    return "a helper of its own";
}

// The app's defaults as its file holds them, but the launch's own bookkeeping of quick restarts,
// which is no setting of the person's.
platform::Json personsSettings(DayDesk& desk) {
    // A copy, so removing keys here leaves the file alone.
    platform::Json settings = desk.defaultsFile();
    // The loop steps forward in its body: erasing makes the current iterator invalid, and `erase`
    // returns the next one to go on from.
    for (auto key = settings.begin(); key != settings.end();) {
        key = key.key().starts_with("marlet.health.") ? settings.erase(key) : std::next(key);
    }
    return settings;
}

// The settings whose values differ between two readings, by name.
std::set<std::string> changedSettings(const platform::Json& before, const platform::Json& after) {
    std::set<std::string> changed;
    // Both readings are walked, since a setting may be in only one of them. From {a: 1} to {a: 1,
    // b: 2} the result is b, and from the second to the first it is b again.
    for (const auto* reading : {&before, &after}) {
        for (auto entry = reading->begin(); entry != reading->end(); ++entry) {
            // A missing key reads as null, so a key that is absent on one side and null on the
            // other counts as unchanged. A changed key is met twice, and the set keeps it once.
            if (before.value(entry.key(), platform::Json()) != after.value(entry.key(), platform::Json())) {
                changed.insert(entry.key());
            }
        }
    }
    return changed;
}

// What each of the person's stores holds, as text, in the order the day wrote them first. The
// settings are told by their count; their values are compared whole (`changedSettings`).
std::vector<std::pair<std::string, std::string>> stores(DayDesk& desk) {
    // The order and number of these entries must not depend on what the stores hold:
    // `quitAndRelaunch` pairs two readings by position.
    std::vector<std::pair<std::string, std::string>> held;
    held.emplace_back("history", joined(DictationHistory::items(), " | "));
    std::vector<std::string> clips;
    for (const ClipboardItem& item : ClipboardManager::shared().items()) {
        clips.push_back(item.text);
    }
    held.emplace_back("clipboard", joined(clips, " | "));
    std::vector<std::string> meetings;
    for (const auto& folder : MeetingSteps::meetings()) {
        // A meeting is an item of the list: its turns go within it.
        meetings.push_back(meetingName(folder) + ": " + turnsOf(folder, " / "));
    }
    held.emplace_back("meetings", joined(meetings, " | "));
    // The month comes from the desk's clock, not the machine's, so the figures belong to the day
    // being played.
    const MonthlyStatsMonth month = MonthlyStats::snapshot(platform::Clock::active().now()).record;
    // Writes 1 as "1 word" and 5 as "5 words"; both forms are passed in.
    const auto counted = [](std::int64_t count, std::string_view one, std::string_view other) {
        return std::to_string(count) + " " + StatsPlural::english(count, one, other);
    };
    // Meeting time is rounded to whole seconds, 41.6 to 42, so a smaller difference between two
    // readings doesn't show here.
    held.emplace_back("statistics",
                      counted(month.dictations, "dictation", "dictations") + ", " +
                          counted(month.dictatedWords, "word", "words") + ", " +
                          counted(month.layoutCorrections, "layout correction", "layout corrections") + ", " +
                          std::to_string(std::lround(month.meetingSeconds)) + " s of meetings");
    held.emplace_back(
        "settings", counted(static_cast<std::int64_t>(personsSettings(desk).size()), "setting", "settings"));
    return held;
}
// English picked on the General page: the settings window and the status menu speak it at once, and
// again after a relaunch.
void speakEnglish(DayDesk& desk, Recording& day) {
    // The menu is told first in the language the app has spoken so far, to be compared with the
    // two readings after the change. `desk.app()` is asked for anew each time, because the
    // relaunch below replaces the app.
    day.landed("status menu before the language", joined(desk.app().statusMenuTitles(), " | "));
    day.did("picks English for the app language on the General page");
    // The page is asked for only when the window opened; one failed check is enough to leave.
    if (!day.check(desk.openFromStatusMenu(), "the settings window did not open again") ||
        !day.check(desk.showPage(V4Page::general), "the rail has no General page")) {
        return;
    }
    day.check(desk.pick("prefs-app-language", "English"), "the General page offered no English");
    // Read from the defaults file, so it shows that the choice was written and would be there for
    // the next launch. An unset key is told as an empty value.
    day.landed("app language stored", desk.defaultsFile().value(std::string(AppLanguage::defaultsKey), ""));
    day.landed("settings rail at once", textsUnder(desk.window(), "settings-rail"));
    // Looks for the English label itself, since a stored choice alone would not prove that the
    // open page was drawn again.
    day.check(textsUnder(desk.window(), "settings-page").find("App language") != std::string::npos,
              "the General page did not speak English at once");
    day.landed("status menu after the language", joined(desk.app().statusMenuTitles(), " | "));
    day.picture(desk.window(), "general");
    desk.closeWindow();
    day.did("quits Marlet and launches it again");
    desk.relaunch();
    // Without a ready worker the dictations after this would fail for another reason than the
    // language, so the step ends here.
    if (!day.check(desk.app().ready(), "the relaunched app's recognition worker never said it was ready")) {
        return;
    }
    day.landed("status menu after the relaunch", joined(desk.app().statusMenuTitles(), " | "));
    day.did("opens Settings… from the status menu");
    if (day.check(desk.openFromStatusMenu(), "the settings window did not open after the relaunch") &&
        day.check(desk.showPage(V4Page::general), "the rail has no General page after the relaunch")) {
        day.landed("settings rail after the relaunch", textsUnder(desk.window(), "settings-rail"));
        day.picture(desk.window(), "general-english");
        desk.closeWindow();
    }
}

// Sends one message from the quick panel, and writes a second in the feedback window that is only
// previewed. The endpoint should therefore have received one.
void sendFeedback(DayDesk& desk, Recording& day) {
    auto& app = desk.app();
    const std::string said = "The statistics page is a joy to read";
    day.did("writes \"" + said + "\" in the quick panel's feedback card and sends it");
    day.check(FeedbackSteps::sendFromQuickCard(app, said), "the feedback card got no answer");
    const auto sent = desk.feedback().submissions();
    day.check(sent.size() == 1, "the endpoint did not receive the feedback once");
    // An endpoint that got nothing is told as an empty message, which keeps `back()` away from an
    // empty list.
    day.landed("feedback received", sent.empty() ? std::string() : sent.back().value("message", ""));
    // The feedback window's preview tells the person whether the report goes with it.
    day.landed("feedback's diagnostic report", !sent.empty() && sent.back().contains("diagnostic_report")
                                                   ? "sent"
                                                   : "kept on this Mac, not sent");
    day.landed("feedback card", QuickPanelController::shared().state().feedbackStep.get().text.resolved());
    day.did("opens the feedback window from the status menu");
    platform::ui::HostingWindow* window = FeedbackSteps::openWindow(app);
    if (day.check(window != nullptr, "the status menu opened no feedback window")) {
        day.did("writes a second message there and previews it with its technical details");
        // A missing message field only skips the typing; the preview is still tried and checked on
        // its own.
        if (const platform::ui::Node* message = window->find("feedback-message")) {
            app.clickIn(*window, *message);
            app.desktop.inputEvents().typeText("Show the day's words in the menu");
            app.clock.runUntilIdle();
        }
        const platform::ui::Node* preview = window->find("feedback-preview");
        if (day.check(preview != nullptr, "the feedback window offered no preview")) {
            app.clickIn(*window, *preview);
            // The waiting text is looked up in the app's present language, so the test below holds
            // whichever language was picked before.
            const std::string preparing = V4Text::localized("Preparing the report…");
            // Both signs are needed: the report's view may be there while the preparing line still
            // shows. Layout runs inside the test so that each try sees the current tree.
            day.check(until(desk,
                            [&] {
                                window->layoutIfNeeded();
                                return window->find("feedback-report") && !window->findText(preparing);
                            }),
                      "the preview's report was never ready");
        }
        app.clock.advance(0.5);
        day.picture(*window, "feedback");
        // Closed without sending, so the window doesn't stay in front of the steps that follow.
        window->window().performClose();
        app.clock.runUntilIdle();
    }
}

} // namespace

// The steps each set the editor and source they need, so none depends on the text another left.
// What they leave in the history, clipboard and statistics is used by the evening and the last
// part.
DayPart DayParts::writing(DayDesk& desk) {
    Recording day(desk, "writing");
    dictateLive(desk, day);
    correctLayout(desk, day);
    polishSelection(desk, day);
    pasteFromHistory(desk, day);
    return day.done();
}

// Signing in comes before the letter and both cloud steps, whose requests need the session. The
// quick action goes before the reply, which empties the field for itself.
DayPart DayParts::mail(DayDesk& desk) {
    Recording day(desk, "mail");
    day.did("signs in and agrees to send to the cloud");
    desk.signIn();
    day.did("allows Screen Recording for Marlet in System Settings, so a letter's window can be read, and "
            "opens a letter in Mail");
    desk.openMail(
        "Hello Ilka, can we move our meeting to Friday at ten? Please confirm and send me the agenda.");
    improveInMail(desk, day);
    replyToTheLetter(desk, day);
    return day.done();
}

// Records a call from both sides, waits for its transcript and then for the notes made of it. Each
// stage needs the one before, so a failed one ends the part.
DayPart DayParts::call(DayDesk& desk) {
    Recording day(desk, "call");
    auto& app = desk.app();
    // The call application must run before recording starts: its helper process is the one whose
    // output the far side's voices are played through.
    desk.call();
    // Set before the call, so the panel after the stop offers the notes it then makes.
    day.did("is signed in and lets the cloud write meeting notes");
    // Done here as well as in the mail part, so this part does not rely on that one having been
    // played.
    desk.signIn();
    // The catalogue has to be in the bundle before notes are asked for; here it comes from the
    // test fixture.
    app.bundle().writeResource("prompt_text.json", promptCatalogueJson().dump());
    (void)platform::Defaults::standard().set(MeetingNotes::cloudSettingKey, true);
    // The person's own words are the microphone's one source all through the call: a source changed
    // while a meeting records is a reconfigured device.
    const std::string mine = "then qa needs the build";
    day.did("records the call with the meeting hotkey, agrees on the consent question and says \"" + mine +
            "\"");
    // The microphone starts before the recording does, so no source has to be changed once it
    // runs.
    day.check(app.scenario.run("mic play tone \"" + mine + "\"").ok(), "the microphone could not play");
    if (!day.check(desk.meeting().record("record"), "no meeting recorded")) {
        return day.done();
    }
    desk.meeting().pass(8);
    day.did("hears two voices on the far side");
    hear(desk, day, {{1, "let us look at the release"}, {2, "i will update the notes"}});
    day.did("stops the recording");
    const auto folder = desk.meeting().stop();
    // The second test reads `folder` only when the first found one. The transcript gets 120
    // seconds of the clock instead of the usual 30, since it is finished after the stop.
    if (!day.check(folder.has_value(), "the stop left no meeting") ||
        !day.check(until(
                       desk, [&] { return folder->hasTranscript(); }, 120),
                   "no transcript after the stop")) {
        return day.done();
    }
    day.landed("transcript", turnsOf(*folder));
    // Missing details only leave this line out; the notes don't depend on them.
    if (const auto meta = MeetingStore::readMeta(*folder)) {
        day.landed("meeting seconds", std::to_string(static_cast<std::int64_t>(std::lround(meta->seconds))));
    }

    // What a model writes of this call, in the app's language, naming only what was said.
    desk.cloud().answerWithStream({"notes"},
                                  {{"markdown", "## Договорённости\n- Вместе посмотреть релиз.\n\n## Задачи\n"
                                                "- [ ] Передать сборку в QA — я\n"
                                                "- [ ] Обновить заметки — собеседник\n"},
                                   {"title", "Release sync"}});
    // The panel may not have opened at all; a missing window and a missing button are told by the
    // same check.
    const auto choice = MeetingChoicePanel::shared().window();
    const platform::ui::Node* notes = choice ? choice->find("meeting-choice-notes") : nullptr;
    if (!day.check(notes != nullptr, "the choice panel offered no notes")) {
        return day.done();
    }
    day.picture(*choice, "choice");
    day.did("asks for notes on the panel after the stop");
    clickOn(app, *choice, *notes);
    const auto notesFile = folder->url / MeetingNotes::fileName(MeetingNotes::Kind::notes);
    // The file alone is not enough, as the pictures need the window, and the window alone may open
    // before the notes are written. Both must hold within 60 seconds.
    const bool shown = until(
        desk,
        [&] {
            const auto& window = MeetingsWindow::shared().window();
            return std::filesystem::exists(notesFile) && window && window->window().isVisible();
        },
        60);
    if (!day.check(shown, "the notes were not written or the meetings window did not open")) {
        return day.done();
    }
    day.landed("notes", notesBody(platform::Files::read(notesFile, 1 << 20).value_or("")));
    desk.meeting().pass(1);
    // Can be dereferenced because the wait above ended with the window there and visible.
    auto& window = *MeetingsWindow::shared().window();
    window.layoutIfNeeded();
    // The view is in the tree only when the window has something to warn of, so its absence is the
    // good answer and is told as such.
    const platform::ui::Node* warning = window.find("meetings-ungrounded");
    day.landed("names in the notes that nobody said in the call",
               warning ? textsUnder(window, "meetings-ungrounded") : "none: the window warns of no name");
    day.picture(window, "meetings");
    // The same window drawn again in dark colours, without changing anything in the app.
    day.picture(window, "meetings", ColorScheme::dark);
    return day.done();
}

// Changes the key, the correction and the language, and after each looks at how the app behaves,
// not only at what was stored. The language goes last because it relaunches the app, after which
// `app` here must not be used.
DayPart DayParts::settings(DayDesk& desk) {
    Recording day(desk, "settings");
    auto& app = desk.app();
    const std::string said = "Привет world 2025";
    day.did("opens Settings from the status menu and records left Option on the dictation key line");
    if (!day.check(desk.openFromStatusMenu(), "the settings window did not open from the status menu")) {
        return day.done();
    }
    // Home shows one feature at a time, so dictation is brought up through the window's state and
    // given half a second before its key line is looked for.
    PrefsWindow::shared().v4State().homeFeature.set(V4HomeFeature::dictation);
    app.clock.advance(0.5);
    // The stage's key line on show: its measuring copies are hidden.
    desk.window().layoutIfNeeded();
    const platform::ui::Node* keyLine =
        platform::ui::findShownByIdentifier(*desk.window().graph().root(), "settings-home-key");
    if (!day.check(keyLine != nullptr, "home showed no dictation key line")) {
        return day.done();
    }
    clickOn(app, desk.window(), *keyLine);
    // The first hold presses the key and the second lets it go; with nothing pressed between them
    // the modifier alone is recorded as the shortcut.
    app.scenario.hold("option", true);
    app.scenario.hold("option", false);
    // Asks the stored binding and not the key line's text, so the account shows what dictation
    // will listen for.
    day.landed("dictation key", ShortcutBinding::label(dictationHotkeyBinding().binding));
    day.picture(desk.window(), "home");

    day.did("turns layout correction off on the Layout auto-fix page");
    // The page is found by its title in the app's language, which is not yet English at this point
    // of the day.
    if (day.check(desk.clickInRail(V4Text::localized("Layout auto-fix")),
                  "the rail has no Layout auto-fix")) {
        desk.window().layoutIfNeeded();
        const auto switches =
            platform::ui::findAll(*desk.window().graph().root(), [](const platform::ui::Node& n) {
                return n.blueprint().kind() == "V4Switch";
            });
        // The first switch in the tree is taken to be the one for correction. Another switch
        // placed above it on the page would be clicked instead, and the stored value told below
        // would give that away.
        if (day.check(!switches.empty(), "the Layout auto-fix page shows no switch")) {
            clickOn(app, desk.window(), *switches.front());
        }
        app.clock.advance(0.5); // the switch eases over a fifth of a second
        day.picture(desk.window(), "layout");
    }
    // An unset key reads as on, so only a stored false is told as off.
    day.landed("layout correction stored",
               desk.defaultsFile().value(LayoutSwitcher::ENABLED_KEY, true) ? "on" : "off");
    desk.closeWindow();
    // Back in the editor, in front of the mail the day may have left open.
    app.desktop.workspace().activate(app.editor()->pid());
    app.clock.runUntilIdle();
    // Bringing the application to the front is followed by a click into its field, as the
    // dictations and typing below go to the field that has the focus.
    day.check(app.scenario.click(app.editor(), 0), "the editor could not be clicked");
    app.clearEditor();

    day.did("holds right Command, the old key, and speaks");
    // Pressed and let go by hand, because `dictate` and `release` wait for a dictation to
    // complete, and the old key should start none.
    app.press(said, "rightcmd");
    app.speakToTheEnd(5);
    app.scenario.hold("rightcmd", false);
    // The test never holds, so this simply lets two seconds pass for any late text to land before
    // the editor is read. The result is of no use here.
    until(
        desk, [] { return false; }, 2);
    day.landed("editor after the old key (the dictation key moved to left Option)", app.editorText());
    day.did("holds left Option, the new key, and speaks");
    // The editor is not cleared after the old key, so anything that key had typed would stand
    // beside this phrase.
    day.check(app.dictate(said, "option"), "the new key's dictation never completed");
    day.landed("editor after the new key", app.editorText());

    // With the correction off, the keys should stand just as typed. This clears the editor first,
    // so the dictated phrase is gone from it.
    day.landed("editor after the wrong-layout word", typedOnTheUSSource(desk, day, "ghbdtn "));
    speakEnglish(desk, day);
    return day.done();
}

// The counts are told before the page is opened, so that the figures on it can be compared with
// the record they come from.
DayPart DayParts::evening(DayDesk& desk) {
    Recording day(desk, "evening");
    auto& app = desk.app();
    const MonthlyStatsMonth month = MonthlyStats::snapshot(platform::Clock::active().now()).record;
    day.landed("dictated words", std::to_string(month.dictatedWords));
    day.landed("layout corrections", std::to_string(month.layoutCorrections));
    day.landed("meeting seconds",
               std::to_string(static_cast<std::int64_t>(std::lround(month.meetingSeconds))));
    day.did("opens the statistics page of the settings window");
    PrefsWindow::shared().show(V4Page::stats);
    app.clock.advance(0.5);
    // Everything below uses the desk's window, so a settings window that didn't open ends the
    // part.
    if (!day.check(PrefsWindow::shared().host() != nullptr, "the settings window did not open")) {
        return day.done();
    }
    day.picture(desk.window(), "statistics");
    day.picture(desk.window(), "statistics", ColorScheme::dark);
    // The endings are English, which works because the settings part has left the app in English;
    // in another language nothing would match and the line would be empty.
    day.landed("statistics page", shownTexts(desk.window(), {" words", " word"}));

    sendFeedback(desk, day);

    day.did("signs out on the account page");
    PrefsWindow::shared().show(V4Page::account);
    app.clock.advance(0.5);
    day.picture(desk.window(), "account");
    // Reads the store anew on each call, as the wait below needs. There are two levels to test:
    // the read itself may fail, or succeed and find no session. Both count as no session kept.
    const auto sessionKept = [] {
        const auto stored = MarletSupabaseKeychainStore().load();
        return stored && stored->has_value();
    };
    // The answer is arranged before the click, since the click is what brings up the dialog.
    answerNextDialogWith(app.desktop, app.clock, "signout");
    // The session is removed some time after the click, so it is watched for up to five seconds.
    // If it stays, the line below says "yes".
    if (day.check(desk.click("account-sign-out"), "the account page offered no sign-out")) {
        until(
            desk, [&] { return !sessionKept(); }, 5);
    }
    day.landed("session kept after the sign-out", sessionKept() ? "yes" : "no");
    return day.done();
}

// Takes a reading of the stores and settings, quits, launches in the same home and reads again.
// The stores are told side by side for the reader, while a changed setting fails a check.
DayPart DayParts::quitAndRelaunch(DayDesk& desk) {
    Recording day(desk, "quit");
    // Both readings must be taken before the quit, which may itself write to the defaults.
    const auto before = stores(desk);
    const platform::Json settingsBefore = personsSettings(desk);
    // Turns each child into the part it plays. The program's name is what follows the last slash:
    // "812 /x/fixup-daemon" gives "fixup-daemon", told as "text correction". Without a slash the
    // whole line is used and gets the general name.
    const auto roles = [](const std::vector<std::string>& children) {
        std::string all;
        for (const auto& child : children) {
            all += (all.empty() ? "" : ", ") + helperRole(child.substr(child.rfind('/') + 1));
        }
        return all.empty() ? std::string("none") : all;
    };
    day.landed("Marlet's helper processes before the quit", roles(DayDesk::appChildren()));
    day.did("quits Marlet");
    // Waits up to ten seconds for the children to end before it lists them, so only those that
    // outlive the quit are told.
    day.landed("helper processes left after the quit", roles(desk.quitLeavingChildren()));
    day.did("launches Marlet again in the same home");
    desk.relaunch();
    const auto after = stores(desk);
    // One index serves both lists, because `stores` fills them in a fixed order and number.
    for (std::size_t store = 0; store < before.size(); ++store) {
        day.landed(before[store].first + " before the quit", before[store].second);
        day.landed(after[store].first + " after the relaunch", after[store].second);
    }
    // What the quit itself stores is the per-app layout counts of the last minutes; a setting of the
    // person's it changed would be a fault.
    std::set<std::string> changed = changedSettings(settingsBefore, personsSettings(desk));
    // Removing the expected key tells whether it had changed and leaves in the set only settings
    // that should have stayed as they were.
    const bool counts = changed.erase(std::string(LayoutAppStats::storeKeyValue)) > 0;
    day.landed("what the quit and the relaunch stored",
               counts ? "the layout fixes counted per app, nothing else" : "nothing");
    // One failed check for each setting, so every changed name appears in the account.
    for (const std::string& key : changed) {
        day.check(false, "the quit or the relaunch changed the setting " + key);
    }
    return day.done();
}

} // namespace marlet::testing
