#include "meetings/capture/MeetingEndOffer.hpp"

#include "platform/runtime/Clock.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class MeetingEndOfferTest : public testing::AppTest {
protected:
    std::vector<std::string> panel;
    MeetingEndOffer offer{MeetingEndOffer::Effects{.showOffer = [this] { panel.push_back("show"); },
                                                   .withdrawOffer = [this] { panel.push_back("withdraw"); }}};

    std::vector<std::string> offerLines() { return logLinesStarting("meeting: the "); }
};

TEST_F(MeetingEndOfferTest, ADropAfterAStableStretchOffersThreeSecondsLaterForFifteenSeconds) {
    struct Case {
        std::string name;
        double dropAt;
        std::vector<std::string> lines;
        std::vector<std::string> panel;
    };
    const std::vector<Case> cases = {
        {"after 12 s",
         12,
         {"meeting: the call let go of the microphone - offering to finish at 15.0 s of recording, for 15 s",
          "meeting: the offer to finish is withdrawn at 30.0 s of recording"},
         {"show", "withdraw"}},
        {"after 8 s", 8, {}, {}},
    };
    for (const auto& c : cases) {
        const auto before = offerLines().size();
        panel.clear();
        offer.begin(platform::Clock::active().now(), 2);
        clock.advance(c.dropAt);
        offer.update(1);
        clock.advance(40);
        const auto lines = offerLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
                  c.lines)
            << c.name;
        EXPECT_EQ(panel, c.panel) << c.name;
        EXPECT_FALSE(offer.decision().needsTimer()) << c.name;
        offer.end();
    }
}

TEST_F(MeetingEndOfferTest, ARiseOfTheCountTakesTheReleaseOrTheOfferBack) {
    offer.begin(platform::Clock::active().now(), 2);
    clock.advance(12);
    offer.update(1);
    clock.advance(2);
    offer.update(2);
    clock.advance(10);
    EXPECT_TRUE(panel.empty()) << "the microphone was taken again before the offer";

    clock.advance(10);
    offer.update(1);
    clock.advance(4);
    ASSERT_THAT(panel, ElementsAre("show"));
    offer.update(2);
    EXPECT_THAT(panel, ElementsAre("show", "withdraw"));
}

TEST_F(MeetingEndOfferTest, TheEndOfTheRecordingWithdrawsAnOpenOfferAndAcceptingAloneOnlyDropsTheCard) {
    offer.begin(platform::Clock::active().now(), 2);
    clock.advance(12);
    offer.update(1);
    clock.advance(5);
    offer.end();
    EXPECT_THAT(panel, ElementsAre("show", "withdraw"));
    EXPECT_EQ(offerLines().back(), "meeting: the offer to finish is withdrawn at 17.0 s of recording");
    offer.end();
    offer.update(1);
    EXPECT_EQ(panel.size(), 2u) << "nothing after the end";

    offer.accept();
    EXPECT_THAT(panel, ElementsAre("show", "withdraw", "withdraw"));
    EXPECT_TRUE(logLinesStarting("meeting: finished from the call-ended offer").empty());
}

} // namespace
} // namespace marlet
