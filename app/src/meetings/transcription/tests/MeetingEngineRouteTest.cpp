/*
 * Checks how a meeting is routed between the bridge and Whisper: the decision from four
 * conditions, the probe of a library file for stream functions, the resolving of a destination and
 * the bridge's setting. Library files are written under the fixture's home. In the setting test
 * the order matters, because each write to the defaults holds for the checks after it.
 */
#include "meetings/transcription/MeetingEngineRoute.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using MeetingEngineRoute::Destination;

class MeetingEngineRouteTest : public testing::AppTest {};

TEST_F(MeetingEngineRouteTest, TheBridgeNeedsTheSettingTheAssetsAndTheStreamsButNoDownloadedWhisperChoice) {
    // The first row is the only one that gives the bridge. Each other row flips a single condition
    // of it, so each condition is shown to be enough on its own to refuse.
    struct Case {
        bool whisperDownloaded, allowed, ready, streams, bridge;
    } cases[] = {
        {false, true, true, true, true},   {true, true, true, true, false},
        {false, false, true, true, false}, {false, true, false, true, false},
        {false, true, true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingEngineRoute::decide(c.whisperDownloaded, c.allowed, c.ready, c.streams), c.bridge)
            << c.whisperDownloaded << c.allowed << c.ready << c.streams;
    }
}

TEST_F(MeetingEngineRouteTest, TheLibraryMustNameEveryStreamFunction) {
    const auto write = [&](const std::string& name, const std::string& contents) {
        const auto path = home() / name;
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before the probe opens the file. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    };
    // Built by count because a "\0" literal would convert to an empty string and the names would
    // run together.
    const std::string nul(1, '\0');
    const auto complete =
        write("complete.so", "x" + nul + "marlet_tdt_stream_create" + nul + "marlet_tdt_stream_step" + nul +
                                 "marlet_tdt_stream_word" + nul);
    // Has two of the three stream names and an unrelated one in place of the third, so finding
    // some of them is not enough.
    const auto partial = write("partial.so", "marlet_tdt_stream_create" + nul + "marlet_tdt_stream_step" +
                                                 nul + "marlet_tdt_model_load" + nul);
    EXPECT_TRUE(MeetingEngineRoute::libraryHasStreams(complete));
    EXPECT_FALSE(MeetingEngineRoute::libraryHasStreams(partial));
    EXPECT_FALSE(MeetingEngineRoute::libraryHasStreams(home() / "missing.so"));
    // The runtime the app ships, an ELF library whose symbols carry no leading underscore.
    EXPECT_TRUE(MeetingEngineRoute::libraryHasStreams(MARLET_PARAKEET_LIBRARY));
}

TEST_F(MeetingEngineRouteTest, ADestinationResolvesOnlyToItselfWhenAvailable) {
    const auto onlyWhisper = [](Destination d) { return d == Destination::whisper; };
    EXPECT_EQ(MeetingEngineRoute::resolve(Destination::whisper, onlyWhisper), Destination::whisper);
    // An unavailable bridge resolves to nothing and does not fall back to Whisper, although
    // Whisper is available here.
    EXPECT_EQ(MeetingEngineRoute::resolve(Destination::bridge, onlyWhisper), std::nullopt);
    EXPECT_EQ(MeetingEngineRoute::resolve(std::nullopt, onlyWhisper), std::nullopt);
    EXPECT_EQ(MeetingEngineRoute::destination("bridge"), Destination::bridge);
    EXPECT_EQ(MeetingEngineRoute::destination(MeetingEngineRoute::rawValue(Destination::whisper)),
              Destination::whisper);
    // Names are matched with their case, so a capital letter makes this one unknown.
    EXPECT_EQ(MeetingEngineRoute::destination("Bridge"), std::nullopt);
    // An unset destination counts as the bridge here, whereas `resolve` above gives nothing for
    // it.
    EXPECT_TRUE(MeetingEngineRoute::isBridgeOrUnset(std::nullopt));
    EXPECT_TRUE(MeetingEngineRoute::isBridgeOrUnset(Destination::bridge));
    EXPECT_FALSE(MeetingEngineRoute::isBridgeOrUnset(Destination::whisper));
}

TEST_F(MeetingEngineRouteTest, TheBridgeIsAllowedUnlessTurnedOffAndNeedsItsAssets) {
    EXPECT_TRUE(MeetingEngineRoute::bridgeAllowed());
    (void)platform::Defaults::standard().set(MeetingEngineRoute::bridgeAllowedKey, std::string("off"));
    // The string "off" is not a boolean, so the bridge stays allowed; only the false written
    // further down forbids it.
    EXPECT_TRUE(MeetingEngineRoute::bridgeAllowed());
    // No streaming model in this home: no bridge, whatever the setting.
    EXPECT_FALSE(MeetingEngineRoute::isAvailable(Destination::bridge));
    EXPECT_FALSE(MeetingEngineRoute::canUseBridge());
    (void)platform::Defaults::standard().set(MeetingEngineRoute::bridgeAllowedKey, false);
    EXPECT_FALSE(MeetingEngineRoute::bridgeAllowed());
}

} // namespace
} // namespace marlet
