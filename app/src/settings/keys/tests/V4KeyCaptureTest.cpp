/*
 * Checks how events from a shortcut capture become verdicts, texts and picks. The fixture builds
 * recorders that append what they are given to one shared list, so a test can tell a refusal,
 * which leaves the list alone, from an acceptance. The tests go from single verdicts, through the
 * wording of refusals in the shipped languages, to a whole capture whose two texts and end
 * callback are bound to local variables.
 */
#include "settings/keys/V4KeyCapture.hpp"

#include "common/Localization.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/StandardMenus.hpp"
#include "platform/desktop/SystemChords.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>
#include <iterator>
#include <set>

using namespace marlet;
using namespace marlet::testing;
using Verdict = V4KeyCapture::Verdict;
using Event = ShortcutCaptureEvent;

namespace {

class V4KeyCaptureTest : public SettingsTextTest {
protected:
    // What the recorders handed to their owner, in order. An entry without a value means the
    // shortcut was turned off, which is different from no entry at all.
    std::vector<std::optional<ShortcutBinding>> picks;

    // The returned recorder writes into this fixture through its callback, so it must not outlive
    // the test. By default it has no conflicts and its shortcut cannot be turned off.
    V4KeyRecorder recorder(std::vector<ShortcutConflict> conflicts = {}, bool allowsOff = false) {
        return {std::nullopt, allowsOff, std::move(conflicts),
                [this](std::optional<ShortcutBinding> b) { picks.push_back(std::move(b)); }};
    }
    // A verdict is filled in the order refusal text, held-keys text, finished flag. These helpers
    // set one of the three and leave the others empty, so a comparison also proves that the other
    // two were not set.
    static Verdict problem(const char* text) { return {text, std::nullopt, false}; }
    static Verdict held(const char* text) { return {std::nullopt, text, false}; }
    static constexpr Verdict done{std::nullopt, std::nullopt, true};
};

} // namespace

TEST_F(V4KeyCaptureTest, EachEventIsJudgedByItselfAndOnlyAnAcceptedShortcutIsPicked) {
    // One conflict is a lone key and the other a chord, so the cases below meet both kinds. The
    // lone one is 54, and 55 is accepted further down, which shows that the two sides of ⌘ are
    // told apart.
    const std::vector<ShortcutConflict> taken{{lone(54), "Dictation"}, {key(40, command), "Voice commands"}};
    struct Case {
        const char* what;
        Event event;
        Verdict verdict;
    };
    // The rows run from keys still held, through letting go without a letter, to finished
    // shortcuts. Key 54 appears twice: while held it gives just the held text, and once finished
    // it is refused as used by Dictation.
    const Case cases[] = {
        {"⌘ then ⇧ held", Event::holding({55, 60}, std::nullopt), held("⌘ ⇧ …")},
        {"a lone ⌥ held", Event::holding({58}, lone(58)), held("⌥ …")},
        {"fn held", Event::holding({63}, lone(63)), held("🌐 …")},
        {"a taken key held is not refused yet", Event::holding({54}, lone(54)), held("⌘ …")},
        {"both let go", Event::modifiersOnly({55, 60}), problem("Add a letter, or press just one key")},
        {"A alone", Event::finished(key(0, 0, "a")), problem("Hold ⌘, ⌥ or ⌃ first, then the key")},
        {"⇧A", Event::finished(key(0, shift, "a")), problem("Hold ⌘, ⌥ or ⌃ first, then the key")},
        {"⌘Space", Event::finished(key(49, command)),
         problem("macOS already uses this shortcut for Spotlight")},
        {"⌃Space", Event::finished(key(49, control)),
         problem("macOS already uses this shortcut for switching input sources")},
        {"⌘Q", Event::finished(key(12, command)), problem("Apps use this shortcut in their app menu")},
        {"⌘⇧3", Event::finished(key(20, command | shift)),
         problem("macOS already uses this shortcut for screenshots")},
        {"⌘V", Event::finished(key(9, command)), problem("Apps use this shortcut for editing")},
        {"redo", Event::finished(key(6, command | shift)), problem("Apps use this shortcut for editing")},
        {"⌘⇧V", Event::finished(key(9, command | shift)), problem("Apps use this shortcut for editing")},
        {"⌘⌥⇧V", Event::finished(key(9, command | option | shift)),
         problem("Apps use this shortcut for editing")},
        {"the same shortcut", Event::finished(key(40, command)), problem("Already used by Voice commands")},
        {"right ⌘ taken", Event::finished(lone(54)), problem("Already used by Dictation")},
    };
    // Each case gets a fresh recorder, but they share one list of picks, so the check after the
    // loop covers all the refusals at once.
    for (const auto& c : cases) {
        EXPECT_EQ(Verdict::make(c.event, recorder(taken)), c.verdict) << c.what;
    }
    EXPECT_TRUE(picks.empty()) << "no refusal reaches the owner";

    // These are near misses of the refusals above. For example, ⌘Space is refused while ⌘⇧Space
    // passes, and ⌘ with key 40 is taken while the same key with ⌥ added is free.
    const ShortcutBinding accepted[] = {
        key(96, 0),                // F5 alone
        key(49, command | shift),  // ⌘⇧Space: the modifiers must match exactly to be reserved
        key(40, command | option), // the same key with other modifiers
        lone(55),                  // the other side's ⌘
        key(53, command),          // ⌘Escape is a shortcut like any other
    };
    for (const auto& binding : accepted) {
        // Making a verdict is not a pure question: accepting a shortcut also hands it to the
        // recorder's callback. Calling it twice for one event would add two picks.
        EXPECT_EQ(Verdict::make(Event::finished(binding), recorder(taken)), done) << binding.logDescription();
    }
    // Comparing the whole list checks the order as well, and that each accepted shortcut was
    // handed over once.
    EXPECT_EQ(picks, std::vector<std::optional<ShortcutBinding>>(std::begin(accepted), std::end(accepted)));
}

