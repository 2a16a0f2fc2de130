#include "keyexit/UnicodeKeyPackets.hpp"

#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Packets = std::vector<std::string>;

TEST(UnicodeKeyPacketsTest, SpacesTravelWithANeighbourAndEveryOtherCharacterAlone) {
    struct Case {
        std::string text;
        Packets packets;
    };
    const std::string family = "👨‍👩‍👧‍👦"; // 11 UTF-16 units in one character
    const std::string flags = "🏳️‍🌈";             // 6 units
    const Case cases[] = {
        {" a", {" a"}},
        {"a \n", {"a ", "\n"}},
        {"a b", {"a", " b"}},
        {" ", {" "}},
        {"", {}},
        {"ab", {"a", "b"}},
        {"a ", {"a "}},
        {" a ", {" a "}},
        {" a \nb", {" a ", "\n", "b"}},
        {" a b", {" a", " b"}},
        {"\n a", {"\n", " a"}},
        {"a\r\n b", {"a", "\r\n", " b"}},
        {"x \u2028", {"x ", "\u2028"}},
        {"  ", {"  "}},
        {" " + family, {" " + family}},
        {" " + family + family, {" " + family, family}},
        {" " + family + " ", {" " + family + " "}},
        {family + family + " ", {family, family + " "}},
        {" " + flags + flags + flags + family + " ", {" " + flags, flags, flags, family + " "}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeKeyPackets::packets(c.text), c.packets) << c.text;
    }
}

TEST(UnicodeKeyPacketsTest, APacketCandidateOverTwentyUnitsIsShortened) {
    const std::string family = "👨‍👩‍👧‍👦";
    const std::string wide =
        family + "\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"; // 21 units
    EXPECT_EQ(UnicodeKeyPackets::packetLength({" ", family, family, " "}, 0), 2u) << "12 units";
    EXPECT_EQ(UnicodeKeyPackets::packetLength({" ", wide}, 0), 1u);
    EXPECT_EQ(UnicodeKeyPackets::packetLength({family, " "}, 0), 2u);
    EXPECT_EQ(UnicodeKeyPackets::packetLength({wide, " "}, 0), 1u);
    EXPECT_EQ(UnicodeKeyPackets::packetLength({" ", family, " "}, 0), 3u);
    const std::string nineteen = family + "\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301";
    EXPECT_EQ(UnicodeKeyPackets::packetLength({" ", nineteen, " "}, 0), 2u)
        << "21 units for three, 20 for two";
    EXPECT_EQ(UnicodeKeyPackets::packetLength({"a", "b"}, 2), 0u);
}

class RendererHelperTest : public testing::AppTest {
protected:
    std::string bundle(std::string name, std::vector<std::string> frameworks,
                       std::map<std::string, std::vector<std::string>> helpers = {}) {
        platform::StandInApp::Profile profile;
        profile.localizedName = name;
        profile.bundlePath = "/Applications/" + name + ".app";
        profile.frameworks = std::move(frameworks);
        profile.frameworkHelpers = std::move(helpers);
        desktop.workspace().launch(profile);
        return *profile.bundlePath;
    }
};

TEST_F(RendererHelperTest, ARendererHelperInTheFrameworksOrInAFrameworksHelpersCounts) {
    const auto direct = bundle("Chat", {"Chat Helper.app", "Chat Helper (Renderer).app"});
    const auto nested = bundle("Browser", {"Browser Framework.framework", "Other.framework"},
                               {{"Other.framework", {"Other Helper.app"}},
                                {"Browser Framework.framework", {"Browser Helper (Renderer).app"}}});
    const auto plain =
        bundle("Notes", {"Sparkle.framework", "Renderer.app"}, {{"Sparkle.framework", {"Updater.app"}}});
    const auto notAFramework = bundle("Odd", {"Odd.bundle"}, {{"Odd.bundle", {"Odd (Renderer).app"}}});
    EXPECT_TRUE(UnicodeKeyPackets::hasRendererHelper(direct));
    EXPECT_TRUE(UnicodeKeyPackets::hasRendererHelper(nested));
    EXPECT_TRUE(UnicodeKeyPackets::hasRendererHelper("/Applications/./Browser.app/"))
        << "the path is standardised";
    EXPECT_FALSE(UnicodeKeyPackets::hasRendererHelper(plain));
    EXPECT_FALSE(UnicodeKeyPackets::hasRendererHelper(notAFramework)) << "only a framework's helpers";
    EXPECT_FALSE(UnicodeKeyPackets::hasRendererHelper("/Applications/Missing.app")) << "nothing to list";
    EXPECT_FALSE(UnicodeKeyPackets::hasRendererHelper(std::nullopt));
}

TEST_F(RendererHelperTest, TheAnswerIsKeptPerBundleAndTheSettingReadsAsOnUnlessOff) {
    EXPECT_FALSE(UnicodeKeyPackets::hasRendererHelper("/Applications/Late.app"));
    bundle("Late", {"Late Helper (Renderer).app"});
    EXPECT_FALSE(UnicodeKeyPackets::hasRendererHelper("/Applications/Late.app")) << "the first answer stays";

    auto& defaults = platform::Defaults::standard();
    EXPECT_TRUE(UnicodeKeyPackets::carriesSpacesEnabled());
    defaults.set(UnicodeKeyPackets::carriesSpacesKey, std::string("no"));
    EXPECT_TRUE(UnicodeKeyPackets::carriesSpacesEnabled()) << "a string reads as the default";
    defaults.set(UnicodeKeyPackets::carriesSpacesKey, false);
    EXPECT_FALSE(UnicodeKeyPackets::carriesSpacesEnabled());
}

} // namespace
} // namespace marlet
