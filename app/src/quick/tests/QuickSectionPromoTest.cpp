/*
 * Checks the promo card that the quick panel shows for a section. Data takes two steps: a context
 * of plain facts is read from the panel's model, and forSection turns a section kind and those
 * facts into a card. The first three tests hand made-up facts to the second step, and the last one
 * covers the first step against a real QuickPanelState. Texts are compared after resolving, so
 * they must match the Russian wording.
 */
#include "clipboard/ClipboardManager.hpp"
#include "quick/QuickSectionPromo.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using PromoKind = QuickPanelState::FlyoutKind;
using Page = V4Page;
using Promo = QuickSectionPromo;

class QuickSectionPromoTest : public marlet::testing::AppTest {
protected:
    // The starting point has both keys named and every flag on. A test switches off just the fact
    // it is about.
    static Promo::Context context() {
        return {.dictationGlyph = "fn",
                .dictationName = "правый fn",
                .commandGlyph = "⌥",
                .commandName = "правый ⌥",
                .dictationHolds = true,
                .historySaving = true,
                .canStartRecording = true};
    }
};

TEST_F(QuickSectionPromoTest, EachSectionGetsItsKeysLinkAndFlags) {
    struct Case {
        const char* what;
        PromoKind kind;
        std::function<void(Promo::Context&)> change;
        // An empty optional means the card shows no keys at all, and the rows without keys expect
        // an empty name and caption as well.
        std::optional<std::vector<std::string>> keys;
        std::string keyName;
        std::string keyCaption;
        std::optional<std::pair<std::string, Page>> link; // the link's words and page
        bool startsRecording;
        bool removable;
    };
    const std::pair<std::string, Page> change{"Изменить", Page::keys};
    // With history saving off, the keys give way to a link that leads to the privacy page. The
    // cloud section needs both the glyph and the name of the command key: with either one missing
    // the keys go, but the link to change them stays. Meetings start a recording only if the
    // context allows it. The three history rows are the only ones whose card can't be removed.
    const std::vector<Case> cases{
        {"history, held", PromoKind::history, [](auto&) {}, std::vector<std::string>{"fn"}, "правый fn",
         "удерживайте и говорите", change, false, false},
        {"history, pressed twice", PromoKind::history, [](auto& c) { c.dictationHolds = false; },
         std::vector<std::string>{"fn"}, "правый fn", "нажмите, скажите, нажмите ещё раз", change, false,
         false},
        {"history off", PromoKind::history, [](auto& c) { c.historySaving = false; }, std::nullopt, "", "",
         std::pair<std::string, Page>{"Включить", Page::privacy}, false, false},
        {"cloud with a command key", PromoKind::cloudActions, [](auto&) {}, std::vector<std::string>{"⌥"},
         "правый ⌥", "удерживайте и скажите команду", change, false, true},
        {"cloud, glyph without a name", PromoKind::cloudActions, [](auto& c) { c.commandName.reset(); },
         std::nullopt, "", "", change, false, true},
        {"cloud, name without a glyph", PromoKind::cloudActions, [](auto& c) { c.commandGlyph.reset(); },
         std::nullopt, "", "", change, false, true},
        {"clips", PromoKind::clips, [](auto&) {}, std::vector<std::string>{"⌘", "C"}, "Копируйте как обычно",
         "больше ничего нажимать не нужно", std::nullopt, false, true},
        {"meetings that can start", PromoKind::meetings, [](auto&) {}, std::nullopt, "", "", std::nullopt,
         true, true},
        {"meetings that cannot", PromoKind::meetings, [](auto& c) { c.canStartRecording = false; },
         std::nullopt, "", "", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        // Each row changes a fresh copy of the facts, so nothing carries over to the next one.
        auto facts = context();
        c.change(facts);
        const Promo promo = Promo::forSection(c.kind, facts);
        // The keys are unwrapped to their glyphs while staying optional, so "no keys" and "an
        // empty list of keys" remain different results.
        EXPECT_EQ(promo.keys ? std::optional(promo.keys->glyphs) : std::nullopt, c.keys) << c.what;
        EXPECT_EQ(promo.keyName.resolved(), c.keyName) << c.what;
        EXPECT_EQ(promo.keyCaption.resolved(), c.keyCaption) << c.what;
        EXPECT_EQ(promo.link ? std::optional(std::pair(promo.link->title.resolved(), promo.link->page))
                             : std::nullopt,
                  c.link)
            << c.what;
        EXPECT_EQ(promo.startsRecording, c.startsRecording) << c.what;
        EXPECT_EQ(promo.removable, c.removable) << c.what;
        // Each kind in the table has a real card, unlike the action kinds further down, which get
        // an empty one.
        EXPECT_FALSE(promo.title.empty()) << c.what;
    }
}

TEST_F(QuickSectionPromoTest, TheTextsFollowTheSettingsAndTheClipLimit) {
    auto facts = context();
    EXPECT_EQ(Promo::forSection(PromoKind::history, facts).title.resolved(), "Говорите вместо печати");
    facts.historySaving = false;
    EXPECT_EQ(Promo::forSection(PromoKind::history, facts).title.resolved(), "История надиктовок выключена");
    const auto withKey = Promo::forSection(PromoKind::cloudActions, context());
    // The leading colons are needed: inside this namespace a bare testing would find
    // marlet::testing, which has no such matcher.
    EXPECT_THAT(withKey.body.resolved(), ::testing::StartsWith("«Ответь коротко»"));
    facts = context();
    // Dropping the glyph alone is enough to switch to the text about selecting, in line with the
    // table above.
    facts.commandGlyph.reset();
    EXPECT_THAT(Promo::forSection(PromoKind::cloudActions, facts).body.resolved(),
                ::testing::StartsWith("Выделите текст и выберите действие"));
    // The number in the sentence is built from the clipboard's own limit, so the text has to
    // follow it; the next check pins the limit itself at 50.
    EXPECT_EQ(Promo::forSection(PromoKind::clips, context()).body.resolved(),
              "Marlet запомнит последние " + std::to_string(ClipboardManager::max) +
                  " скопированных записей. Клик по записи вставит её в активное поле.");
    EXPECT_EQ(ClipboardManager::max, 50U);
    EXPECT_EQ(Promo::forSection(PromoKind::meetings, context()).icon, "text.document");
}

TEST_F(QuickSectionPromoTest, TheActionKindsGetAnEmptyCardAndALinksPageCounts) {
    for (PromoKind kind : {PromoKind::recordMeeting, PromoKind::keepAwake, PromoKind::quickSettings,
                           PromoKind::power, PromoKind::feedback}) {
        // The cast is only there to name the failing kind by its number.
        EXPECT_EQ(Promo::forSection(kind, context()), Promo{}) << static_cast<int>(kind);
    }
    auto other = Promo::forSection(PromoKind::history, context());
    // The history card has a link as long as saving is on, so it can be dereferenced here. Only
    // the page changes, from keys to privacy, which shows that comparing cards looks inside the
    // link.
    other.link->page = Page::privacy;
    EXPECT_NE(other, Promo::forSection(PromoKind::history, context()));
}

TEST_F(QuickSectionPromoTest, TheContextReadsTheModel) {
    // Declared before the state that is built on it, and so destroyed after it.
    ClipboardManager clipboard;
    QuickPanelState state(clipboard);
    state.dictationKey.set(ShortcutBinding::modifierOnly(61));
    // No command key must leave both the glyph and the name empty, as one without the other is a
    // case the card has to handle separately.
    state.commandKey.set(std::nullopt);
    state.dictationHolds.set(false);
    state.historySaving.set(false);
    state.meetingsOn.set(false);
    state.meetingRecording.set(false);
    auto facts = Promo::Context::of(state);
    // Expected values come from ShortcutBinding itself, so the test checks which key was read and
    // not how it is written.
    EXPECT_EQ(facts.dictationGlyph, ShortcutBinding::keycap(state.dictationKey.get()).glyph);
    EXPECT_EQ(facts.dictationName, ShortcutBinding::label(state.dictationKey.get()));
    EXPECT_FALSE(facts.commandGlyph);
    EXPECT_FALSE(facts.commandName);
    EXPECT_FALSE(facts.dictationHolds);
    EXPECT_FALSE(facts.historySaving);
    EXPECT_FALSE(facts.canStartRecording);
    // A recording can be started or stopped if meetings are on or one is already running. Both off
    // gave false above, this tries the running recording alone, and the next step tries meetings
    // alone.
    state.meetingRecording.set(true);
    EXPECT_TRUE(Promo::Context::of(state).canStartRecording) << "a running recording can be stopped";
    state.meetingRecording.set(false);
    state.meetingsOn.set(true);
    state.commandKey.set(ShortcutBinding::modifierOnly(58));
    // The facts don't follow the model, so they are read again after the changes.
    facts = Promo::Context::of(state);
    EXPECT_TRUE(facts.canStartRecording);
    EXPECT_EQ(facts.commandName, ShortcutBinding::label(state.commandKey.get()));
}

} // namespace
} // namespace marlet
