/*
 * Builds a small browser window in the desktop test platform and runs the browser text extractor
 * over its accessibility tree. It covers the step from real element attributes to the node
 * information the extraction rules work on, so one page mixes a title, landmarks, a secure field,
 * hidden text and blank text.
 */
#include "ai/AXTextHarvester.hpp"

#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class AXTextHarvesterTest : public testing::AppTest {};

TEST_F(AXTextHarvesterTest, APageIsReadFromItsMainLandmarkWithoutChromeOrSecrets) {
    auto browser = launch("com.example.browser", "Browser");
    auto window = browser->addWindow("Browser", platform::Rect{{0, 0}, {800, 600}});
    platform::StandInWebPage page(browser);
    page.root()->set("AXTitle", platform::AXValue(std::string("Новости")));
    auto navigation = page.addLandmark("AXLandmarkNavigation");
    page.addLink("Главная", navigation);
    auto mainLandmark = page.addLandmark("AXLandmarkMain");
    page.addStaticText("Первый абзац.", mainLandmark);
    page.addSecureField("hunter2", mainLandmark);
    page.addLink("Подробнее", mainLandmark);
    // Blank text adds no line to the result and is not counted as excluded either.
    page.addStaticText("  \n ", mainLandmark);
    auto hiddenText = page.addStaticText("скрытое", mainLandmark);
    browser->modify([&] { hiddenText->set("AXHidden", platform::AXValue(true)); });
    // Visible and readable, but absent from the result because the single main landmark narrows
    // the scope.
    page.addStaticText("вне main");

    auto extractor = AXTextHarvester::browserNodeSource(desktop.accessibility());
    auto windowElement = platform::AXElement::of(window);
    // No focused element is hinted and no article body is preferred; then come the limits for
    // nodes, depth, characters and seconds.
    auto result = extractor.extract(windowElement, std::nullopt, false, 6000, 60, 60000, 1.5);
    EXPECT_EQ(result.scope, BrowserContextScope::main);
    EXPECT_EQ(result.text, "Новости\nПервый абзац.\nПодробнее");
    // The link inside the navigation landmark is not counted separately, since an excluded node
    // takes its whole subtree with it.
    EXPECT_EQ(result.excludedNodes, 3) << "navigation, the secure field and the hidden text";
    EXPECT_FALSE(result.hitLimit);
}

} // namespace
} // namespace marlet
