/*
 * Checks the question asked before the model download: its wording and size in two languages, its
 * answers by key and by click, its fact symbols and its mirrored layout. The tests of the answers
 * run the real modal question through `answer`, while the layout tests show the view directly with
 * a callback that ignores the answer. Sizes come from an artifact description set by the test, so
 * nothing is downloaded.
 */
#include "common/AppLanguage.hpp"
#include "common/ByteCount.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/views/OnboardingModelConsentView.hpp"
#include "onboarding/views/OnboardingModelDownloadPrompt.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Hosting.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

namespace ui = platform::ui;
namespace Prompt = OnboardingModelDownloadPrompt;

class OnboardingConsentTest : public testing::OnboardingViewTest {
protected:
    // The card in front, as the person sees it.
    HostingWindow& shown() {
        // The card is found through the desktop's key window, so it has to be key at this moment;
        // the expectation names the cause before the pointer is used.
        auto key = desktop.windows().keyWindow();
        EXPECT_NE(key, nullptr) << "no card is key";
        return *ui::Hosting::current().hostOf(*key);
    }
    // Asks while the person does `act` in the card.
    bool answer(std::function<void(HostingWindow&)> act) {
        // The act is queued before `ask` is called, because `ask` returns only once the question
        // has been answered. The checks on identifier, size and style run before the act, while
        // the card is still open.
        desktop.application().whenNextModalRuns([this, act] {
            HostingWindow& card = shown();
            EXPECT_EQ(card.window().identifier(), Prompt::windowIdentifier);
            EXPECT_EQ(card.contentSize(), Prompt::windowSize);
            EXPECT_EQ(card.window().styleMask(), 0u) << "no title bar and no window buttons";
            act(card);
        });
        return Prompt::ask();
    }
};

// The size the question names is the size the download's progress names, small models too.
TEST_F(OnboardingConsentTest, TheSizeFactWritesTheDownloadAsItsProgressDoes) {
    // This first copy is taken before the string tables are installed, so it checks the Russian
    // texts written in the code.
    const Prompt::Copy copy = Prompt::copy();
    ASSERT_EQ(copy.facts.size(), 3u);
    EXPECT_EQ(copy.facts[0].resolved(), formatByteCount(713975456, 3) + ", один раз");
    EXPECT_EQ(copy.title.resolved(), "Речь распознаётся\nпрямо на вашем Mac.");
    EXPECT_EQ(copy.later.resolved(), "Не сейчас");
    EXPECT_EQ(copy.download.resolved(), "Скачать и начать");

    testing::FixtureBundle bundle(home() / "Applications");
    testing::installAppStrings(bundle, {"en", "ru"});
    // The units step by 1024: 713975456 / 1048576 is about 680.9 and 512000 / 1024 is exactly 500,
    // while 900 stays below the first step and is written in bytes. Russian differs in the decimal
    // comma as well as in the words.
    const struct {
        std::string_view language;
        std::int64_t bytes;
        std::string_view fact;
    } cases[] = {
        {"en", 713975456, "680.9 MB, once"}, {"en", 512'000, "500 KB, once"},
        {"en", 900, "900 bytes, once"},      {"ru", 713975456, "680,9 МБ, один раз"},
        {"ru", 512'000, "500 КБ, один раз"},
    };
    for (const auto& c : cases) {
        (void)AppLanguage::select(c.language, platform::Defaults::standard());
        // Only the byte count matters to the fact. The copy is made anew for each case, after both
        // the language and the artifact are set.
        NativePilotAssets::useArtifactForTesting({"/model", "", c.bytes, 1});
        EXPECT_EQ(Prompt::copy().facts[0].resolved(), c.fact) << c.language << ", " << c.bytes << " bytes";
    }
}

// Escape is the later button and Return the download button; either answer closes the card.
TEST_F(OnboardingConsentTest, EscapeAnswersLaterAndReturnDownloadsEachClosingTheCard) {
    // The shared pointer outlives the question, so the window can still be asked whether it is
    // visible after `ask` has returned.
    std::shared_ptr<platform::Window> card;
    EXPECT_FALSE(answer([&](HostingWindow& host) {
        card = host.sharedWindow();
        EXPECT_TRUE(host.window().canBecomeMain());
        tapKey(platform::KeyCode::escape);
    }));
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(answer([&](HostingWindow& host) {
        card = host.sharedWindow();
        tapKey(platform::KeyCode::returnKey);
    }));
    EXPECT_FALSE(card->isVisible());
    // The buttons give the same answers as the keys: download returns true, later returns false.
    EXPECT_TRUE(answer([&](HostingWindow& host) { click(host, "onboarding-consent-download"); }));
    EXPECT_FALSE(answer([&](HostingWindow& host) { click(host, "onboarding-consent-later"); }));
}

// There are three symbols and the index wraps round, so index 3 gives the symbol of index 0. The
// view is then shown with a fourth fact to check that it draws the wrapped symbol too.
TEST_F(OnboardingConsentTest, AFourthFactTakesTheFirstSymbolAgain) {
    EXPECT_EQ(OnboardingModelConsentView::factSymbol(0), "arrow.down.circle.fill");
    EXPECT_EQ(OnboardingModelConsentView::factSymbol(1), "lock.fill");
    EXPECT_EQ(OnboardingModelConsentView::factSymbol(2), "sparkles");
    Prompt::Copy copy = Prompt::copy();
    copy.facts.push_back("A fourth fact"_words);
    auto host = showView(OnboardingModelConsentView{copy, false, [](bool) {}}, Prompt::windowSize);
    const std::string fourth = ui::dumpTree(node(*host, "onboarding-consent-fact-3"));
    EXPECT_NE(fourth.find("arrow.down.circle.fill"), std::string::npos) << fourth;
}

// Right to left the card is mirrored: the brand, the texts and the later button at the right, the
// download button at the left.
TEST_F(OnboardingConsentTest, ARightToLeftCardIsMirrored) {
    auto card = [&](ui::LayoutDirection direction) {
        return showView(OnboardingModelConsentView{Prompt::copy(), false, [](bool) {}}, Prompt::windowSize,
                        ui::ColorScheme::light, direction);
    };
    auto ltr = card(ui::LayoutDirection::leftToRight);
    auto rtl = card(ui::LayoutDirection::rightToLeft);
    // In a card 640 points wide, mirroring sends x to 640 - x and swaps the edges: something from
    // 100 to 200 lands at 440 to 540. That is why a right edge in one layout is compared with a
    // left edge in the other.
    const ui::Rect later = node(*ltr, "onboarding-consent-later").frame();
    const ui::Rect download = node(*ltr, "onboarding-consent-download").frame();
    EXPECT_LT(later.maxX(), download.minX());
    EXPECT_EQ(node(*rtl, "onboarding-consent-later").frame().maxX(), 640 - later.minX());
    EXPECT_EQ(node(*rtl, "onboarding-consent-download").frame().minX(), 640 - download.maxX());
    EXPECT_EQ(node(*rtl, "onboarding-consent-fact-0").frame().maxX(),
              640 - node(*ltr, "onboarding-consent-fact-0").frame().minX());
    // The arrow has to turn with the layout as well, since mirroring the frames alone would leave
    // it pointing backwards.
    EXPECT_NE(rtl->findText("←"), nullptr);
}

} // namespace
} // namespace marlet
