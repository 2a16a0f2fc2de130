/*
 * Opens the settings root with its notices flag already set and checks the sheet that appears: the
 * notice data behind it, the purpose lines in both languages, the ways to close it, and its
 * drawing. Most checks read the dumped view tree, so they depend on how the cards, title and
 * footer are nested. Helpers find a card by its shown name and climb from there to the container
 * wanted. The language has to be chosen before a sheet is built, and a test that opens a second
 * sheet closes the first window beforehand.
 */
#include "common/Localization.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/ScrollView.hpp"
#include "settingswindow/V4Root.hpp"
#include "settingswindow/notices/ThirdPartyNoticesView.hpp"
#include "settingswindow/tests/SettingsWindowTest.hpp"

#include <gmock/gmock.h>
#include <set>
#include <string>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::HasSubstr;
using ::testing::Not;

class ThirdPartyNoticesTest : public testing::SettingsWindowTest {
protected:
    // Sets the page and the flag in the fixture's shared `v4` before the root is built, so the
    // sheet is there from the first drawing. Going to the general page each time gives the closing
    // test a known page to compare with.
    std::shared_ptr<ui::HostingWindow> sheet(ui::ColorScheme scheme = ui::ColorScheme::light) {
        v4.open(V4Page::general);
        v4.licenses.set(true);
        auto host = show(ui::View(V4Root{&st, &v4, nullptr, nullptr}).colorScheme(scheme),
                         {{0, 0}, V4State::windowSize});
        return host;
    }
    // The nearest view of `kind` around the name of a card.
    ui::Node& around(ui::HostingWindow& host, const std::string& name, std::string_view kind) {
        // The climb starts at the named text itself and stops at the first node of the wanted
        // kind. With no such ancestor it ends at the root and returns that, so a changed nesting
        // shows up as a wrong text or size in the caller.
        ui::Node* n = &node(host, name);
        while (n->parent() && n->blueprint().kind() != kind) {
            n = n->parent();
        }
        return *n;
    }
    // The purpose line of the card of `name`, as shown.
    std::string purposeOf(ui::HostingWindow& host, const std::string& name) {
        // The purpose is the third text found inside the card's stack, after the name and one
        // more; `at` throws when there are fewer than three, rather than reading past the end.
        std::vector<ui::Node*> texts = ui::findAll(
            around(host, name, "vstack"), [](const ui::Node& n) { return n.blueprint().kind() == "text"; });
        const std::string line = ui::dumpTree(*texts.at(2));
        // Keeps what stands between the first two double quotes of the dump: for `text "abc"` they
        // are at 5 and 9, so it takes 3 characters from 6. A purpose that itself held a double
        // quote would be cut there.
        return line.substr(line.find('"') + 1, line.find('"', line.find('"') + 1) - line.find('"') - 1);
    }
};

TEST_F(ThirdPartyNoticesTest, TheFourteenNoticesHaveUniqueNamesAndTheLastPurposeHasNoKey) {
    const auto& all = ThirdPartyNotice::all();
    // Stops the test on a wrong count, because the fixed indexes up to 10 below need the entries
    // to exist.
    ASSERT_EQ(all.size(), 14u);
    std::set<std::string> names;
    for (const auto& notice : all) {
        names.insert(notice.name);
    }
    // The set drops repeated names, so it reaches 14 only when no two notices share one.
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(all[4].author, "Georgi Gerganov and contributors");
    EXPECT_EQ(all[8].name, "fredtok") << "the tokenizer of this build's correction server";
    EXPECT_EQ(all[10].name, "marlet_fst") << "the automaton of this build's word forms";
    EXPECT_EQ(ThirdPartyNotice::localizedPurpose("A purpose without a key"), "A purpose without a key");
}

TEST_F(ThirdPartyNoticesTest, EveryPurposeIsInTheInterfaceLanguage) {
    for (const char* code : {"en", "ru"}) {
        language(code);
        auto host = sheet();
        EXPECT_EQ(purposeOf(*host, "Speaker diarization models (Community-1, Core ML)"),
                  std::string(code) == "ru" ? "Дополнительные модели разделения собеседников"
                                            : "Optional meeting speaker separation models")
            << code;
        // The three runtimes share one key, so their expected text is read from the table of the
        // language just chosen instead of being written out twice.
        const std::string shared = Localization::string("licenses.purpose.speechRuntime", "");
        for (const char* runtime : {"NeMo-Speech.cpp", "sherpa-onnx", "whisper.cpp"}) {
            EXPECT_EQ(purposeOf(*host, runtime), shared) << code << " " << runtime;
        }
        EXPECT_EQ(purposeOf(*host, "FluidAudio"), std::string(code) == "ru"
                                                      ? "Дополнительное разделение собеседников"
                                                      : "Optional meeting speaker separation");
        host->window().close();
    }
}

