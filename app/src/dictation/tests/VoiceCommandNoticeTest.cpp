#include "dictation/VoiceCommandNotice.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "delivery/ReturnOfferPlatePanel.hpp"
#include "dictation/VoiceCommands.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gmock/gmock.h>
#include <set>

namespace marlet {
namespace {

using ::testing::HasSubstr;

class VoiceCommandNoticeTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    VoiceCommandNoticeTest() {
        for (std::string_view code : InterfaceLocalization::supportedLanguageCodes) {
            testing::installAppStrings(bundle, {code});
        }
    }
    static void useLanguage(std::string_view code) {
        if (!AppLanguage::select(code, platform::Defaults::standard())) {
            ASSERT_TRUE(platform::Defaults::standard().set(AppLanguage::defaultsKey, code));
        }
    }
};

// The notice names the phrase in every language the app ships, each in its own words, and stands on
// the corner plate whole.
TEST_F(VoiceCommandNoticeTest, TheNoticeNamesThePhraseInEveryLanguageOnThePlate) {
    std::set<std::string> texts;
    for (std::string_view code : InterfaceLocalization::supportedLanguageCodes) {
        SCOPED_TRACE(code);
        useLanguage(code);
        const std::string text = VoiceCommandNotice::text("дневник").resolved();
        EXPECT_THAT(text, HasSubstr("дневник"));
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(InterfaceLocalization::supportedLanguageCodes));
    for (std::string_view code : {"ru", "en", "de", "el", "ar", "ja"}) {
        useLanguage(code);
        ASSERT_TRUE(VoiceCommandNotice::shared().cannotRun("посчитай итог"));
        EXPECT_FALSE(VoiceCommandNotice::shared().cannotRun("посчитай итог")) << "told once";
        auto& host = *ReturnOfferPlatePanel::shared().window();
        EXPECT_THAT(host.dump(), HasSubstr("посчитай итог")) << code;
        EXPECT_TRUE(host.writePng((home() / ("voice-command-notice-" + std::string(code) + ".png")).string(), 2));
        clock.advance(3);
        VoiceCommands::setStoredText(std::string(code)); // a change of the commands, so the next is told
    }
}

} // namespace
} // namespace marlet
