/*
 * Checks the help card from two sides: placement, speeds and potential as static functions with
 * exact numbers, and the drawn card in a hosted window where sliders are moved, buttons clicked
 * and texts looked up. month() supplies the figures behind the expected texts, and closes counts
 * the calls of the card's close callback. The last two tests cover the overlay values and the
 * button that opens a topic.
 */
#include "settings/home/V4HelpCard.hpp"

#include "common/HorizontalSpace.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/SliderControl.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4HelpButton.hpp"
#include "settings/V4State.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;

namespace {

class V4HelpCardTest : public SettingsTextTest {
protected:
    // Typing at `gap` milliseconds a key (300 characters per minute at 200), 12,000 typed characters
    // over ten days, and 900 dictated characters that took a minute of speech and processing.
    static MonthlyStatsMonth month(std::optional<std::int64_t> gap = 200) {
        MonthlyStatsMonth record;
        // Without a gap the histogram stays empty, which stands for a month with no measured
        // typing speed.
        if (gap) {
            record.typingGapHistogram = {{*gap, 50}};
        }
        record.measuredBenefitTypingCharacters = 12000;
        record.activeDays = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        record.measuredCappedDictatedCharacters = 900;
        // 50 + 10 = 60 seconds for 900 characters make 1/15 s a character by voice: the 0.067 s
        // and the 900 characters a minute that later tests expect.
        record.measuredCappedSpeechWorkSeconds = 50;
        record.measuredCappedProcessingSeconds = 10;
        return record;
    }
    // Both dates are fixed, the second at 16 March 2025, 00:00 UTC, so the results don't depend on
    // the day the tests run.
    static V4StatsModel model(MonthlyStatsMonth record) {
        platform::Date march = *platform::Calendar("UTC").monthStart(2025, 3);
        return V4StatsModel(MonthlyStatsSnapshot{march, std::move(record), {}, false, false},
                            march + 86400 * 15);
    }
    // The card in a 900 × 640 window whose origin is the card's space, as the settings root hosts it.
    std::shared_ptr<HostingWindow> showCard(V4Help kind, MonthlyStatsMonth record, ui::Rect anchor) {
        // The close callback captures the fixture, so a click on the close button can be counted
        // after this function has returned.
        V4HelpCard card{kind, anchor, {900, 640}, model(std::move(record)), light, [this] { ++closes; }};
        return show(ui::ZStack(ui::Alignment::topLeading(), {ui::View(card)})
                        .frame(900, 640, ui::Alignment::topLeading()),
                    {{0, 0}, {900, 640}});
    }
    // The id must belong to a hosted slider: the cast isn't checked.
    ui::SliderControl& slider(HostingWindow& host, std::string_view id) {
        return static_cast<ui::SliderControl&>(*ui::hostedControl(node(host, id)));
    }
    void slide(HostingWindow& host, std::string_view id, double to) {
        // Sets the value through the slider's binding, then runs the queued work so that the card
        // shows the new figures before a test looks for them.
        slider(host, id).value->set(to);
        clock.runUntilIdle();
    }
    bool shows(HostingWindow& host, std::string_view text) { return host.findText(text) != nullptr; }

