/*
 * Lets a test put a text and a caret into the editor's field, type one polish edit there and learn
 * whether it was sent. A test calls show first, since typeEdit works on whatever the field then
 * holds. Both run the clock until idle, so the field can be read as soon as they return.
 */
#pragma once

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "polish/PolishTyping.hpp"
#include "polish/tests/PolishLaunchTest.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {

// The launched app with the stand-in editor in front, where a polish packet is typed as the
// accessibility route types it.
class PolishTypedEditTest : public marlet::testing::PolishLaunchTest {
protected:
    void SetUp() override {
        PolishLaunchTest::SetUp();
        launchForPolish();
    }
    void show(std::string value, std::int64_t caret) {
        editor->modify([&] {
            field->setValue(std::move(value));
            field->select({caret, 0});
        });
        clock.runUntilIdle();
        // Marked after the clock has run, so lines logged while the field settles come before the
        // mark.
        markLog();
    }
    bool typeEdit(std::int64_t location, std::int64_t length, std::int64_t caret, const std::string& oldText,
                  const std::string& newText, int cap = PolishTyping::selectionCap) {
        const auto element = AXText::focusedElementNoTimeout(AXCallSite{"PolishTypedEditTest", "typeEdit", 0});
        EXPECT_TRUE(element.has_value());
        const bool sent = element && PolishTyping::typePolishEdit(switcher, *element, field->value(), location, length,
                                                                  caret, oldText, newText, "polish/ax", cap);
        // The result was taken before the keys had run their course, so the edit's effect must be
        // read from the field.
        clock.runUntilIdle();
        return sent;
    }
};

} // namespace marlet::testing
