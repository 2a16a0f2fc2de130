/*
 * Checks that an app's technology is told from the bundle identifier, the Info dictionary and the
 * files in the bundle. One table drives the detection test: each row is built as a bundle under
 * the test's home folder, and detect must give the row's technology. Two calls after the loop
 * cover no path at all and a path where nothing was built. A second test reads the raw strings
 * back into technologies.
 */
#include "feedback/FeedbackAppTechnology.hpp"

#include "feedback/tests/FeedbackBundleFixture.hpp"
#include "tests/support/AppTest.hpp"

namespace marlet {
namespace {

using Technology = FeedbackAppTechnology;
using platform::Json;

class FeedbackAppTechnologyTest : public testing::AppTest {};

TEST_F(FeedbackAppTechnologyTest, EachBundleIsToldByItsIdentifierAndItsOwnFiles) {
    // Holds a name only, so the result of such a row rests on its files or on the identifier
    // passed in.
    const Json plain = Json{{"CFBundleName", "Tool"}};
    struct Case {
        const char* name;
        // An empty object is a third form: a Contents folder without an Info dictionary.
        Json info; // null: no Contents folder at all
        // The list does not own its strings. They live as long as the cases array, so a row copied
        // elsewhere must not outlive it.
        std::initializer_list<std::string> items;
        std::optional<std::string> bundleID;
        Technology expected;
    };
    // Some rows fix precedence: a device family alone gives catalyst, but with the Electron
    // framework the answer is electron.
    const Case cases[] = {
        {"apple id in any case, no files", plain, {}, "COM.Apple.Safari", Technology::appleNative},
        {"apple id in the Info dictionary",
         Json{{"CFBundleIdentifier", "com.apple.Notes"}},
         {},
         std::nullopt,
         Technology::appleNative},
        {"an id given of another maker hides the Info one",
         Json{{"CFBundleIdentifier", "com.apple.Notes"}},
         {},
         "org.maker.notes",
         Technology::native},
        {"electron wins over a device family",
         Json{{"UIDeviceFamily", "1"}},
         {"Contents/Frameworks/Electron Framework.framework/"},
         "com.maker.chat",
         Technology::electron},
        {"chromium embedded",
         plain,
         {"Contents/Frameworks/Chromium Embedded Framework.framework/"},
         std::nullopt,
         Technology::chromium},
        {"a framework of any name with chrome resources",
         plain,
         {"Contents/Frameworks/Any.framework/Resources/chrome_100_percent.pak"},
         std::nullopt,
         Technology::chromium},
        {"chrome resources under the current version",
         plain,
         {"Contents/Frameworks/Other.framework/Versions/Current/Resources/chrome_100_percent.pak"},
         std::nullopt,
         Technology::chromium},
        {"flutter",
         plain,
         {"Contents/Frameworks/FlutterMacOS.framework/"},
         std::nullopt,
         Technology::flutter},
        {"qt by framework", plain, {"Contents/Frameworks/QtCore.framework/"}, std::nullopt, Technology::qt},
        {"lower-case qt is no qt",
         plain,
         {"Contents/Frameworks/qtcore.framework/"},
         std::nullopt,
         Technology::native},
        {"qt by platform plug-in",
         plain,
         {"Contents/PlugIns/platforms/libqcocoa.dylib"},
         std::nullopt,
         Technology::qt},
        {"catalyst by iPhone key",
         Json{{"LSRequiresIPhoneOS", nullptr}},
         {},
         std::nullopt,
         Technology::catalyst},
        {"catalyst by device family",
         Json{{"UIDeviceFamily", nullptr}},
         {},
         std::nullopt,
         Technology::catalyst},
        {"java folder", plain, {"Contents/Java/"}, std::nullopt, Technology::java},
        {"java runtime", plain, {"Contents/runtime/"}, std::nullopt, Technology::java},
        {"java options", Json{{"JVMOptions", nullptr}}, {}, std::nullopt, Technology::java},
        {"a jdk plug-in alone", plain, {"Contents/PlugIns/Temurin.jdk/"}, std::nullopt, Technology::java},
        {"dotnet", plain, {"Contents/MonoBundle/"}, std::nullopt, Technology::dotnet},
        {"nothing special", plain, {}, std::nullopt, Technology::native},
        {"no Info dictionary", Json::object(), {}, std::nullopt, Technology::native},
        {"iPhone app wrapper", nullptr, {"Wrapper/"}, std::nullopt, Technology::iosOnMac},
        {"iPhone app wrapped bundle", nullptr, {"WrappedBundle"}, std::nullopt, Technology::iosOnMac},
        {"neither contents nor wrapper", nullptr, {}, std::nullopt, Technology::unknown},
    };
    // Gives each row its own folder, App0.app, App1.app and so on, so no row sees another's files.
    int index = 0;
    for (const auto& c : cases) {
        const auto bundle =
            testing::makeBundle(home() / ("App" + std::to_string(index++) + ".app"),
                                c.info.is_object() && c.info.empty() ? Json() : c.info, c.items);
        // The empty object went to the fixture as null, so Contents is made here. Without it the
        // row would match the last one, which expects unknown.
        if (c.info.is_object() && c.info.empty()) {
            std::filesystem::create_directories(bundle / "Contents");
        }
        EXPECT_EQ(FeedbackAppTechnologies::detect(bundle, c.bundleID), c.expected) << c.name;
    }
    EXPECT_EQ(FeedbackAppTechnologies::detect(std::nullopt, std::nullopt), Technology::unknown);
    // Missing.app is never created, so the identifier alone must be enough.
    EXPECT_EQ(FeedbackAppTechnologies::detect(home() / "Missing.app", "com.apple.finder"),
              Technology::appleNative);
}

TEST(FeedbackAppTechnologyRawValueTest, RawValuesReadBackExactly) {
    // Two technologies sharing one raw string would fail here, as parse could return only one of
    // them.
    for (const auto& [technology, raw] : FeedbackAppTechnologies::rawValues.table) {
        EXPECT_EQ(FeedbackAppTechnologies::rawValues.parse(raw), technology);
    }
    // Pins one spelling, because the round trip above would still pass if the table's string
    // changed.
    EXPECT_EQ(FeedbackAppTechnologies::rawValue(Technology::iosOnMac), "ios-on-mac");
    // A string not in the table gives nullopt, not the unknown technology.
    EXPECT_EQ(FeedbackAppTechnologies::rawValues.parse("Electron"), std::nullopt);
}

} // namespace
} // namespace marlet
