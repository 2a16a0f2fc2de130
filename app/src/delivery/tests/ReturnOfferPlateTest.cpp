#include "delivery/ReturnOfferPlate.hpp"

#include "delivery/DictationRemainder.hpp"
#include "delivery/NativeLiveTypingReturnOffer.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

using Close = ReturnOfferPlate::Close;
using Decision = NativeLiveTypingReturnOffer::Decision;

class ReturnOfferPlateTest : public testing::DeliveryTest {
protected:
    ReturnOfferPlateTest()
        : plate([this] { return now; },
                [this](ReturnOfferPlate&) {
                    ++presented;
                    return screen;
                },
                [this] { ++dismissed; },
                [this](const std::string& transcript) { inserted.push_back(transcript); }) {
        const std::vector<std::string> history{first, second};
        DictationRemainder::record(first, "Hello there", " world and more", false, std::nullopt, history);
        DictationRemainder::record(second, "Another one", " bites", false, std::nullopt, history);
        clock.runUntilIdle();
    }

    const std::string first = "Hello there world and more";
    const std::string second = "Another one bites";
    double now = 100;
    bool screen = true;
    bool inField = true;
    bool unchanged = true;
    int presented = 0;
    int dismissed = 0;
    std::vector<std::string> inserted;
    ReturnOfferPlate plate;

    void offer(const std::string& transcript) {
        plate.show(
            transcript, [this] { return inField; }, [this] { return unchanged; });
    }
    std::string lastPlateLine() {
        const auto lines = logLinesStarting("Return plate: ");
        return lines.empty() ? "" : lines.back();
    }
};

TEST(NativeLiveTypingReturnOfferTest, ALateReturnIsOfferedOnlyWithARemainderInTheMenu) {
    EXPECT_EQ(NativeLiveTypingReturnOffer::decide(5000, true), Decision::typeAsBefore);
    EXPECT_EQ(NativeLiveTypingReturnOffer::decide(5001, true), Decision::offer);
    EXPECT_EQ(NativeLiveTypingReturnOffer::decide(5001, false), Decision::typeNothingToOffer);
    EXPECT_EQ(NativeLiveTypingReturnOffer::decide(0, false), Decision::typeAsBefore);
    EXPECT_EQ(NativeLiveTypingReturnOffer::logText(Decision::offer),
              "offered on the corner plate, nothing typed by itself");
    EXPECT_EQ(NativeLiveTypingReturnOffer::logText(Decision::typeNothingToOffer),
              "typed: the menu holds no remainder to offer");
    EXPECT_EQ(NativeLiveTypingReturnOffer::logText(Decision::typeAsBefore), "typed as before");
    EXPECT_FALSE(NativeLiveTypingReturnOffer::menuHoldsRemainder(std::nullopt));
}

TEST_F(ReturnOfferPlateTest, TheMenuDecidesWhetherALateReturnIsOffered) {
    EXPECT_TRUE(NativeLiveTypingReturnOffer::menuHoldsRemainder(first));
    EXPECT_FALSE(NativeLiveTypingReturnOffer::menuHoldsRemainder(std::string("never dictated")));
}

TEST_F(ReturnOfferPlateTest, AnOfferCountsDownAndClosesAfterFifteenSeconds) {
    offer(first);
    ASSERT_TRUE(plate.offer());
    EXPECT_EQ(plate.state().characters, 15);
    EXPECT_EQ(lastPlateLine(), "Return plate: shown for 15 characters; closes by itself in 15 s");
    double last = 1.0;
    while (plate.offer()) {
        now += ReturnOfferPlate::tickSeconds;
        plate.tick();
        EXPECT_LE(plate.state().remaining, last);
        EXPECT_GE(plate.state().remaining, 0.0);
        last = plate.state().remaining;
    }
    EXPECT_DOUBLE_EQ(now, 115);
    EXPECT_EQ(last, 0.0);
    EXPECT_EQ(lastPlateLine(), "Return plate: closed (the 15 s ran out); the text stays in the menu");
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ReturnOfferPlateTest, TheOfferClosesWhenTheFocusLeavesTheField) {
    offer(first);
    now += 1;
    inField = false;
    plate.tick();
    EXPECT_FALSE(plate.offer());
    EXPECT_EQ(lastPlateLine(),
              "Return plate: closed (the focus is not in the dictation's field); the text stays in the menu");
}

