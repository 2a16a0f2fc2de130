/*
 * Renders the settings row picture to a bitmap in its light and dark variants and compares their
 * backgrounds, then hosts it in a window and looks for its one line of text in the dump.
 */
#include "settings/SystemSettingsRowPicture.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

class SystemSettingsRowPictureTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    // The picture's background, inside its rounded outline.
    static ui::Rgba backgroundOf(bool dark) {
        ui::ImageRenderer renderer(SystemSettingsRowPicture{dark, ui::Color::systemBlue(), std::nullopt});
        // At scale 1 a point is a pixel: column 150 is the middle of the 300 wide picture, far
        // from the rounded corners, and row 2 lies just inside the top edge.
        return renderer.render({300, SystemSettingsRowPicture::height}, 1, std::nullopt).pixel(150, 2);
    }
};

TEST_F(SystemSettingsRowPictureTest, ItIsDrawnAsMacOSIsWhateverTheAppShowsAndReadsAsOneElement) {
    // The app is held at light, so a darker result can come only from the picture's own flag.
    ui::Hosting::current().setApplicationAppearance(ui::ColorScheme::light);
    const ui::Rgba light = backgroundOf(false);
    const ui::Rgba dark = backgroundOf(true);
    EXPECT_LT(dark.r + dark.g + dark.b, light.r + light.g + light.b) << "dark while the app is light";

    auto host =
        show(SystemSettingsRowPicture{false, ui::Color::systemBlue(), std::nullopt}, {{0, 0}, {300, 52}});
    EXPECT_NE(host->dump().find("Privacy & Security → Accessibility: Marlet"), std::string::npos)
        << host->dump();
}

} // namespace
} // namespace marlet
