#include "platform/foundation/Defaults.hpp"
#include "polish/PolishSentenceCase.hpp"
#include "polish/PolishSetting.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::Contains;

class V4PagesImproveTest : public testing::V4PageTest {
protected:
    static std::optional<bool> storedCapitals() {
        return platform::Defaults::standard().boolValue(PolishSentenceCase::key);
    }
    static constexpr std::string_view capitals = "Capital at the start of a sentence";
};

TEST_F(V4PagesImproveTest, AFreshCapitalsSettingShowsOnAndTheFirstFlipWritesOff) {
    ASSERT_EQ(storedCapitals(), std::nullopt);
    auto host = page(&V4Pages::improve);
    clickRowControl(*host, capitals);
    EXPECT_EQ(storedCapitals(), false);
    EXPECT_FALSE(model().polishSentenceCapitalsOn.get());
    EXPECT_THAT(logLines(), Contains("polish: sentence-start capital off (by the person in Settings)"));
    clickRowControl(*host, capitals);
    EXPECT_EQ(storedCapitals(), true) << "shown off, the flip writes on";

    // A window opened over a value of another type shows on too, so its first flip writes off.
    (void)platform::Defaults::standard().set(PolishSentenceCase::key, std::string("no"));
    EXPECT_TRUE(PrefsState().polishSentenceCapitalsOn.get());
}

TEST_F(V4PagesImproveTest, TheProofreadingSwitchTurnsOffWhatItShowedOnAfterTheMenuDid) {
    PolishSetting::setEnabled(true);
    controller->refreshFeatureStates();
    auto host = page(&V4Pages::improve);
    PolishSetting::setEnabled(false); // the status menu, while the page shows on
    clickRowControl(*host, "Proofreading");
    EXPECT_FALSE(PolishSetting::isEnabled());
    EXPECT_FALSE(model().punctuationEnabled.get());
    clickRowControl(*host, "Proofreading");
    EXPECT_TRUE(PolishSetting::isEnabled());
}

TEST_F(V4PagesImproveTest, WithoutAControllerNeitherSwitchStoresOrLogs) {
    (void)platform::Defaults::standard().remove(PolishSentenceCase::key);
    const bool polish = PolishSetting::isEnabled();
    const std::size_t logged = logLines().size();
    auto host = page(&V4Pages::improve, false);
    clickRowControl(*host, "Proofreading");
    clickRowControl(*host, capitals);
    EXPECT_EQ(storedCapitals(), std::nullopt);
    EXPECT_EQ(PolishSetting::isEnabled(), polish);
    EXPECT_EQ(logLines().size(), logged);
}

} // namespace
} // namespace marlet
