#include "clipboard/ClipboardManager.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Items = std::vector<ClipboardItem>;

ClipboardItem clip(const char* id, bool pinned) {
    return {id, std::string("text ") + id, 700000000.0, pinned};
}

TEST(ClipboardPinnedItemsTest, ThePinnedEntriesComeOutWholeInTheirOrder) {
    EXPECT_EQ(ClipboardManager::pinnedItems({}), Items{});
    EXPECT_EQ(ClipboardManager::pinnedItems({clip("A", false), clip("B", false)}), Items{});
    const Items allPinned{clip("A", true), clip("B", true), clip("C", true)};
    EXPECT_EQ(ClipboardManager::pinnedItems(allPinned), allPinned);
    const Items mixed{clip("A", false), clip("B", true), clip("C", false), clip("D", false), clip("E", true)};
    EXPECT_EQ(ClipboardManager::pinnedItems(mixed), (Items{clip("B", true), clip("E", true)}));
}

} // namespace
} // namespace marlet
