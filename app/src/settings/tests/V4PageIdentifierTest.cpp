/*
 * Checks that page and home feature identifiers convert from stored text by exact match, and that
 * near misses give no value instead of a default.
 */
#include "settings/V4Page.hpp"
#include "settings/home/V4HomeFeature.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

TEST(V4PageIdentifierTest, EveryPageComesBackFromItsRawValueAndNothingElseIsAPage) {
    const auto pages = allV4Pages();
    // Asserted because front and back need a list that is not empty. Adding or removing a page has
    // to change this count too.
    ASSERT_EQ(pages.size(), 16u);
    EXPECT_EQ(pages.front(), V4Page::home);
    EXPECT_EQ(pages.back(), V4Page::account);
    for (V4Page page : pages) {
        EXPECT_EQ(v4Page(rawValue(page)), page) << rawValue(page);
    }
    for (const char* raw : {"", "Home", "home ", "settings", "Dict"}) {
        EXPECT_FALSE(v4Page(raw)) << raw;
    }
}

TEST(V4PageIdentifierTest, AHomeFeatureIsReadOnlyFromItsExactStoredIdentifier) {
    // The stored words are shorter than the enumerator names: "dict" is read, while "dictation" is
    // refused below.
    EXPECT_EQ(v4HomeFeature("dict"), V4HomeFeature::dictation);
    EXPECT_EQ(v4HomeFeature("clip"), V4HomeFeature::clipboard);
    for (const char* raw : {"Dict", "dictation", "clipboard", ""}) {
        EXPECT_FALSE(v4HomeFeature(raw)) << raw;
    }
}

} // namespace
} // namespace marlet
