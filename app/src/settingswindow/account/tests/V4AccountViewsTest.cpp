/*
 * Drives the sign-in sheet and the account page, each in a window of its own without the rest of
 * the settings window. Both views work on the fixture's V4State: a test sets its overlay or info,
 * clicks by text or identifier, and reads the overlay back to see what the click did. The page's
 * three actions are plain callbacks here that only count. One test leaves the windows aside and
 * measures the brand marks' vector shapes.
 */
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4SVG.hpp"
#include "settingswindow/account/V4AccountPage.hpp"
#include "settingswindow/account/V4SignInSheet.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

// The sheet or the page over a window of their own, on a state of the test's.
class V4AccountViewsTest : public testing::UiTestOn<testing::AppTest> {
protected:
    V4Palette palette(bool dark = false) const {
        return V4Palette::current(dark ? ui::ColorScheme::dark : ui::ColorScheme::light);
    }
    // The overlay is set before the view is shown, so that a test can tell a closed sheet (empty)
    // from one still open. No controller is passed, so choosing a provider starts no real sign-in.
    std::shared_ptr<HostingWindow> showSheet(double width = 900) {
        v4.setOverlay(V4Overlay::signin());
        return show(ui::View(V4SignInSheet{&v4, nullptr, palette()}), {{0, 0}, {width, 640}});
    }
    // Each callback adds one to its counter, so a test notices a press that did nothing as well as
    // one that ran twice.
    std::shared_ptr<HostingWindow> showPage() {
        return show(ui::View(V4AccountPage{.v4 = &v4,
                                           .p = palette(),
                                           .signOut = [this] { ++signOuts; },
                                           .manageAccount = [this] { ++manages; },
                                           .deleteAccount = [this] { ++deletions; }}),
                    {{0, 0}, {640, 500}});
    }
    static bool has(HostingWindow& host, std::string_view textOrId) {
        return host.findText(textOrId) != nullptr || host.find(textOrId) != nullptr;
    }

    // The views are given this state's address, so it has to outlive the windows that show them;
    // as a fixture member it lasts for the whole test.
    V4State v4;
    int signOuts = 0;
    int manages = 0;
    int deletions = 0;
};

TEST_F(V4AccountViewsTest, ChoosingGoogleShowsTheWaitInPlaceOfTheChoice) {
    auto host = showSheet();
    for (const char* text : {"Sign in to Marlet", "Continue with Google", "Apple — coming soon",
                             "Email — coming soon", "Speech is still recognized on this Mac."}) {
        EXPECT_TRUE(has(*host, text)) << text;
    }
    EXPECT_FALSE(has(*host, "Continue with Apple")) << "Apple is only listed as coming";
    click(*host, "signin-google");
    EXPECT_TRUE(has(*host, "Opening Google…"));
    EXPECT_TRUE(has(*host, "Continue in your browser"));
    EXPECT_TRUE(has(*host, "signin-progress"));
    EXPECT_FALSE(has(*host, "signin-google")) << "the button cannot be pressed twice";
    EXPECT_EQ(v4.overlay.get(), V4Overlay::signin()) << "without a controller only the wait shows";
}

TEST_F(V4AccountViewsTest, TheCardIsFixedWideAndOnlyClicksOutsideItOrOnCloseCloseIt) {
    // The card has to measure the same in both windows, so the 480 case fails if the card starts
    // to follow the window's width.
    for (double width : {900.0, 480.0}) {
        auto host = showSheet(width);
        EXPECT_DOUBLE_EQ(node(*host, "signin-card").frame().size.width, V4SignInSheet::cardWidth);
        click(*host, "Sign in to Marlet");
        click(*host, "Email — coming soon");
        EXPECT_EQ(v4.overlay.get(), V4Overlay::signin()) << "a click on the card stays there";
    }
    for (bool outside : {true, false}) {
        auto host = showSheet();
        if (outside) {
            // The area around the card has no text or identifier to click by, so the press goes to
            // a point near the window's corner, and the clock then runs until the click has been
            // handled.
            desktop.inputEvents().click(host->screenPoint({20, 20}), platform::MouseButton::left, 1);
            clock.runUntilIdle();
        } else {
            click(*host, "signin-close");
        }
        EXPECT_EQ(v4.overlay.get(), std::nullopt) << outside;
    }
}

