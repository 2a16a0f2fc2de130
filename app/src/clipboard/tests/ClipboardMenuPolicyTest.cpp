/*
 * Checks the clipboard menu's rules on small lists: the order shown, the limit on pins, the arrow
 * keys and the number keys. list builds entries from short ids and ids turns a result back into
 * them, so a case compares two rows of names. The arrows follow the shown order with the pins in
 * front, while the numbers count pinned entries alone.
 */
#include "clipboard/ClipboardMenuPolicy.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Items = ClipboardMenuPolicy::Items;

// Entries named by their ids; a leading "*" pins one: {"a", "*b"}.
Items list(std::initializer_list<std::string> ids) {
    Items items;
    for (std::string id : ids) {
        // The star is cut off before the entry is made: "*b" becomes a pinned entry with id "b"
        // and text "text b".
        const bool pinned = id.starts_with('*');
        if (pinned) {
            id.erase(0, 1);
        }
        // The date is the entry's index, 0 for the first, so entries differ in time as well.
        items.push_back({id, "text " + id, platform::Date{static_cast<double>(items.size())}, pinned});
    }
    return items;
}

std::vector<std::string> ids(const Items& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        out.push_back(item.id);
    }
    return out;
}

TEST(ClipboardMenuPolicyTest, PinnedEntriesComeFirstAndAPinnedOneNeverMoves) {
    // Within the pinned and the unpinned group the order stays as given. Bringing "c" forward
    // works on the stored list, not the shown one, so the unpinned "a" remains ahead of "b".
    const Items items = list({"a", "*b", "c", "*d"});
    EXPECT_EQ(ids(ClipboardMenuPolicy::ordered(items)), (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_EQ(ids(ClipboardMenuPolicy::bringingToFront("c", items)),
              (std::vector<std::string>{"c", "a", "b", "d"}));
    // A pinned id and an unknown one both leave the list exactly as it was.
    EXPECT_EQ(ClipboardMenuPolicy::bringingToFront("d", items), items);
    EXPECT_EQ(ClipboardMenuPolicy::bringingToFront("missing", items), items);
}

TEST(ClipboardMenuPolicyTest, TheTenthPinIsTheLastButUnpinningAlwaysWorks) {
    // With nine pins x may become the tenth; once it has, y is refused.
    Items items = list({"*0", "*1", "*2", "*3", "*4", "*5", "*6", "*7", "*8", "x"});
    EXPECT_TRUE(ClipboardMenuPolicy::canPin(items.back(), items)) << "nine pinned";
    items.back().pinned = true;
    items.push_back({"y", "y", {}, false});
    EXPECT_FALSE(ClipboardMenuPolicy::canPin(items.back(), items)) << "ten pinned";
    // This entry is pinned already, so the question is about unpinning it, which the limit does
    // not block.
    EXPECT_TRUE(ClipboardMenuPolicy::canPin(items.front(), items));
}

TEST(ClipboardMenuPolicyTest, ArrowsStepThroughTheOrderedListAndStopAtItsEnds) {
    const Items items = list({"a", "*b", "c"}); // shown as b, a, c
    struct Row {
        std::optional<std::string> selected;
        int delta;
        std::optional<std::string> expected;
    };
    // Without a selection, or with one that has left the list, a step forward lands on the first
    // entry and a step back on the last. At the ends the selection stays put and does not wrap.
    const Row rows[] = {
        {std::nullopt, 1, "b"}, {std::nullopt, -1, "c"}, {"gone", 1, "b"}, {"gone", -1, "c"}, {"b", 1, "a"},
        {"a", 1, "c"},          {"c", 1, "c"},           {"a", -1, "b"},   {"b", -1, "b"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ClipboardMenuPolicy::moving(row.selected, row.delta, items), row.expected)
            << row.selected.value_or("none") << " " << row.delta;
    }
    EXPECT_EQ(ClipboardMenuPolicy::moving(std::nullopt, 1, {}), std::nullopt);
}

TEST(ClipboardMenuPolicyTest, OnlyTheFirstNinePinsHaveNumbers) {
    // The unpinned "a" takes no number, so "p3" is fourth in the list but has number 3.
    Items items = list({"a", "*p1", "*p2", "*p3"});
    EXPECT_EQ(ClipboardMenuPolicy::numberShortcut("p1", items), 1);
    EXPECT_EQ(ClipboardMenuPolicy::numberShortcut("p3", items), 3);
    EXPECT_EQ(ClipboardMenuPolicy::numberShortcut("a", items), std::nullopt);
    EXPECT_EQ(ClipboardMenuPolicy::numberedItem(2, items)->id, "p2");
    // 0 and -1 lie below the range, 4 is past the three pins, and 10 is past the last number as
    // well.
    for (int n : {0, 4, 10, -1}) {
        EXPECT_EQ(ClipboardMenuPolicy::numberedItem(n, items), std::nullopt) << n;
    }
    // Ten pins are more than the numbers reach: the ninth still has one, the tenth has none.
    items = list({"*1", "*2", "*3", "*4", "*5", "*6", "*7", "*8", "*9", "*10"});
    EXPECT_EQ(ClipboardMenuPolicy::numberShortcut("9", items), 9);
    EXPECT_EQ(ClipboardMenuPolicy::numberShortcut("10", items), std::nullopt);
    EXPECT_EQ(ClipboardMenuPolicy::numberedItem(9, items)->id, "9");
}

} // namespace
} // namespace marlet
