/*
 * Checks which language's release notes are read from the bundle and that only their list items
 * come back.
 */
#include "models/BundledReleaseNotes.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using BundledReleaseNotesTest = testing::InstalledAppTest;

TEST_F(BundledReleaseNotesTest, ReleaseNotesPreferTheLanguageThenEnglish) {
    bundle.writeResource("release-notes/en.md", "# What's new\n- Faster start\n- Fixes\n");
    // A file with a heading but no items counts as having no notes, so Russian falls back to
    // English.
    bundle.writeResource("release-notes/ru.md", "# Что нового\n");
    auto folder = BundledReleaseNotes::folderURL();
    EXPECT_EQ(BundledReleaseNotes::notes("ru", folder), (std::vector<std::string>{"Faster start", "Fixes"}));
    bundle.writeResource("release-notes/ru.md", "- Быстрее\n");
    // The region is ignored: `ru_RU` reads `ru.md`.
    EXPECT_EQ(BundledReleaseNotes::notes("ru_RU", folder), std::vector<std::string>{"Быстрее"});
    EXPECT_EQ(BundledReleaseNotes::notes("de", folder), (std::vector<std::string>{"Faster start", "Fixes"}));
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(BundledReleaseNotes::notes("en", home() / "none").empty());
}

} // namespace
} // namespace marlet