    int closes = 0;
};

TEST_F(V4HelpCardTest, TheCardStaysWithinTheWindowUnderItsAnchorOrAboveIt) {
    // Expected points in a 900 × 640 window with a margin of 10: x is the anchor's centre less
    // half the card, held between 10 and 510, and y is 8 below the anchor if the card ends by 630.
    // For the third case, 450 - 190 = 260 and 116 + 8 = 124.
    struct Case {
        ui::Rect anchor;
        ui::Size card;
        ui::Point at;
    };
    for (const Case& c : {
             Case{{{92, 100}, {16, 16}}, {380, 200}, {10, 124}},   // centred at 100: held at the left margin
             Case{{{842, 100}, {16, 16}}, {380, 200}, {510, 124}}, // centred at 850: 900 − 390
             Case{{{442, 100}, {16, 16}}, {380, 200}, {260, 124}}, // centred under the button
             Case{{{442, 584}, {16, 16}}, {380, 300}, {260, 276}}, // 608 + 300 > 630: above, 308 up
             Case{{{442, 584}, {16, 16}}, {380, 0}, {260, 608}},   // before it is measured: below
             Case{{{442, 200}, {16, 16}}, {380, 500}, {260, 10}},  // above, but never above 10
             Case{{{442, 100}, {16, 16}}, {380, 506}, {260, 124}}, // 124 + 506 = 630 still fits
         }) {
        // The sixth case needs both limits: below, 224 + 500 = 724 passes 630; above, 200 - 8 -
        // 500 = -308 is held at 10.
        ui::Point at = V4HelpCard::placement(c.anchor, {900, 640}, c.card);
        EXPECT_EQ(at.x, c.at.x) << c.anchor.minX() << "," << c.anchor.minY();
        EXPECT_EQ(at.y, c.at.y) << c.anchor.minX() << "," << c.anchor.minY();
    }
}

TEST_F(V4HelpCardTest, TheTypingSpeedStartsFromTheMonthWithinItsSliderBounds) {
    struct Case {
        std::optional<std::int64_t> gap;
        double start, lowest;
    };
    // The speed is 60,000 ms divided by the gap: 200 gives 300, and 667 gives 89.96, rounded to
    // 90. Such a slow month also lowers the slider's bound from 120 to 90, so the start stays in
    // range. Without a gap the start is 268.
    for (const Case& c : {Case{std::nullopt, 268, 120}, Case{667, 90, 90}, Case{200, 300, 120}}) {
        EXPECT_EQ(V4HelpCard::startSpeed(month(c.gap)), c.start);
        EXPECT_EQ(V4HelpCard::lowestSpeed(month(c.gap)), c.lowest);
    }
    // The same slow month through the drawn card: the slider and its caption must agree with the
    // static functions.
    auto host = showCard(V4Help::howcount, month(667), {{442, 100}, {16, 16}});
    EXPECT_EQ(slider(*host, "help-speed").currentValue(), 90);
    EXPECT_EQ(slider(*host, "help-speed").minValue, 90);
    EXPECT_EQ(slider(*host, "help-speed").maxValue, 500);
    EXPECT_TRUE(shows(*host, "If you typed at 90 characters/min"));
}

TEST_F(V4HelpCardTest, ThePotentialScalesTheSavingPerCharacterToThirtyDays) {
    MonthlyStatsMonth record = month();
    // 0.2 s by hand − 1/15 s by voice, for 3,000 of 12,000 characters over 10 days, × 30.
    EXPECT_NEAR(V4HelpCard::potentialSeconds(record, 300, 25), 1200, 1e-9);
    // Half of 12,000 is 6,000 characters; at 2/15 s saved on each that is 800 s in ten days and
    // 2,400 s in thirty.
    EXPECT_NEAR(V4HelpCard::potentialSeconds(record, 300, 50), 2400, 1e-9);
    EXPECT_EQ(V4HelpCard::potentialSeconds(record, 300, 0), 0);
    // 1,200 characters a minute are 0.05 s each by hand, quicker than 0.067 s by voice, so the
    // negative saving is held at 0.
    EXPECT_EQ(V4HelpCard::potentialSeconds(record, 1200, 25), 0) << "h below v saves nothing";
    MonthlyStatsMonth spoken = record;
    // With no dictated characters there is no voice time to subtract: 0.2 × 3,000 = 600 s in ten
    // days, 1,800 s in thirty.
    spoken.measuredCappedDictatedCharacters.reset();
    EXPECT_NEAR(V4HelpCard::potentialSeconds(spoken, 300, 25), 0.2 * 3000 / 10 * 30, 1e-9)
        << "without dictation the whole typing time counts";
    MonthlyStatsMonth undated = record;
    undated.activeDays.clear();
    EXPECT_EQ(V4HelpCard::days(undated), 1);
    // The same 400 s saved now count as a single day's, so thirty days give 12,000 s.
    EXPECT_NEAR(V4HelpCard::potentialSeconds(undated, 300, 25), 12000, 1e-9) << "no observed days is one day";
}

TEST_F(V4HelpCardTest, ThePotentialCardShowsTheEstimateAndItsSliderDoublesIt) {
    auto host = showCard(V4Help::potential, month(), {{442, 100}, {16, 16}});
    EXPECT_TRUE(shows(*host, "How much more you could save"));
    EXPECT_TRUE(shows(*host, "Dictate 25%"));
    // The 1,200 s of the test above, as minutes.
    EXPECT_TRUE(shows(*host, "+20 min"));
    // The expected duration comes from the model's own functions, so this checks the sentence and
    // its unbroken spaces, not the figure.
    EXPECT_TRUE(shows(*host, "a month on top of your current " +
                                 unbrokenSpaces(V4StatsModel::durationText(model(month()).savedSeconds()))))
        << "the duration wraps whole";
    EXPECT_TRUE(shows(*host, "over 10 days"));
    EXPECT_TRUE(shows(*host, "12,000 chars"));
    EXPECT_TRUE(shows(*host, "0.200 s"));
    EXPECT_TRUE(shows(*host, "0.067 s"));
    EXPECT_EQ(slider(*host, "help-share").currentValue(), 25);
    // Twice the share gives 2,400 s, or 40 minutes; a share of 0 below still shows its plus sign.
    slide(*host, "help-share", 50);
    EXPECT_TRUE(shows(*host, "+40 min"));
    EXPECT_TRUE(shows(*host, "Dictate 50%"));
    slide(*host, "help-share", 0);
    EXPECT_TRUE(shows(*host, "+0 min"));
}

TEST_F(V4HelpCardTest, TheHowCountCardBreaksTheMonthDownAndItsSliderMovesOnlyTheFactor) {
    MonthlyStatsMonth record = month();
    // Seven corrections at 3 s each give the 21 s behind the row and its rounded duration.
    record.layoutCorrections = 7;
    auto host = showCard(V4Help::howcount, record, {{442, 100}, {16, 16}});
    EXPECT_TRUE(shows(*host, "How we count the time saved"));
    EXPECT_TRUE(shows(*host, "7 × 3 s"));
    EXPECT_TRUE(shows(*host, "Total for March"));
    EXPECT_TRUE(shows(*host, "0 min")) << "21 s rounds to no minute";
    EXPECT_TRUE(shows(*host, "3.0×")) << "900 characters a minute by voice against 300 by hand";
    // Only the typing speed changes, so the factor falls to 900 / 450 = 2.0.
    slide(*host, "help-speed", 450);
    EXPECT_TRUE(shows(*host, "2.0×"));
    EXPECT_TRUE(shows(*host, "If you typed at 450 characters/min"));

    MonthlyStatsMonth unmeasured = month();
    // Without dictated characters there is no voice speed to compare, so the card shows a dash in
    // place of a factor.
    unmeasured.measuredCappedDictatedCharacters.reset();
    auto plain = showCard(V4Help::howcount, unmeasured, {{442, 100}, {16, 16}});
    EXPECT_TRUE(shows(*plain, "—")) << "no factor without measured dictation";
}

TEST_F(V4HelpCardTest, TheCardGoesAboveItsAnchorOnceMeasuredAndOnlyItsCloseButtonCloses) {
    auto host = showCard(V4Help::potential, month(), {{442, 584}, {16, 16}});
    ui::Rect card = node(*host, "help-card-potential").frame();
    // A height above 200 shows that the card was measured, and also that it can't fit below: 608 +
    // 200 is past the limit of 630. Its bottom edge must then be 8 above the anchor.
    EXPECT_GT(card.size.height, 200);
    EXPECT_DOUBLE_EQ(card.maxY(), 584 - 8) << "above the anchor";
    EXPECT_EQ(card.minX(), 260);
    // A click on the title, inside the card, must not count as closing.
    click(*host, "How much more you could save");
    EXPECT_EQ(closes, 0);
    click(*host, "help-close");
    EXPECT_EQ(closes, 1);
}

TEST_F(V4HelpCardTest, TopicsAndOverlaysAreEqualByTheirOwnRules) {
    EXPECT_EQ(parseV4Help("howcount"), V4Help::howcount);
    EXPECT_EQ(parseV4Help("potential"), V4Help::potential);
    // Names match by exact case, and share is a kind of overlay, not a help topic.
    EXPECT_EQ(parseV4Help("Potential"), std::nullopt);
    EXPECT_EQ(parseV4Help("share"), std::nullopt);
    ui::Rect here{{10, 20}, {16, 16}};
    ui::Rect there{{10, 20.5}, {16, 16}};
    // Two help overlays are equal only if both topic and rectangle match; half a point of
    // difference is enough to tell them apart.
    EXPECT_EQ(V4Overlay::help(V4Help::howcount, here), V4Overlay::help(V4Help::howcount, here));
    EXPECT_NE(V4Overlay::help(V4Help::howcount, here), V4Overlay::help(V4Help::howcount, there));
    EXPECT_NE(V4Overlay::help(V4Help::howcount, here), V4Overlay::help(V4Help::potential, here));
    // Built by hand with a topic and rectangle that a share overlay doesn't use, to show that
    // equality ignores them.
    V4Overlay stray{V4Overlay::Kind::share, V4Help::howcount, here};
    EXPECT_EQ(stray, V4Overlay::share()) << "only help carries a payload";
    EXPECT_NE(V4Overlay::share(), V4Overlay::signin());
    EXPECT_NE(V4Overlay::models(), V4Overlay::help(V4Help::howcount, {}));
}

TEST_F(V4HelpCardTest, AHelpButtonTogglesItsTopicAndDrawsClosedUnderAnyOtherOverlay) {
    // Declared before the window so that it outlives the hosted button, which holds a pointer to
    // it. The local button points to the same state, so its active() reflects the clicks.
    V4State v4;
    V4HelpButton button{V4Help::potential, &v4, light};
    auto host = show(ui::View(button), {{0, 0}, {100, 60}});
    click(*host, "help-potential");
    ASSERT_TRUE(v4.overlay.get());
    EXPECT_EQ(v4.overlay.get()->topic, V4Help::potential);
    EXPECT_TRUE(button.active());
    // Same topic with another rectangle: the button goes by the topic alone, although the two
    // overlays are unequal.
    v4.setOverlay(V4Overlay::help(V4Help::potential, {{500, 500}, {1, 1}}));
    EXPECT_TRUE(button.active()) << "whatever the rectangle";
    // Lets the pending update run before the second click.
    clock.runUntilIdle();
    click(*host, "help-potential");
    EXPECT_EQ(v4.overlay.get(), std::nullopt) << "the open button closes it";
    // Help on the other topic belongs here too: an open help overlay alone doesn't make the button
    // active.
    for (V4Overlay other : {V4Overlay::share(), V4Overlay::signin(), V4Overlay::help(V4Help::howcount, {})}) {
        v4.setOverlay(other);
        EXPECT_FALSE(button.active());
    }
}

} // namespace
