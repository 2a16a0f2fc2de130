#include "keyexit/SyntheticKeys.hpp"

#include "delivery/tests/DeliveryTest.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "keyexit/SyntheticInputPostGate.hpp"
#include "keyexit/SyntheticKeyChord.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gtest/gtest.h>

using namespace marlet;
namespace Flags = platform::EventFlags;

namespace {

struct Edge {
    std::uint16_t keyCode;
    bool down;
    std::uint64_t flags;
    bool operator==(const Edge&) const = default;
};

std::vector<Edge> edges(const std::vector<platform::Event>& events) {
    std::vector<Edge> out;
    for (const auto& event : events) {
        out.push_back({event.keyCode(), event.type == platform::EventType::keyDown, event.flags});
    }
    return out;
}

class SyntheticKeysTest : public marlet::testing::DeliveryTest {};

} // namespace

TEST(SyntheticKeyChordTest, ModifiersArePressedInOrderAndReleasedInReverse) {
    using Steps = std::vector<SyntheticKeyStep>;
    EXPECT_EQ(SyntheticKeyChord::steps(9, Flags::command), (Steps{{55, true, Flags::command},
                                                                  {9, true, Flags::command},
                                                                  {9, false, Flags::command},
                                                                  {55, false, 0}}));
    const auto commandShift = Flags::command | Flags::shift;
    EXPECT_EQ(SyntheticKeyChord::steps(9, commandShift), (Steps{{55, true, Flags::command},
                                                                {56, true, commandShift},
                                                                {9, true, commandShift},
                                                                {9, false, commandShift},
                                                                {56, false, Flags::command},
                                                                {55, false, 0}}));
    EXPECT_EQ(SyntheticKeyChord::steps(36, Flags::numericPad),
              (Steps{{36, true, Flags::numericPad}, {36, false, Flags::numericPad}}))
        << "other bits ride on every event";
}

TEST_F(SyntheticKeysTest, CommandVReachesTheFrontApplicationMarked) {
    auto editor = editorWith("");
    desktop.pasteboard().writeStringFrom(4242, "pasted");
    SyntheticKeys::sendCommandV();
    clock.runUntilIdle();
    EXPECT_EQ(editor.field->value(), "pasted");
    ASSERT_EQ(received.size(), 4u);
    for (const auto& event : received) {
        EXPECT_TRUE(SyntheticEventMarker::isOwnEvent(event));
        EXPECT_EQ(event.field(platform::EventField::eventSourceStateID),
                  static_cast<std::int64_t>(platform::EventSourceState::combinedSessionState));
    }
}

// An application answers Command-V by the character its key types on the selected layout: the paste
// is posted on the key that types v there (the ASCII-capable layout's under Russian), and lands.
TEST_F(SyntheticKeysTest, CommandVIsPostedOnTheKeyThatTypesVOnTheSelectedLayout) {
    using platform::InputSources;
    const std::pair<std::string_view, std::uint16_t> layouts[] = {
        {InputSources::dvorakID, 47},
        {InputSources::frenchID, 9},
        {InputSources::russianID, 9},
        {InputSources::usID, 9},
    };
    auto& sources = desktop.inputSources();
    ASSERT_EQ(sources.enable(InputSources::dvorakID), InputSources::noError);
    ASSERT_EQ(sources.enable(InputSources::frenchID), InputSources::noError);
    for (const auto& [id, vKey] : layouts) {
        SCOPED_TRACE(id);
        ASSERT_EQ(sources.select(id), InputSources::noError);
        clock.runUntilIdle();
        auto editor = editorWith("");
        desktop.pasteboard().writeStringFrom(4242, "pasted");
        received.clear();
        SyntheticKeys::sendCommandV();
        clock.runUntilIdle();
        EXPECT_EQ(editor.field->value(), "pasted");
        ASSERT_EQ(received.size(), 4u);
        EXPECT_EQ(received[1].keyCode(), vKey);
    }
    ASSERT_EQ(sources.select(InputSources::frenchID), InputSources::noError);
    clock.runUntilIdle();
    EXPECT_EQ(SyntheticKeys::commandKey("a", platform::KeyCode::a), 12) << "AZERTY's A, where U.S. has Q";
}

TEST_F(SyntheticKeysTest, IntoARemoteDesktopTheChordIsSpacedAndComesFromTheHIDState) {
    platform::Defaults::standard().set(Paste::viaClipboardKey, true);
    platform::StandInApps::launchRemoteDesktop(desktop.workspace());
    const double start = clock.uptime();
    SyntheticKeys::sendCommandV();
    clock.advance(1);
    ASSERT_EQ(received.size(), 4u);
    for (std::size_t i = 0; i < received.size(); ++i) {
        const double at = static_cast<double>(received[i].timestamp) / 1e9 - start;
        EXPECT_NEAR(at, 0.06 * static_cast<double>(i), 1e-6) << "event " << i;
        EXPECT_EQ(received[i].field(platform::EventField::eventSourceStateID),
                  static_cast<std::int64_t>(platform::EventSourceState::hidSystemState));
    }
}

TEST_F(SyntheticKeysTest, InTheContractTestRuntimeEventsGoToTheCaptureHookOnly) {
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    auto editor = editorWith("");
    desktop.pasteboard().writeStringFrom(4242, "pasted");
    std::vector<platform::Event> captured;
    SyntheticInputPostGate::shared().setCaptureHook(
        [&](const platform::Event& event) { captured.push_back(event); });
    SyntheticKeys::sendCommandV();
    clock.runUntilIdle();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(editor.field->value(), "");
    ASSERT_EQ(captured.size(), 4u);
    EXPECT_TRUE(SyntheticEventMarker::isOwnEvent(captured.front()));
    EXPECT_FALSE(SyntheticKeys::postEvent(captured.front())) << "a captured event did not reach the system";
}

TEST_F(SyntheticKeysTest, AGuardedPasteReleasesCommandWhateverTheGuardSays) {
    auto editor = editorWith("");
    desktop.pasteboard().writeStringFrom(4242, "pasted");
    auto yes = [](const std::function<double()>&, double) { return true; };
    struct Row {
        const char* name;
        bool guard;
        double deadlineFromNow;
        bool posted;
        std::vector<Edge> edges;
    };
    const Row rows[] = {
        {"the guard agrees",
         true,
         1,
         true,
         {{55, true, Flags::command}, {9, true, Flags::command}, {9, false, Flags::command}, {55, false, 0}}},
        {"the guard says no after Command down",
         false,
         1,
         false,
         {{55, true, Flags::command}, {55, false, 0}}},
        {"the deadline has passed", true, -0.1, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        received.clear();
        EXPECT_EQ(SyntheticKeys::postGuardedPaste(
                      yes, [&] { return row.guard; }, clock.uptime() + row.deadlineFromNow),
                  row.posted);
        clock.runUntilIdle();
        EXPECT_EQ(edges(received), row.edges);
    }
    EXPECT_EQ(editor.field->value(), "pasted");
}