TEST_F(V4AccountViewsTest, TheMarksScaleFromTheirGridsAndUseTheirPaletteOfCommands) {
    // The apple is drawn on a 16-unit grid, so at size 15 its lengths and offsets shrink by 15/16:
    // a width of 8 becomes 7.5.
    const ui::Rect apple = V4SVG::path(V4BrandMark::appleElement()).boundingRect();
    const ui::Rect scaled = V4BrandMark::appleShape(15, false).path.boundingRect();
    EXPECT_NEAR(scaled.size.width, apple.size.width * 15 / 16, 1e-9);
    EXPECT_NEAR(scaled.origin.y, apple.origin.y * 15 / 16, 1e-9);
    EXPECT_EQ(V4BrandMark::appleShape(15, true).color, ui::Color::white());
    EXPECT_EQ(V4BrandMark::appleShape(15, false).color, ui::Color::black());

    const auto& pieces = V4BrandMark::googlePieces();
    ASSERT_EQ(pieces.size(), 4U);
    const std::vector<std::uint32_t> colours{0xEA4335, 0x4285F4, 0xFBBC05, 0x34A853};
    // Leaves only the path commands: nine characters go from the front and three from the end. The
    // loop below appends the four Google pieces, so one check covers both marks.
    std::string data(V4BrandMark::appleElement().substr(9));
    data.resize(data.size() - 3); // the element's closing quote and "/>"
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].first, static_cast<int>(i));
        EXPECT_EQ(pieces[i].second.first, colours[i]);
        // 48 is the pieces' own grid, so at this size the scale is 1 and the bounds compare
        // directly with 0 and 48.
        const ui::Rect full = V4BrandMark::pieceShape(pieces[i], 48).path.boundingRect();
        EXPECT_NEAR(V4BrandMark::pieceShape(pieces[i], 15).path.boundingRect().size.height,
                    full.size.height * 15 / 48, 1e-9);
        EXPECT_GE(full.origin.x, 0);
        EXPECT_LE(full.origin.x + full.size.width, 48) << "inside the grid";
        data += pieces[i].second.second;
    }
    // Digits, signs and separators are skipped. A letter outside this set, such as an arc's A,
    // fails here.
    for (char c : data) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            EXPECT_NE(std::string_view("MCcslHhvz").find(c), std::string_view::npos) << c;
        }
    }
}

TEST_F(V4AccountViewsTest, SignedOutThePageOffersTheSheet) {
    auto host = showPage();
    EXPECT_FALSE(has(*host, "account-identity"));
    EXPECT_FALSE(has(*host, "account-delete"));
    click(*host, "account-sign-in");
    EXPECT_EQ(v4.overlay.get(), V4Overlay::signin());
}

TEST_F(V4AccountViewsTest, SignedInThePageShowsWhoAndItsActionsRunTheRoutersOnce) {
    struct Case {
        std::string email;
        std::string name;
    };
    // The name is the part of the address before the @ with its first letter raised, and "Account"
    // when there is no address. The last case is long enough to need cutting.
    for (const Case& c : {Case{"anna@example.test", "Anna"}, Case{"", "Account"},
                          Case{"a-very-long-address-that-goes-on-and-on-and-on@subdomain.example.test",
                               "A-very-long-address-that-goes-on-and-on-and-on"}}) {
        v4.info.set({true, c.email});
        auto host = showPage();
        EXPECT_TRUE(has(*host, c.name)) << c.email;
        EXPECT_TRUE(has(*host, c.name.substr(0, 1))) << "the avatar's letter";
        EXPECT_EQ(has(*host, "account-email"), !c.email.empty());
        const ui::Rect card = node(*host, "account-identity").frame();
        EXPECT_LE(card.maxX(), 640) << "a long address is cut, not the card widened";
        if (!c.email.empty()) {
            EXPECT_LE(node(*host, "account-email").frame().maxX(),
                      node(*host, "account-manage-on-website").frame().minX());
        }
    }
    // The loop's last case is still set, so the actions are pressed with the long address on the
    // page.
    auto host = showPage();
    click(*host, "account-manage-on-website");
    click(*host, "account-sign-out");
    click(*host, "account-delete");
    EXPECT_EQ(manages, 1);
    EXPECT_EQ(signOuts, 1);
    EXPECT_EQ(deletions, 1);

    // The state changes under the page already on show, which has to redraw by itself; showing a
    // new one would not prove that.
    v4.info.set({false, ""});
    clock.runUntilIdle();
    EXPECT_TRUE(has(*host, "account-sign-in")) << "a deletion shows the signed-out page at once";
    EXPECT_FALSE(has(*host, "account-identity"));
}

} // namespace
} // namespace marlet