TEST_F(V4KeyCaptureTest, RefusalsReadInTheInterfaceLanguage) {
    using Kind = ShortcutRecorderRefusal::Kind;
    useLanguage("ru");
    EXPECT_EQ(V4KeyCapture::refusalMessage({Kind::modifiersOnly}), "Добавьте букву или нажмите одну клавишу");
    EXPECT_EQ(V4KeyCapture::refusalMessage({Kind::needsModifier}),
              "Сначала зажмите ⌘, ⌥ или ⌃, потом клавишу");
    // Who takes the chord decides which other field matters: the group for the system, the menu
    // for a menu, neither for a text field. A layout name that is not empty adds the words about
    // the layout, as the menu case shows.
    const ShortcutChordUse field{.taker = ShortcutChordUse::Taker::textField, .layoutName = {}};
    const ShortcutChordUse screenshots{.taker = ShortcutChordUse::Taker::system,
                                       .group = platform::SystemChords::Group::screenshots,
                                       .layoutName = {}};
    const ShortcutChordUse fileMenu{.taker = ShortcutChordUse::Taker::menu,
                                    .menu = platform::StandardMenus::Menu::file,
                                    .layoutName = "Dvorak"};
    EXPECT_EQ(V4KeyCapture::refusalMessage({Kind::reserved, screenshots}),
              "Это сочетание уже занято macOS: снимки экрана");
    EXPECT_EQ(V4KeyCapture::refusalMessage({Kind::editing, field}),
              "Это сочетание приложения используют для правки");
    EXPECT_EQ(V4KeyCapture::refusalMessage({Kind::menu, fileMenu}),
              "Это сочетание занято в программах: меню «Файл» (в раскладке «Dvorak»)");
    // A conflict carries the name of the feature instead of a chord's use, and that name goes into
    // the text as it stands, so the caller has to pass it already translated.
    EXPECT_EQ(V4KeyCapture::refusalMessage({Kind::conflict, "Диктовка"}), "Уже занято: Диктовка");
}

