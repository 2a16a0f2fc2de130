#include "layout/LayoutSwitchChords.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "tests/support/ReadBack.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Defaults;
using Chord = LayoutSwitchChords::SwitchChord;
using Read = LayoutSwitchChords::SymbolicHotKeysRead;
namespace Flags = platform::EventFlags;

constexpr std::string_view domain = "com.apple.symbolichotkeys";
constexpr std::int64_t space = 49;

Defaults::Value entry(Defaults::Value enabled, Defaults::Array parameters) {
    return Defaults::Dictionary{
        {"enabled", std::move(enabled)},
        {"value", Defaults::Dictionary{{"parameters", std::move(parameters)}, {"type", "standard"}}}};
}

std::set<Chord> chordsOf(Defaults::Dictionary table) {
    return LayoutSwitchChords::switchChords(Read{Read::Kind::value, std::move(table)});
}

const Chord controlSpace{space, Flags::control};
const Chord controlOptionSpace{space, Flags::control | Flags::option};

TEST(SwitchChordsTest, TheTableDecidesEachChordAndTheDefaultsFillWhatItLacks) {
    struct Case {
        std::string_view name;
        Defaults::Dictionary table;
        std::set<Chord> chords;
    };
    const Case cases[] = {
        {"empty table", {}, {controlSpace, controlOptionSpace}},
        {"60 disabled, 61 missing", {{"60", entry(false, {32, 49, 262144})}}, {controlOptionSpace}},
        {"enabled as a number",
         {{"60", entry(1, {32, 49, 1048576})}},
         {{space, Flags::command}, controlOptionSpace}},
        {"enabled as zero", {{"60", entry(0, {32, 49, 262144})}}, {controlOptionSpace}},
        {"no key", {{"60", entry(true, {65535, 65535, 0})}, {"61", entry(true, {65535, 65535, 0})}}, {}},
        {"two parameters", {{"60", entry(true, {32, 49})}}, {controlOptionSpace}},
        {"a parameter not a number", {{"60", entry(true, {32, "49", 262144})}}, {controlOptionSpace}},
        {"entry not a dictionary", {{"60", "on"}, {"61", 7}}, {controlSpace, controlOptionSpace}},
        {"no enabled key",
         {{"60", Defaults::Dictionary{{"value", Defaults::Dictionary{}}}}},
         {controlOptionSpace}},
        {"other identifiers ignored",
         {{"62", entry(true, {32, 50, 262144})}},
         {controlSpace, controlOptionSpace}},
        {"Caps Lock and Fn bits reduced",
         {{"61", entry(true, {32, 50, 0x40000 | Flags::alphaShift | Flags::secondaryFn})}},
         {controlSpace, {50, Flags::control}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chordsOf(c.table), c.chords) << c.name;
    }
    EXPECT_EQ(LayoutSwitchChords::switchChords(Read{Read::Kind::absent, {}}),
              (std::set<Chord>{controlSpace, controlOptionSpace}));
    EXPECT_TRUE(
        LayoutSwitchChords::switchChords(Read{Read::Kind::failed, {{"60", entry(true, {32, 49, 262144})}}})
            .empty());
}

TEST(SwitchChordsTest, AChordKeepsOnlyTheFourModifiers) {
    EXPECT_EQ(Chord(space, Flags::control | Flags::alphaShift | Flags::secondaryFn | Flags::numericPad),
              controlSpace);
    EXPECT_NE(Chord(space, Flags::control | Flags::shift), controlSpace);
}

class SwitchChordsReadTest : public testing::LayoutTest {
protected:
    std::filesystem::path file() const {
        return home() / "Library" / "Preferences" / "com.apple.symbolichotkeys.json";
    }
    void store(Defaults::Dictionary values) {
        auto written = Defaults::suite(domain);
        ASSERT_TRUE(written.has_value());
        ASSERT_TRUE(written->setPersistentDomain(domain, std::move(values)).has_value());
    }
    LayoutSwitchChords chords;
};

TEST_F(SwitchChordsReadTest, TheSystemTableIsReadAsValueAbsentOrFailed) {
    EXPECT_EQ(LayoutSwitchChords::readSymbolicHotKeys().kind, Read::Kind::absent);

    // A preferences file without the table is no table, however empty it is.
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << "{}";
    EXPECT_EQ(LayoutSwitchChords::readSymbolicHotKeys().kind, Read::Kind::failed) << "an empty file";
    store({{"other", 1}});
    EXPECT_EQ(LayoutSwitchChords::readSymbolicHotKeys().kind, Read::Kind::failed);

    store({{"AppleSymbolicHotKeys", Defaults::Dictionary{{"60", entry(false, {32, 49, 262144})}}}});
    Read read = LayoutSwitchChords::readSymbolicHotKeys();
    EXPECT_EQ(read.kind, Read::Kind::value);
    EXPECT_EQ(LayoutSwitchChords::switchChords(read), (std::set<Chord>{controlOptionSpace}));

    store({{"AppleSymbolicHotKeys", "not a table"}});
    EXPECT_EQ(LayoutSwitchChords::readSymbolicHotKeys().kind, Read::Kind::failed);

    std::filesystem::remove(file());
    std::filesystem::create_directories(file()); // a file that cannot be read
    EXPECT_EQ(LayoutSwitchChords::readSymbolicHotKeys().kind, Read::Kind::failed);

    // The system's file, broken: no table, and it is never set aside, copied or written over.
    std::filesystem::remove_all(file());
    std::ofstream(file()) << "{\"AppleSymbolicHotKeys\": {";
    const auto listed = platform::Files::list(file().parent_path()).value();
    EXPECT_EQ(LayoutSwitchChords::readSymbolicHotKeys().kind, Read::Kind::failed);
    clock.advance(10 * platform::SettledRead::quiet);
    EXPECT_EQ(LayoutSwitchChords::readSymbolicHotKeys().kind, Read::Kind::failed);
    EXPECT_EQ(platform::Files::list(file().parent_path()).value(), listed);
    EXPECT_EQ(testing::readBack(file()).value(), "{\"AppleSymbolicHotKeys\": {");
}

TEST_F(SwitchChordsReadTest, LookupsAnswerFromTheCacheAndRefreshItAfterSixtySeconds) {
    EXPECT_FALSE(chords.isSwitchChord(space, Flags::control)) << "no answer before the first read";
    clock.runUntilIdle();
    EXPECT_TRUE(chords.isSwitchChord(space, Flags::control | Flags::alphaShift));
    EXPECT_FALSE(chords.isSwitchChord(space, Flags::command));

    store({{"AppleSymbolicHotKeys", Defaults::Dictionary{{"60", entry(false, {32, 49, 262144})}}}});
    clock.advance(60);
    clock.runUntilIdle();
    EXPECT_TRUE(chords.isSwitchChord(space, Flags::control)) << "60 s is still fresh";
    clock.runUntilIdle();
    EXPECT_TRUE(chords.isSwitchChord(space, Flags::control)) << "no read was scheduled";

    clock.advance(1);
    EXPECT_TRUE(chords.isSwitchChord(space, Flags::control)) << "a stale cache still answers";
    clock.runUntilIdle();
    EXPECT_FALSE(chords.isSwitchChord(space, Flags::control));
    EXPECT_TRUE(chords.isSwitchChord(space, Flags::control | Flags::option));
}

} // namespace
} // namespace marlet
