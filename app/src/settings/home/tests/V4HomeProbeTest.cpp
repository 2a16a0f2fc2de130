// The home page's stand probes: marks that record where their parts lie only on a stand and never in a
// measuring copy, records only their own mark takes away, and the strict parse of the stand's step.
#include "settings/home/V4HomeProbe.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/home/V4HomeSizing.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class V4HomeProbeTest : public marlet::testing::SettingsTextTest {
protected:
    platform::Environment& environment = platform::Environment::current();
    // The records belong to the class and not to a window, so they can outlast a test. The tests
    // therefore use ids of their own.
    static bool recorded(std::string_view id) { return V4HomeProbe::frames().contains(id); }
};

TEST_F(V4HomeProbeTest, OffAStandNothingIsMarkedAndTheStepIsNeverRead) {
    // The step is set while the stand switch is not, which shows that the step alone has no
    // effect.
    environment.set("MARLET_STAND_HOME_STEP", "2");
    auto host = show(homeProbe(ui::Text::verbatim("heading"), "probe-off-heading"));
    EXPECT_FALSE(recorded("probe-off-heading"));
    EXPECT_FALSE(V4HomeProbe::owners().contains("probe-off-heading"));
    EXPECT_EQ(V4StandOverrides::homeStep(), std::nullopt);
    // Being set is what counts, not the value. The step is read again on each call, so it appears
    // without building anything anew.
    environment.set("MARLET_STAND_MIC", "");
    EXPECT_EQ(V4StandOverrides::homeStep(), 2) << "an empty stand switch is set";
}

TEST_F(V4HomeProbeTest, TheStepIsAWholeNumberWithAtMostASign) {
    struct Case {
        std::string value;
        std::optional<std::int64_t> step;
    };
    // The whole string has to be used up, so spaces, letters and a second sign are refused. Both
    // ends of the 64-bit range are accepted, while a number beyond it gives no step and is not
    // clamped.
    const Case cases[] = {{"2", 2},
                          {"+2", 2},
                          {"-1", -1},
                          {"0", 0},
                          {"", std::nullopt},
                          {"+", std::nullopt},
                          {"-", std::nullopt},
                          {"2 ", std::nullopt},
                          {" 2", std::nullopt},
                          {"2a", std::nullopt},
                          {"+-2", std::nullopt},
                          {"99999999999999999999", std::nullopt},
                          {"9223372036854775807", INT64_MAX},
                          {"-9223372036854775808", INT64_MIN}};
    for (const Case& c : cases) {
        EXPECT_EQ(V4StandOverrides::parseHomeStep(c.value), c.step) << "\"" << c.value << "\"";
    }
}

TEST_F(V4HomeProbeTest, AMarkRecordsItsFrameAsItMovesAndOnlyItsOwnerTakesTheRecordAway) {
    environment.set("MARLET_STAND_MIC", "Stand Mic");
    ui::Published<bool> older{true};
    struct Page {
        // A local struct cannot capture the test's variables, so the flag comes in as a pointer.
        ui::Published<bool>* older;
        ui::View body() const {
            // The row of 30 points on top keeps the marks away from y = 0, and the first row
            // pushes the second further down.
            std::vector<ui::View> rows{ui::Text::verbatim("top").frame(std::nullopt, 30)};
            if (older->get()) {
                // Both rows use the same id on purpose, so two marks compete for one record.
                rows.push_back(homeProbe(ui::Text::verbatim("first"), "probe-row"));
            }
            rows.push_back(homeProbe(ui::Text::verbatim("second"), "probe-row"));
            return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
                .frame({.maxWidth = ui::infinity,
                        .maxHeight = ui::infinity,
                        .alignment = ui::Alignment::topLeading()});
        }
    };
    auto host = show(Page{&older});
    ASSERT_TRUE(recorded("probe-row"));
    const ui::Rect newer = V4HomeProbe::frames().at("probe-row");
    EXPECT_EQ(newer.origin.y, host->findText("second")->frame().minY()) << "the one laid out last";
    // When the first row goes, its mark gives up the id. The record already belongs to the second
    // mark, so it has to stay.
    older.set(false);
    clock.runUntilIdle();
    host->layoutIfNeeded();
    ASSERT_TRUE(recorded("probe-row")) << "the older mark's leaving keeps the newer record";
    // The second row has moved up into the place of the first, and the record must show the new
    // frame.
    EXPECT_EQ(V4HomeProbe::frames().at("probe-row"), host->findText("second")->frame())
        << "and follows its move";

    // Hands the record to a different owner by hand. Closing the window then makes the remaining
    // mark leave, and it may not remove what it no longer owns.
    V4HomeProbe::record("probe-row", "someone else", {{1, 2}, {3, 4}});
    host.reset();
    clock.runUntilIdle();
    EXPECT_TRUE(recorded("probe-row")) << "another owner's record stays";
    // With the matching owner both the frame and the owner entry go.
    V4HomeProbe::forget("probe-row", "someone else");
    EXPECT_FALSE(recorded("probe-row"));
    EXPECT_FALSE(V4HomeProbe::owners().contains("probe-row"));
}

TEST_F(V4HomeProbeTest, AMeasuringCopyRecordsNothingButItsOwnMarkRecordsIt) {
    environment.set("MARLET_STAND_MIC", "");
    // The sizing flag covers the copy and what is inside it. The mark put around the copy below
    // lies outside that reach and still records.
    ui::View copy = ui::View(homeProbe(ui::Text::verbatim("inside"), "probe-stage-key"))
                        .environment<V4HomeSizingKey>(true);
    // The unlimited width makes the part fill the window, so that the resize below changes its
    // frame.
    auto host = show(homeProbe(copy.frame({.maxWidth = ui::infinity}), "probe-own-dict"));
    EXPECT_FALSE(recorded("probe-stage-key"));
    ASSERT_TRUE(recorded("probe-own-dict"));
    const ui::Rect before = V4HomeProbe::frames().at("probe-own-dict");
    host->setContentSize({300, 200});
    clock.runUntilIdle();
    host->layoutIfNeeded();
    EXPECT_NE(V4HomeProbe::frames().at("probe-own-dict"), before) << "a resize widens the part";
    // Replaces the whole set of frames, so nothing recorded here is left for a later test.
    V4HomeProbe::setFrames({});
    EXPECT_TRUE(V4HomeProbe::frames().empty());
}

} // namespace