// Every reason reads in every language the app ships, in the key cap's words and the recorder line's:
// a table without the text would show it in English to a reader of that language.
TEST_F(V4KeyCaptureTest, EveryReasonReadsInEveryLanguageTheAppShips) {
    const auto& languages = InterfaceLocalization::supportedLanguageCodes;
    // The strings of all languages have to be installed before the loops below switch between
    // them.
    for (std::string_view code : languages) {
        installAppStrings(bundle, {code});
    }
    using Taker = ShortcutChordUse::Taker;
    std::vector<ShortcutRecorderRefusal> refusals{
        {ShortcutRecorderRefusal::Kind::editing,
         ShortcutChordUse{.taker = Taker::textField, .layoutName = {}}},
        {ShortcutRecorderRefusal::Kind::editing,
         ShortcutChordUse{.taker = Taker::textField, .layoutName = "Dvorak"}}};
    // The loop casts every number from 0 to the last group, so it relies on the enumerators being
    // consecutive and on this one staying last. A group added after it would go untested until the
    // bound is moved.
    for (int group = 0; group <= static_cast<int>(platform::SystemChords::Group::diagnostics); ++group) {
        refusals.push_back({ShortcutRecorderRefusal::Kind::reserved,
                            ShortcutChordUse{.taker = Taker::system,
                                             .group = static_cast<platform::SystemChords::Group>(group),
                                             .layoutName = {}}});
    }
    // The same reliance on order holds for the menus, with the help menu as the bound. A layout
    // name is given here so that this half of the list covers the longer wording.
    for (int menu = 0; menu <= static_cast<int>(platform::StandardMenus::Menu::help); ++menu) {
        refusals.push_back({ShortcutRecorderRefusal::Kind::menu,
                            ShortcutChordUse{.taker = Taker::menu,
                                             .menu = static_cast<platform::StandardMenus::Menu>(menu),
                                             .layoutName = "French"}});
    }
    std::set<std::string> keycapsInEnglish;
    for (const ShortcutRecorderRefusal& refusal : refusals) {
        const ShortcutRecorderState refused{std::nullopt, refusal, false};
        // Sets drop duplicates, so their size shows whether the texts differ. If one language
        // lacked a text and fell back to English, its entry would merge with the English one and
        // the set would be one short.
        std::set<std::string> keycapTexts, lineTexts;
        for (std::string_view code : languages) {
            useLanguage(code);
            keycapTexts.insert(V4KeyCapture::refusalMessage(refusal));
            lineTexts.insert(refused.message().value());
        }
        // The loop above leaves the last language selected, and the checks that follow look for
        // English words.
        useLanguage("en");
        const std::string english = V4KeyCapture::refusalMessage(refusal);
        SCOPED_TRACE(english);
        keycapsInEnglish.insert(english);
        EXPECT_EQ(keycapTexts.size(), std::size(languages)) << "each language its own text";
        EXPECT_EQ(lineTexts.size(), std::size(languages));
        // The use can be read without a check because each refusal in the list was built with one.
        // A conflict refusal, which has a name instead, could not be added here as it is.
        if (refusal.use->layoutName.empty()) {
            EXPECT_EQ(english.find("layout"), std::string::npos);
        } else {
            EXPECT_NE(english.find("(on the " + refusal.use->layoutName + " layout)"), std::string::npos);
            EXPECT_NE(refused.message()->find("(On the " + refusal.use->layoutName + " layout.)"),
                      std::string::npos);
        }
    }
    // Two refusals with the same English text would merge in the set. The two text-field refusals
    // stay apart through their layout words alone.
    EXPECT_EQ(keycapsInEnglish.size(), refusals.size()) << "each reason its own words";
    useLanguage("en");
    const ShortcutRecorderState editing{std::nullopt, refusals.front(), false};
    EXPECT_EQ(editing.message(), "Apps use this combination for editing text.");
}

TEST_F(V4KeyCaptureTest, EveryEventOverwritesBothTextsAndOnlyTheEndCallsDone) {
    // Both texts start with a value that no event produces, so an event that forgot to write one
    // of them would leave it visible.
    std::optional<std::string> problemText = "stale";
    std::optional<std::string> heldText = "stale";
    int ended = 0;
    // Each text is bound by a getter and a setter over a local variable. The captures refer to
    // this test's locals, so they must stay within it.
    auto capture = [&](V4KeyRecorder r) {
        return V4KeyCapture{
            std::move(r),
            {[&] { return problemText; }, [&](std::optional<std::string> v) { problemText = v; }},
            {[&] { return heldText; }, [&](std::optional<std::string> v) { heldText = v; }},
            [&] { ++ended; }};
    };
    V4KeyCapture strict = capture(recorder());
    strict.apply(Event::holding({55}, lone(55)));
    EXPECT_EQ(problemText, std::nullopt) << "holding clears a refusal";
    EXPECT_EQ(heldText, "⌘ …");
    strict.apply(Event::modifiersOnly({55, 58}));
    EXPECT_EQ(problemText, "Add a letter, or press just one key");
    EXPECT_EQ(heldText, std::nullopt) << "a refusal clears the held keys";
    EXPECT_EQ(ended, 0);
    // An accepted shortcut does two things, the pick and the end callback, and both are checked.
    // The two events before it left the end count at 0.
    strict.apply(Event::finished(lone(58)));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(picks, std::vector<std::optional<ShortcutBinding>>{lone(58)});

    // Clearing ends the recording in either case; whether it also picks an empty shortcut depends
    // on the recorder's permission to be off. Here the list keeps its single entry.
    strict.clear();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(picks.size(), 1u) << "a shortcut that cannot be off is not turned off";
    capture(recorder({}, true)).clear();
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(picks.back(), std::nullopt) << "turned off";
}