TEST_F(ThirdPartyNoticesTest, EscapeOrTheCloseButtonEndsTheSheetAndClearsTheFlag) {
    for (bool escape : {true, false}) {
        auto host = sheet();
        ASSERT_NE(host->find("settings-notices"), nullptr);
        if (escape) {
            desktop.inputEvents().tapKey(platform::KeyCode::escape);
            // The key is only queued with the desktop's input; running the clock until idle lets
            // the sheet handle it before the flag is read.
            clock.runUntilIdle();
        } else {
            click(*host, "settings-notices-close");
        }
        EXPECT_FALSE(v4.licenses.get()) << escape;
        EXPECT_EQ(host->find("settings-notices"), nullptr) << escape;
        EXPECT_EQ(v4.page(), V4Page::general) << "nothing else changes";
        host->window().close();
    }
}

// The sheet is a card of its own over the window, which it dims and blurs as the other sheets do;
// closing it leaves the window sharp again.
TEST_F(ThirdPartyNoticesTest, TheSheetIsARoundedCardOverTheBlurredWindow) {
    auto host = sheet();
    EXPECT_THAT(ui::dumpTree(*host->graph().root()), HasSubstr("blur=3"));
    // Corners and shadow are looked for in the sheet's own subtree, so another rounded view in the
    // window cannot satisfy them; the blur is looked for from the root, since it belongs to what
    // lies behind.
    const std::string card = ui::dumpTree(node(*host, "settings-notices"));
    EXPECT_THAT(card, HasSubstr("clip=rounded-rectangle(18 continuous)")) << "its corners rounded\n" << card;
    EXPECT_THAT(card, HasSubstr("shadow=#0000004D 30 0,24")) << "lifted as the other sheets are";
    click(*host, "settings-notices-close");
    EXPECT_THAT(ui::dumpTree(*host->graph().root()), Not(HasSubstr("blur=3")));
    host->window().close();
}

TEST_F(ThirdPartyNoticesTest, ThePanelIsFixedInSizeScrollsItsCardsAndFollowsTheAppearance) {
    auto host = sheet();
    ui::Node& panel = node(*host, "settings-notices");
    EXPECT_EQ(panel.frame().size, ThirdPartyNoticesView::size);
    EXPECT_THAT(ui::dumpTree(panel), HasSubstr("fill=#F0F6F8"));
    ui::Node* scroll =
        ui::findAll(panel, [](const ui::Node& n) { return n.blueprint().kind() == "scroll"; }).front();
    // The scroll view's single content is taller than its viewport, which is what makes the list
    // scroll.
    EXPECT_LT(scroll->frame().size.height, scroll->child(0).frame().size.height) << "the cards scroll";
    // 680 - 40 leaves 640, and the lane kept for the scroll indicator comes off that.
    EXPECT_EQ(around(*host, "FluidAudio", "overlay").frame().size.width, 680 - 40 - ui::scrollIndicatorLane)
        << "as wide as the list offers beside its bar";
    // The insets belong to the container one level above the title's row, and for the footer three
    // levels above its text; wrapping either in another view shifts these steps.
    EXPECT_THAT(ui::dumpTree(*around(*host, "Third-party licenses", "hstack").parent()),
                HasSubstr("insets=20,24,20,24"));
    ui::Node& footer = node(
        *host, "Names belong to their owners. The terms are those of the versions included in this build.");
    EXPECT_THAT(ui::dumpTree(*footer.parent()->parent()->parent()), HasSubstr("insets=14,24,14,24"));
    // `panel`, `scroll` and `footer` point into this window's tree and are not used once it is
    // closed.
    host->window().close();
    auto night = sheet(ui::ColorScheme::dark);
    EXPECT_THAT(ui::dumpTree(node(*night, "settings-notices")), HasSubstr("fill=#070F17"));
}

} // namespace
} // namespace marlet
