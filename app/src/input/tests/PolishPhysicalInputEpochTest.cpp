#include "input/PolishPhysicalInputEpoch.hpp"

#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using platform::EventType;
using B = ShortcutBinding;

namespace {

class PolishPhysicalInputEpochTest : public marlet::testing::PlatformTest {
protected:
    void flags(std::int64_t keyCode, std::uint64_t held) {
        epoch.noteTapEvent(EventType::flagsChanged, false, keyCode, held);
    }

    PolishPhysicalInputEpoch& epoch = PolishPhysicalInputEpoch::shared();
};

} // namespace

TEST_F(PolishPhysicalInputEpochTest, ReleasingALoneModifierShortcutKeepsTheToken) {
    const auto token = epoch.beginDictation(B::modifierOnly(54));
    flags(54, 0);
    EXPECT_TRUE(epoch.isCurrent(token));
    EXPECT_EQ(epoch.value(), 1) << "the release still counts as input";

    const auto second = epoch.beginDictation(B::modifierOnly(54));
    clock.advance(2);
    flags(55, command);
    EXPECT_FALSE(epoch.isCurrent(second));
    auto revocation = epoch.revocation(second);
    ASSERT_TRUE(revocation);
    EXPECT_EQ(revocation->reason, "modifier");
    EXPECT_EQ(revocation->uptime, clock.uptime());
    EXPECT_EQ(epoch.revocation(token), std::nullopt);
}

TEST_F(PolishPhysicalInputEpochTest, AChordShortcutIsReleasedOneModifierAfterTheOther) {
    const auto chord = B::make(2, control | option, B::Kind::key, std::nullopt);
    auto token = epoch.beginDictation(chord);
    flags(59, option);
    flags(58, 0);
    EXPECT_TRUE(epoch.isCurrent(token));
    flags(58, option);
    EXPECT_FALSE(epoch.isCurrent(token)) << "a second press of a released modifier";

    token = epoch.beginDictation(chord);
    flags(59, option | shift);
    EXPECT_FALSE(epoch.isCurrent(token)) << "Shift is outside the shortcut's modifiers";
}

TEST_F(PolishPhysicalInputEpochTest, WhatCountsAndWhatRevokes) {
    struct Row {
        EventType type;
        bool own;
        int counted;
        const char* reason; // of the revocation; null when the token stays
    };
    const Row rows[] = {
        {EventType::keyDown, false, 1, "key"},
        {EventType::keyDown, true, 0, nullptr},
        {EventType::keyUp, false, 0, nullptr},
        {EventType::mouseMoved, false, 0, nullptr},
        {EventType::leftMouseDown, false, 1, "click"},
        {EventType::otherMouseDown, false, 1, "click"},
        {EventType::leftMouseUp, false, 1, "click-release"},
        {EventType::rightMouseUp, false, 0, nullptr},
        {EventType::leftMouseDragged, false, 1, "drag"},
        {EventType::rightMouseDragged, false, 0, nullptr},
        {EventType::scrollWheel, false, 1, "scroll"},
        {EventType::flagsChanged, true, 0, nullptr},
        {EventType::tapDisabledByTimeout, true, 1, "observer-off"},
        {EventType::tapDisabledByUserInput, false, 1, "observer-off"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<std::uint32_t>(row.type));
        const auto before = epoch.value();
        const auto token = epoch.beginDictation(std::nullopt);
        epoch.noteTapEvent(row.type, row.own, 0, 0);
        EXPECT_EQ(epoch.value() - before, row.counted);
        EXPECT_EQ(epoch.isCurrent(token), row.reason == nullptr);
        if (row.reason) {
            EXPECT_EQ(epoch.revocation(token)->reason, row.reason);
        }
        epoch.closeDictationIfCurrent(token);
    }
}

TEST_F(PolishPhysicalInputEpochTest, TokensEndByCloseAndByANewerBegin) {
    const auto first = epoch.beginDictation(std::nullopt);
    const auto second = epoch.beginDictation(std::nullopt);
    EXPECT_FALSE(epoch.isCurrent(first));
    epoch.closeDictationIfCurrent(first);
    EXPECT_TRUE(epoch.isCurrent(second));
    epoch.closeDictationIfCurrent(second);
    EXPECT_FALSE(epoch.isCurrent(second));
    EXPECT_EQ(epoch.revocation(second), std::nullopt) << "a closed dictation was not revoked";

    epoch.noteInput("observer-reset");
    EXPECT_EQ(epoch.valueIfObserved(true, true, true), epoch.value());
    EXPECT_EQ(epoch.valueIfObserved(true, false, true), std::nullopt);
    EXPECT_EQ(epoch.valueIfObserved(true, true, false), std::nullopt);
}

TEST_F(PolishPhysicalInputEpochTest, TheTapThreadCountsWhileTheMainThreadHoldsTokens) {
    constexpr int keys = 2000;
    {
        platform::Thread tap("com.marlet.input-tap", [this] {
            for (int i = 0; i < keys; ++i) {
                epoch.noteTapEvent(EventType::keyDown, false, 0, 0);
            }
        });
        for (int i = 0; i < 200; ++i) {
            const auto token = epoch.beginDictation(B::modifierOnly(54));
            (void)epoch.isCurrent(token);
            (void)epoch.revocation(token);
            epoch.closeDictationIfCurrent(token);
        }
    }
    EXPECT_EQ(epoch.value(), keys);
}
