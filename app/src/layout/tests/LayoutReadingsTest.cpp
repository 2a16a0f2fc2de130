#include "layout/LayoutReadings.hpp"

#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;

class LayoutReadingsTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;

    void SetUp() override {
        enableOnly({InputSources::usID, InputSources::russianID});
        switcher.words().edit([](LayoutWordData::Contents& data) { data.spellLoaded = true; });
        switcher.words().edit([&](LayoutWordData::Contents& data) { data.openStrong = {"привет"}; });
    }
};

TEST_F(LayoutReadingsTest, KeptReadingsAnswerAsTheMapsDo) {
    LayoutReadings readings;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(readings.convert("ghbdtn", "en", "ru"), "привет");
        EXPECT_EQ(readings.convert("ghbdtn", "en", "en"), "ghbdtn");
        EXPECT_EQ(readings.convert("руддщ", "ru", "en"), "hello");
        EXPECT_EQ(readings.convert("ghbdtn 🙂", "en", "ru"), std::nullopt);
        EXPECT_EQ(readings.convert("ghbdtn", "en", "ar"), std::nullopt);
    }
}

// A delivery may select another input source: what the evaluation converts after it is read on the
// new source's keys. The key left of 1 gives "]" on the Mac Russian layout and "ё" on the PC one.
TEST_F(LayoutReadingsTest, ConversionsAfterADeliveryReadTheNewSourcesKeys) {
    std::optional<std::string> readAfterTheSwitch;
    switcher.correctionSink = [&](const LayoutSwitcher::CorrectionEvent&) {
        enableOnly({InputSources::usID, InputSources::russianPCID});
        readAfterTheSwitch = switcher.words().readingOf("`ghbdtn", "en", "ru");
    };
    std::string reason;
    switcher.decisionSink = [&](bool, const std::string& code) { reason = code; };
    EXPECT_EQ(switcher.words().readingOf("`ghbdtn", "en", "ru"), "]привет");
    EXPECT_TRUE(switcher.evaluateWord("ghbdtn", " ", LayoutSwitcher::BufStart::clean, false, false, false));
    EXPECT_EQ(reason, "known-target");
    EXPECT_EQ(readAfterTheSwitch, "ёпривет");
}

} // namespace
} // namespace marlet