TEST_F(ReturnOfferPlateTest, OffersReplaceOneAnotherAndCloseOnlyForTheirOwnDictation) {
    offer(first);
    offer("never dictated");
    EXPECT_EQ(lastPlateLine(), "Return plate: the menu holds no remainder for this dictation; nothing shown");
    ASSERT_TRUE(plate.offer());
    EXPECT_EQ(plate.offer()->transcript, first);
    offer(second);
    EXPECT_EQ(logCount("Return plate: closed (a later tail is offered instead); the text stays in the menu"),
              1);
    EXPECT_EQ(plate.offer()->transcript, second);
    plate.closeOffer(Close::insertedFromMenu, first);
    EXPECT_TRUE(plate.offer()) << "another dictation's offer stays";
    plate.closeOffer(Close::newDictation);
    EXPECT_FALSE(plate.offer());
    const auto lines = logLinesStarting("Return plate: ").size();
    plate.close(Close::cross);
    EXPECT_EQ(logLinesStarting("Return plate: ").size(), lines) << "nothing shown, nothing logged";
}

TEST_F(ReturnOfferPlateTest, InsertPastesOnlyIntoTheFieldAsLiveTypingLeftIt) {
    offer(first);
    plate.insert();
    EXPECT_EQ(inserted, std::vector{first});
    EXPECT_EQ(lastPlateLine(), "Return plate: closed («Insert»)");

    offer(first);
    unchanged = false;
    plate.insert();
    EXPECT_EQ(inserted.size(), 1u);
    EXPECT_EQ(
        logCount(
            "Return plate: closed (the focus is not in the dictation's field); the text stays in the menu"),
        1);
    EXPECT_EQ(plate.state().notice.value_or(InterfaceText()).resolved(),
              "Не вставила: поле изменилось. Текст — в меню.");
    EXPECT_EQ(lastPlateLine(),
              "Return plate: nothing inserted, the field changed; the notice says the text is in the menu");
}

TEST_F(ReturnOfferPlateTest, NoticesLastTwoSecondsAndNeverStandWithAnOffer) {
    EXPECT_TRUE(plate.showNotice("no field here"_words));
    now += 1.75;
    plate.tick();
    EXPECT_EQ(plate.state().notice.value_or(InterfaceText()).resolved(), "no field here");
    now += 0.25;
    plate.tick();
    EXPECT_EQ(plate.state().notice, std::nullopt);
    EXPECT_EQ(dismissed, 1);

    offer(first);
    EXPECT_FALSE(plate.showNotice("no field here"_words));
    EXPECT_EQ(plate.state().notice, std::nullopt);
    EXPECT_TRUE(plate.offer());
}

TEST_F(ReturnOfferPlateTest, WithoutAScreenNothingStaysUp) {
    screen = false;
    offer(first);
    EXPECT_FALSE(plate.offer());
    EXPECT_EQ(lastPlateLine(), "Return plate: closed (no screen to show it on); the text stays in the menu");
    EXPECT_FALSE(plate.showNotice("no field here"_words));
    EXPECT_EQ(plate.state().notice, std::nullopt);
}

TEST_F(ReturnOfferPlateTest, ClosingReasonsReadBackFromTheirRawValues) {
    for (int i = 0; i <= static_cast<int>(Close::noScreen); ++i) {
        const auto reason = static_cast<Close>(i);
        EXPECT_EQ(ReturnOfferPlate::closeFrom(ReturnOfferPlate::rawValue(reason)), reason);
    }
    EXPECT_EQ(ReturnOfferPlate::closeFrom("Escape"), std::nullopt);
    EXPECT_EQ(ReturnOfferPlate::rawValue(Close::replaced), "a later tail is offered instead");
}

// The plate's own inserter takes the menu's path at once (the shared plate's offer of that dictation
// closes) and pastes only once the focus has settled back.
TEST_F(ReturnOfferPlateTest, TheDefaultInserterClosesTheSharedOfferThenPastesAfterTheFocusSettles) {
    ReturnOfferPlate::shared().show(
        first, [] { return true; }, [] { return true; });
    clock.runUntilIdle();
    ASSERT_TRUE(ReturnOfferPlate::shared().offer());
    constexpr std::string_view refused =
        "Return plate: nothing inserted, the field changed; the notice says the text is in the menu";
    ReturnOfferPlate::deliver(first);
    clock.advance(0.1);
    EXPECT_FALSE(ReturnOfferPlate::shared().offer()) << "closed as inserted from the menu";
    EXPECT_EQ(logCount("Return plate: closed (" +
                       std::string(ReturnOfferPlate::rawValue(Close::insertedFromMenu)) + ")"),
              1);
    EXPECT_EQ(logCount(refused), 0) << "not before the focus settled";
    clock.advance(0.1);
    EXPECT_EQ(logCount(refused), 1) << "no field holds the dictation's start: nothing is pasted";
}

} // namespace
} // namespace marlet
