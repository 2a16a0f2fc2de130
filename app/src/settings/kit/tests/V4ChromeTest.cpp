#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4GlowFill.hpp"
#include "settings/kit/V4RoundedChrome.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class V4ChromeTest : public marlet::testing::AppUiTest {
protected:
    static std::string hex(ui::Color color) { return color.resolve({}, {}).hex(); }
};

} // namespace

TEST_F(V4ChromeTest, TheCardShadowIsLargerInTheDarkAndItsEdgeLetsClicksThrough) {
    for (bool dark : {false, true}) {
        V4Palette p = V4Palette::current(dark ? ui::ColorScheme::dark : ui::ColorScheme::light);
        int clicks = 0;
        auto host = show(
            v4RoundedChrome(ui::Button(ui::Shape::rectangle().fill(ui::Color::clear()), [&] { ++clicks; })
                                .accessibilityIdentifier("content"),
                            p, std::nullopt, 16),
            {{0, 0}, {200, 100}});
        std::string dump = host->dump();
        EXPECT_NE(dump.find("shadow=" + hex(p.settings().cardShadow) + (dark ? " 14 0,10" : " 12 0,8")),
                  std::string::npos)
            << dump;
        EXPECT_NE(dump.find("shadow=" + hex(p.settings().cardFineShadow) + " 1 0,1"), std::string::npos);
        EXPECT_NE(dump.find("rounded-rectangle(16) (0, 0, 200, 100) fill=" + hex(p.group())),
                  std::string::npos);
        EXPECT_NE(dump.find("border=" + hex(p.settings().cardEdge) + " width=0.5"), std::string::npos);
        desktop.inputEvents().click(host->screenPoint({0.2, 50}));
        clock.runUntilIdle();
        EXPECT_EQ(clicks, 1) << "a click on the edge reaches the content";
    }
}

TEST_F(V4ChromeTest, GlowLayersStackWithTheFirstInFront) {
    ui::Color a = ui::Color::hex(0xFF0000), b = ui::Color::hex(0x00FF00), c = ui::Color::hex(0x0000FF);
    auto host = show(V4GlowFill{ui::Color::white(), {{a, 100, 0, 0}, {b, 200, 1, 1}, {c, 300, 0.5, -0.5}}},
                     {{0, 0}, {200, 100}});
    std::string dump = host->dump();
    std::size_t base = dump.find("fill=#FFFFFF");
    std::size_t back = dump.find(hex(c));
    std::size_t middle = dump.find(hex(b));
    std::size_t front = dump.find(hex(a));
    EXPECT_LT(base, back);
    EXPECT_LT(back, middle);
    EXPECT_LT(middle, front) << dump;
}

TEST_F(V4ChromeTest, ButtonStyleIsThirtyHighAndFadesWhilePressed) {
    V4Palette p = V4Palette::current(ui::ColorScheme::light);
    auto host = show(ui::HStack({ui::Button(
                                     ui::Text::verbatim("Save"), [] {}, V4ButtonStyle{p, true})
                                     .accessibilityIdentifier("save"),
                                 ui::Button(
                                     ui::Text::verbatim("Cancel"), [] {}, V4ButtonStyle{p})
                                     .accessibilityIdentifier("cancel")}),
                     {{0, 0}, {300, 60}});
    EXPECT_EQ(node(*host, "save").frame().size.height, 30);
    std::string dump = host->dump();
    EXPECT_NE(dump.find("fill=" + hex(p.pri())), std::string::npos);
    EXPECT_NE(dump.find("text \"Save\" ("), std::string::npos);
    EXPECT_NE(dump.find("fg=#FFFFFF", dump.find("text \"Save\" (")), std::string::npos) << "white on primary";
    EXPECT_NE(dump.find("fill=" + hex(p.ctl())), std::string::npos);
    EXPECT_NE(dump.find("border=" + hex(p.ctlLine()) + " width=0.5"), std::string::npos);
    pressMouse(*host, "cancel");
    EXPECT_NE(host->dump().find("opacity=0.8"), std::string::npos) << host->dump();
    releaseMouse(centerOf(*host, "cancel"));
    EXPECT_EQ(host->dump().find("opacity=0.8"), std::string::npos);
}
