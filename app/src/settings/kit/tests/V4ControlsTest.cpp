#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Published.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settings/kit/tests/V4KitTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;

namespace {

class V4ControlsTest : public marlet::testing::V4KitTest {
protected:
    // The knob's distance from the track's leading edge.
    static double knobAt(ui::HostingWindow& host) {
        return all(host, "circle").front()->frame().minX() -
               all(host, "capsule(continuous)").front()->frame().minX();
    }
    static std::string trackLine(ui::HostingWindow& host) {
        return ui::dumpLine(*all(host, "capsule(continuous)").front());
    }
};

// A switch whose value a model holds, as a settings page shows one.
struct ModelSwitch {
    ui::Published<bool>* on;
    bool disabled = false;
    V4Palette p;
    int* clicks;
    ui::View body() const {
        return V4Switch{on->get(), disabled, p, [clicks = clicks] { ++*clicks; }};
    }
};

} // namespace

TEST_F(V4ControlsTest, ADisabledSwitchIsDrawnOffAndFadedAndIgnoresClicks) {
    int clicks = 0;
    auto host = show(V4Switch{true, true, light, [&] { ++clicks; }}, {{0, 0}, {38, 22}});
    EXPECT_EQ(knobAt(*host), 2);
    EXPECT_NE(trackLine(*host).find("fill=#C3CFD3"), std::string::npos) << trackLine(*host);
    EXPECT_NE(host->dump().find("opacity=0.35"), std::string::npos);
    desktop.inputEvents().click(host->screenPoint({19, 11}));
    clock.runUntilIdle();
    EXPECT_EQ(clicks, 0);

    auto darkOff = show(V4Switch{false, false, dark, [] {}}, {{0, 0}, {38, 22}});
    EXPECT_NE(trackLine(*darkOff).find("fill=#34434D"), std::string::npos);
    EXPECT_NE(ui::dumpLine(*all(*darkOff, "circle").front()).find("fill=#E3EAEC"), std::string::npos);
}

TEST_F(V4ControlsTest, ASwitchReportsAClickAndSlidesWhenItsOwnerChangesTheValue) {
    ui::Published<bool> on(false);
    int clicks = 0;
    auto host = show(ModelSwitch{&on, false, light, &clicks}, {{0, 0}, {38, 22}});
    desktop.inputEvents().click(host->screenPoint({19, 11}));
    clock.runUntilIdle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(knobAt(*host), 2) << "the switch never changes its value itself";
    on.set(true);
    clock.advance(0.09);
    host->layoutIfNeeded();
    EXPECT_GT(knobAt(*host), 2);
    EXPECT_LT(knobAt(*host), 18);
    clock.advance(0.1);
    host->layoutIfNeeded();
    EXPECT_EQ(knobAt(*host), 18);
    EXPECT_NE(trackLine(*host).find("fill=" + light.acc().resolve({}, {}).hex()), std::string::npos);
}

TEST_F(V4ControlsTest, ASegmentedControlRaisesEveryMatchingChoiceAndReportsEveryClick) {
    std::vector<int> picked;
    auto seg = [&](int value) {
        return V4Seg<int>{{{1, "Off"_words}, {2, "On"_words}, {3, "A much longer choice"_words}},
                          value,
                          light,
                          [&](const int& v) { picked.push_back(v); }};
    };
    auto host = show(seg(2), {{0, 0}, {400, 32}});
    std::vector<ui::Node*> faces = all(*host, "rounded-rectangle(8 continuous)");
    std::string raised = "fill=" + light.ctl().resolve({}, {}).hex();
    ASSERT_EQ(faces.size(), 6u) << "a face and a border per segment";
    EXPECT_EQ(ui::dumpLine(*faces[0]).find(raised), std::string::npos);
    EXPECT_NE(ui::dumpLine(*faces[2]).find(raised), std::string::npos);
    EXPECT_NE(ui::dumpLine(*faces[3]).find("border=" + light.ctlLine().resolve({}, {}).hex()),
              std::string::npos);
    std::vector<ui::Node*> segments = all(*host, "button");
    std::vector<ui::Node*> texts = all(*host, "text");
    ASSERT_EQ(segments.size(), 3u);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(ui::dumpLine(*texts[1]).find("12 medium fg=" + light.ink().resolve({}, {}).hex()),
              std::string::npos);
    EXPECT_NE(ui::dumpLine(*texts[0]).find("12 regular fg=" + light.sec().resolve({}, {}).hex()),
              std::string::npos);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(ui::dumpLine(*texts[i]).find("shown="), std::string::npos) << "never truncated";
        EXPECT_NEAR(segments[i]->frame().size.width, texts[i]->frame().size.width + 24, 1e-9);
    }
    EXPECT_EQ(all(*host, "V4Seg").front()->frame().size.height, 32);
    click(*host, "On");
    click(*host, "Off");
    EXPECT_EQ(picked, (std::vector<int>{2, 1})) << "the current choice is reported too";

    auto none = show(seg(7), {{0, 0}, {400, 32}});
    EXPECT_EQ(none->dump().find(raised + " shadow"), std::string::npos)
        << "no choice matches, none is raised";
}
