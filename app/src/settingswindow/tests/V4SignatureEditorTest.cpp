#include "settingswindow/pages/V4SignatureEditor.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "settings/kit/V4Field.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view example = "For example:\nName, role\nCompany";

// The editor over a signature the test owns, with a one-line field below it to move the focus to.
class V4SignatureEditorTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    std::shared_ptr<ui::HostingWindow> editor() {
        return show(
            ui::VStack(
                {.spacing = 10},
                {ui::View(V4SignatureEditor{signature.binding(), palette}).accessibilityIdentifier("editor"),
                 ui::View(V4Field{InterfaceText::verbatim("Other"), other.binding(), 200, palette})
                     .accessibilityIdentifier("other")}),
            {{0, 0}, {400, 160}});
    }
    static ui::TextFieldControl& textView(ui::HostingWindow& host) {
        const auto views = ui::findAll(*host.find("editor"), [](const ui::Node& n) {
            return dynamic_cast<ui::TextFieldControl*>(ui::hostedControl(n)) != nullptr;
        });
        EXPECT_EQ(views.size(), 1U);
        return dynamic_cast<ui::TextFieldControl&>(*ui::hostedControl(*views.front()));
    }
    // The rest of the first dump line that holds `text`, from it on.
    static std::string lineOf(ui::HostingWindow& host, std::string_view text) {
        const std::string dump = host.dump();
        const std::size_t at = dump.find(text);
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    }
    // As the tree dump writes a palette colour, which is fixed in the light scheme.
    static std::string hex(ui::Color color) { return color.resolve(ui::ColorScheme::light, {}).hex(); }
    static std::string border(ui::HostingWindow& host) { return lineOf(host, "border="); }

    ui::Published<std::string> signature{std::string()};
    ui::Published<std::string> other{std::string()};
    V4Palette palette = V4Palette::current(ui::ColorScheme::light);
};

TEST_F(V4SignatureEditorTest, TheExampleShowsOnlyWhileTheSignatureIsEmpty) {
    const struct {
        std::string text;
        bool example;
    } cases[] = {{"", true}, {"  ", false}, {"\n", false}, {"Anna", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        signature.set(c.text);
        auto host = editor();
        EXPECT_EQ(host->findText(example) != nullptr, c.example);
        EXPECT_EQ(textView(*host).text(), c.text);
    }
}

TEST_F(V4SignatureEditorTest, AClickOnTheExampleTypesIntoTheEditorAndTheFirstCharacterHidesIt) {
    auto host = editor();
    ASSERT_TRUE(host->findText(example));
    EXPECT_THAT(lineOf(*host, "Company"), HasSubstr("font=12.5 regular fg=" + hex(palette.ter())));
    click(*host, example);
    typeText("A");
    EXPECT_EQ(signature.get(), "A");
    EXPECT_FALSE(host->findText(example));
}

TEST_F(V4SignatureEditorTest, ReturnAddsALineAndEachEditReachesTheBindingAtOnce) {
    auto host = editor();
    click(*host, "editor");
    typeText("Anna");
    EXPECT_EQ(signature.get(), "Anna");
    tapKey(platform::KeyCode::returnKey);
    clock.runUntilIdle();
    typeText("Marlet");
    EXPECT_EQ(signature.get(), "Anna\nMarlet");
    EXPECT_EQ(other.get(), "");
}

TEST_F(V4SignatureEditorTest, TheBorderIsTheAccentAtOnePointOnlyWhileTheEditorHasTheFocus) {
    auto host = editor();
    const std::string resting = "border=" + hex(palette.ctlLine()) + " width=0.5";
    EXPECT_EQ(border(*host), resting);
    click(*host, "editor");
    EXPECT_EQ(border(*host), "border=" + hex(palette.acc()) + " width=1");
    click(*host, "other");
    EXPECT_EQ(border(*host), resting);
}

TEST_F(V4SignatureEditorTest, ALongSignatureScrollsInsideTheBoxWithoutGrowingIt) {
    auto host = editor();
    click(*host, "editor");
    for (int line = 0; line < 12; ++line) {
        typeText("Line " + std::to_string(line));
        tapKey(platform::KeyCode::returnKey);
        clock.runUntilIdle();
    }
    const platform::Rect box = host->find("editor")->frame();
    EXPECT_EQ(box.size.height, 96);
    const platform::Rect text = host->find("prefs-signature-text")->frame();
    EXPECT_EQ(text, (platform::Rect{{box.minX() + 8, box.minY() + 7}, {box.size.width - 16, 82}}))
        << "the text sits 8 points in from the sides and 7 from the top and bottom";
    EXPECT_GT(textView(*host).scrollOffset(), 0);
    EXPECT_THAT(signature.get(), HasSubstr("Line 11\n"));
    EXPECT_THAT(host->dump(), Not(HasSubstr(example)));
}

} // namespace
} // namespace marlet
