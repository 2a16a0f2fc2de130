/*
 * Checks what an assistive technology is given for a drawn view: its elements in order, with their
 * identifiers and readings. The fixture renders a view to an image, walks the elements from the
 * graph's root and turns them into strings, so a case compares plain lists. One row is built
 * afresh for each way of taking its children, and the last checks look for the same choice in the
 * root's line of the dump.
 */
#include "platform/ui/Button.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class AccessibilityTest : public testing::PlatformTest {
protected:
    std::vector<std::string> readings(View view) {
        // The graph is read after a render; the strings returned are copies, so they outlive this
        // renderer.
        ImageRenderer renderer(std::move(view));
        (void)renderer.render({400, 200});
        std::vector<std::string> out;
        for (const AccessibilityElement& element : accessibilityElements(*renderer.graph().root())) {
            out.push_back((element.identifier.empty() ? "" : "#" + element.identifier + " ") +
                          element.reading);
        }
        return out;
    }
};

// A row of a symbol and two texts, as the assistive technology reads it with each way of taking its
// children: apart, as one reading, or under its own label alone.
TEST_F(AccessibilityTest, AnElementReadsItsChildrenApartCombinedOrNotAtAll) {
    auto row = [] {
        return HStack({Shape::circle().fill(Color::black()).frame(6, 6), Text::verbatim("Example"),
                       Text::verbatim("in a note").accessibilityLabel("in a note, read"),
                       Text::verbatim("unseen").accessibilityHidden(), Text::verbatim("gone").hidden()})
            .accessibilityIdentifier("row");
    };
    // An identifier alone makes the row no element: the circle and both hidden texts give nothing,
    // and the second text is read by its label.
    EXPECT_EQ(readings(row()), (std::vector<std::string>{"Example", "in a note, read"}));
    EXPECT_EQ(readings(row().accessibilityElement(AccessibilityChildren::combine)),
              (std::vector<std::string>{"#row Example, in a note, read"}));
    // A label on a combined row goes before its children's readings instead of replacing them.
    EXPECT_EQ(readings(row().accessibilityElement(AccessibilityChildren::combine).accessibilityLabel("Row")),
              (std::vector<std::string>{"#row Row, Example, in a note, read"}));
    EXPECT_EQ(
        readings(row().accessibilityElement(AccessibilityChildren::ignore).accessibilityLabel("A drawing")),
        (std::vector<std::string>{"#row A drawing"}));
    EXPECT_EQ(readings(VStack({Text::verbatim("Title"), row().accessibilityHidden()})),
              (std::vector<std::string>{"Title"}));
    // A container adds an element of its own ahead of its children, which stay apart.
    EXPECT_EQ(readings(row().accessibilityLabel("Group").accessibilityContainer()),
              (std::vector<std::string>{"#row Group", "Example", "in a note, read"}));
    EXPECT_EQ(readings(Button(Text::verbatim("Go"), [] {})), (std::vector<std::string>{"Go"}));

    ImageRenderer combined(row().accessibilityElement(AccessibilityChildren::combine));
    ImageRenderer ignored(row().accessibilityElement(AccessibilityChildren::ignore));
    (void)combined.render({400, 40});
    (void)ignored.render({400, 40});
    EXPECT_NE(dumpLine(*combined.graph().root()).find(" ax-combined"), std::string::npos);
    EXPECT_NE(dumpLine(*ignored.graph().root()).find(" ax-children-ignored"), std::string::npos);
}

} // namespace
} // namespace marlet::platform::ui
