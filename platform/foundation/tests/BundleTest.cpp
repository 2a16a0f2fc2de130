/*
 * Checks how a bundle's folders, info and resources are found from a path. The fixture builds a
 * small application bundle in a temporary home; the tests open it, look a bundle up from an
 * executable, break the info file and make the bundle the program's main one. Each test builds the
 * files anew, so it may overwrite or remove them.
 */
#include "platform/foundation/Bundle.hpp"

#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

using namespace marlet::platform;
namespace fs = std::filesystem;

namespace {

class BundleTest : public marlet::testing::TempHomeTest {
protected:
    // Runs after `app` and `contents` have their values; `contents` is built from `app`, so the
    // order of those two members matters.
    BundleTest() {
        for (auto folder :
             {"MacOS", "Helpers", "Frameworks", "Resources/layout-models", "Resources/release-notes"}) {
            fs::create_directories(contents / folder);
        }
        write(contents / "Info.json",
              R"({"CFBundleIdentifier": "com.marlet", "CFBundleExecutable": "Marlet", "LSUIElement": true})");
        write(contents / "MacOS" / "Marlet", "");
        write(contents / "Resources" / "prompt_text.json", "{}");
        write(contents / "Resources" / "release-notes" / "en.md", "notes");
        write(contents / "Resources" / "layout-models" / "ru.json", "{}");
    }
    // An ASSERT can stand only in a function that returns void, not in a constructor. When it
    // fails, it ends this function alone and the caller goes on.
    static void write(const fs::path& path, std::string_view text) {
        ASSERT_TRUE(Files::writeAtomically(path, text));
    }

    fs::path app = home.path() / "Marlet.app";
    fs::path contents = app / "Contents";
};

} // namespace

TEST_F(BundleTest, AnApplicationBundleGivesItsFoldersAndInfo) {
    Bundle bundle = Bundle::open(app).value();
    EXPECT_TRUE(bundle.isApplication());
    EXPECT_EQ(bundle.bundlePath(), app);
    EXPECT_EQ(bundle.executablePath(), contents / "MacOS" / "Marlet");
    EXPECT_EQ(bundle.resourcesPath(), contents / "Resources");
    EXPECT_EQ(bundle.helpersPath(), contents / "Helpers");
    EXPECT_EQ(bundle.frameworksPath(), contents / "Frameworks");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.marlet");
    ASSERT_NE(bundle.infoValue("LSUIElement"), nullptr);
    EXPECT_EQ(*bundle.infoValue("LSUIElement"), true);
    EXPECT_EQ(bundle.infoValue("MarletSupabaseURL"), nullptr);
}

TEST_F(BundleTest, ResourcesAreFoundByNameExtensionAndSubfolderButNeverOutside) {
    Bundle bundle = Bundle::open(app).value();
    fs::path resources = contents / "Resources";
    EXPECT_EQ(bundle.resource("prompt_text", "json"), resources / "prompt_text.json");
    EXPECT_EQ(bundle.resource("prompt_text.json"), resources / "prompt_text.json");
    EXPECT_EQ(bundle.resource("en", "md", "release-notes"), resources / "release-notes" / "en.md");
    EXPECT_EQ(bundle.resource("layout-models"), resources / "layout-models");
    EXPECT_EQ(bundle.resource("fr", "md", "release-notes"), std::nullopt);
    EXPECT_EQ(bundle.resource(""), std::nullopt);
    // `Info.json` does exist at the places named here and below, so none means refused, not
    // missing.
    EXPECT_EQ(bundle.resource("../Info", "json"), std::nullopt);
    EXPECT_EQ(bundle.resource("Info", "json", ".."), std::nullopt);
    // Joining an absolute path with `/` drops the left side, so such a name would lead straight
    // out of the resources folder.
    EXPECT_EQ(bundle.resource((contents / "Info").string(), "json"), std::nullopt);
}

TEST_F(BundleTest, AnExecutableIsInsideItsApplicationOrAFlatBundleOfItsFolder) {
    Bundle inApp = Bundle::containing(contents / "MacOS" / "Marlet").value();
    EXPECT_EQ(inApp.bundlePath(), app);
    EXPECT_EQ(inApp.bundleIdentifier(), "com.marlet");

    // The test does not create the tool: the path alone decides. With no application around it,
    // its own folder serves as both bundle and resources folder.
    fs::path tool = home.path() / "bin" / "tool";
    Bundle flat = Bundle::containing(tool).value();
    EXPECT_FALSE(flat.isApplication());
    EXPECT_EQ(flat.bundlePath(), home.path() / "bin");
    EXPECT_EQ(flat.executablePath(), tool);
    EXPECT_EQ(flat.resourcesPath(), home.path() / "bin");
    EXPECT_EQ(flat.bundleIdentifier(), std::nullopt);
    EXPECT_TRUE(flat.infoDictionary().empty());
}

TEST_F(BundleTest, AnInfoFileThatIsNotAJsonObjectIsAnError) {
    // The second text is valid JSON but an array; it has to fail with the same kind of error as
    // broken JSON.
    for (const char* text : {"{broken", "[1]"}) {
        write(contents / "Info.json", text);
        auto bundle = Bundle::open(app);
        ASSERT_FALSE(bundle) << text;
        EXPECT_EQ(bundle.error().infoPath, contents / "Info.json");
        EXPECT_TRUE(std::holds_alternative<JsonError>(bundle.error().cause));
    }
    // A missing info file, unlike a broken one, is no error and gives an empty dictionary.
    ASSERT_TRUE(Files::remove(contents / "Info.json"));
    EXPECT_TRUE(Bundle::open(app).value().infoDictionary().empty());
}

TEST_F(BundleTest, TheMainBundleIsTheRunningProgramUnlessThePlatformPointsElsewhere) {
    // On Linux this link names the running binary. The default is checked first, because `setMain`
    // below replaces it.
    fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(Bundle::main().executablePath(), self);
    EXPECT_EQ(Bundle::main().bundlePath(), self.parent_path());
    EXPECT_EQ(Bundle::mainError(), std::nullopt);

    ASSERT_TRUE(Bundle::setMain(app));
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.marlet");
    EXPECT_EQ(Bundle::main().resource("prompt_text", "json"), contents / "Resources" / "prompt_text.json");

    // A failed `setMain` keeps the previous bundle, whose info was read before the file was
    // broken.
    write(contents / "Info.json", "{broken");
    EXPECT_FALSE(Bundle::setMain(app));
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.marlet");
}
