/*
 * Drives the cutter with made-up levels, one per 0.1 s frame, and checks where stretches of speech
 * begin and end, when they are decided and why. `runCutter` pushes the frames and notes the frame
 * at which each stretch came back, and `expectSlot` compares the result. The last test feeds raw
 * samples instead, 1,600 to a frame, to check that frames are put together across blocks.
 */
#include "meetings/live/MeetingLiveCutter.hpp"

#include <cmath>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using Cutter = MeetingLiveCutter;
using Reason = MeetingLiveCutter::Reason;

// A level of 0.1 is -20 dB, well above the -45 dB threshold tested below.
constexpr double cutterLoud = 0.1;
constexpr double cutterQuiet = 0.0;

// The two lists run in parallel. A stretch returned by `finish` gets the frame count, one past the
// last pushed frame.
struct CutterFed {
    std::vector<Cutter::Stretch> stretches;
    std::vector<std::int64_t> decidedOnFrame; // the frame whose push returned each stretch
};

// Pushes `count` frames, cutterLoud where `isLoud` says, then finishes the channel when asked.
CutterFed runCutter(Cutter& cutter, std::int64_t count, const std::function<bool(std::int64_t)>& isLoud,
                    bool finish, const std::function<double(std::int64_t)>& level = nullptr) {
    CutterFed fed;
    for (std::int64_t k = 0; k < count; ++k) {
        // A given `level` wins and `isLoud` is then never called, so those callers may pass
        // nullptr for it.
        double x = level ? level(k) : (isLoud(k) ? cutterLoud : cutterQuiet);
        for (auto& stretch : cutter.push(x)) {
            fed.stretches.push_back(stretch);
            fed.decidedOnFrame.push_back(k);
        }
    }
    if (finish) {
        for (auto& stretch : cutter.finish()) {
            fed.stretches.push_back(stretch);
            fed.decidedOnFrame.push_back(count);
        }
    }
    return fed;
}

void expectSlot(const Cutter::Stretch& stretch, double start, double end, bool overlaps, Reason reason,
                const std::string& name) {
    // Times built from tenths are not exact in binary, so they are compared within a tiny
    // tolerance.
    EXPECT_NEAR(stretch.slot.start, start, 1e-9) << name;
    EXPECT_NEAR(stretch.slot.end, end, 1e-9) << name;
    EXPECT_EQ(stretch.slot.overlapsPrevious, overlaps) << name;
    EXPECT_EQ(stretch.reason, reason) << name;
}

TEST(MeetingLiveCutterQuiet, AStretchClosesOnTheTwentyFirstQuietFrame) {
    // A stretch starts 0.4 s before its first loud frame but not before zero: frame 50 begins at
    // 5.0 and gives 4.6, while frame 2 begins at 0.2 and gives 0.
    struct Case {
        std::string name;
        std::int64_t loudFrame;
        double start;
    } cases[] = {{"one cutterLoud frame", 50, 4.6}, {"from the first frame", 0, 0}, {"near the start", 2, 0}};
    for (const auto& c : cases) {
        Cutter cutter;
        auto fed = runCutter(
            cutter, 200, [&](std::int64_t k) { return k == c.loudFrame; }, true);
        ASSERT_EQ(fed.stretches.size(), 1u) << c.name;
        const auto& stretch = fed.stretches[0];
        expectSlot(stretch, c.start, c.loudFrame * 0.1 + 0.4, false, Reason::quiet, c.name);
        // For loud frame 50 the quiet frames 51 to 71 are the twenty-one, so the push of frame 71
        // returns the stretch. The decision time is the end of that frame, 7.2, and speech lasted
        // until the end of frame 50, 5.1.
        EXPECT_EQ(fed.decidedOnFrame[0], c.loudFrame + 21) << c.name;
        EXPECT_NEAR(stretch.decidedAt, (c.loudFrame + 22) * 0.1, 1e-9) << c.name;
        EXPECT_NEAR(stretch.spokenUntil, (c.loudFrame + 1) * 0.1, 1e-9) << c.name;
        EXPECT_EQ(stretch.peak, cutterLoud) << c.name;
        EXPECT_NEAR(stretch.peakDB(), -20, 1e-9) << c.name;
    }

    // Frames 11 to 30 are twenty quiet ones, one too few to close, so both loud frames share a
    // stretch that ends at 3.1 + 0.4 = 3.5.
    Cutter gap;
    auto twenty = runCutter(
        gap, 100, [](std::int64_t k) { return k == 10 || k == 31; }, false);
    ASSERT_EQ(twenty.stretches.size(), 1u);
    expectSlot(twenty.stretches[0], 0.6, 3.5, false, Reason::quiet, "20 cutterQuiet frames keep it open");
    // One frame later the gap is 11 to 31, twenty-one frames, and the second loud frame opens a
    // stretch of its own.
    Cutter gap21;
    auto apart = runCutter(
        gap21, 100, [](std::int64_t k) { return k == 10 || k == 32; }, false);
    ASSERT_EQ(apart.stretches.size(), 2u);
    expectSlot(apart.stretches[0], 0.6, 1.4, false, Reason::quiet, "21 cutterQuiet frames close it");

    Cutter silent;
    EXPECT_TRUE(runCutter(
                    silent, 500, [](std::int64_t) { return false; }, true)
                    .stretches.empty());
    EXPECT_EQ(silent.loudShare(), 0);
    EXPECT_FALSE(silent.isOpen());

    // The level is exactly -45 dB, so only something above the threshold may open a stretch.
    Cutter atThreshold;
    EXPECT_TRUE(
        runCutter(atThreshold, 50, nullptr, true, [](std::int64_t) { return std::pow(10.0, -45.0 / 20); })
            .stretches.empty())
        << "a level at the threshold is cutterQuiet";
}

TEST(MeetingLiveCutterMaximum, LongSpeechIsCutAtTheMaximumAndContinued) {
    // By default a continued stretch starts 7 s before the cut: 60 - 7 = 53, which runs to 113,
    // and 113 - 7 = 106, which `finish` closes at 130.
    Cutter overlap;
    auto fed = runCutter(
        overlap, 1300, [](std::int64_t) { return true; }, true);
    ASSERT_EQ(fed.stretches.size(), 3u);
    expectSlot(fed.stretches[0], 0, 60, false, Reason::maximum, "first");
    EXPECT_NEAR(fed.stretches[0].decidedAt, 60.0, 1e-9);
    EXPECT_NEAR(fed.stretches[0].spokenUntil, 60.0, 1e-9);
    expectSlot(fed.stretches[1], 53, 113, true, Reason::maximum, "second");
    expectSlot(fed.stretches[2], 106, 130, true, Reason::stop, "at finish");
    EXPECT_EQ(overlap.loudShare(), 1.0);

    // The quietest join cuts in the middle of one frame and the next stretch starts there without
    // overlap. Frame 599 covers 59.9 to 60.0, hence 59.95.
    Cutter quietest(Cutter::Settings{60, 2, Cutter::Join::quietest, 7, 7});
    auto even = runCutter(
        quietest, 1300, [](std::int64_t) { return true; }, true);
    ASSERT_GE(even.stretches.size(), 2u);
    expectSlot(even.stretches[0], 0, 59.95, false, Reason::maximum,
               "equal levels: the last frame before the cut");
    EXPECT_NEAR(even.stretches[1].slot.start, 59.95, 1e-9);
    EXPECT_FALSE(even.stretches[1].slot.overlapsPrevious);

    // Frames 560 and 570 are equally quiet. The earlier covers 56.0 to 56.1, so the cut falls at
    // 56.05.
    Cutter dip(Cutter::Settings{60, 2, Cutter::Join::quietest, 7, 7});
    auto found =
        runCutter(dip, 700, nullptr, false, [](std::int64_t k) { return k == 560 || k == 570 ? 0.01 : 0.1; });
    ASSERT_FALSE(found.stretches.empty());
    EXPECT_NEAR(found.stretches[0].slot.end, 56.05, 1e-9) << "the earliest of the quietest frames";
}

TEST(MeetingLiveCutterFeed, SamplesMakeFramesAcrossBlocks) {
    Cutter cutter;
    std::vector<std::int16_t> partial(1599, 20000);
    EXPECT_TRUE(cutter.feed(partial).empty());
    EXPECT_EQ(cutter.frames(), 0) << "1,599 samples are no frame";
    std::vector<std::int16_t> one{20000};
    // The one sample completes the 1,599 left over from the block before.
    cutter.feed(one);
    EXPECT_EQ(cutter.frames(), 1);
    EXPECT_TRUE(cutter.isOpen());
    EXPECT_EQ(cutter.openSince(), 0.0);
    // Thirty silent frames are more than the twenty-one that close a stretch. The first silence
    // closes the one opened by the earlier feeds, the second the one opened by `speech`.
    std::vector<std::int16_t> silence(1600 * 30, 0);
    std::vector<std::int16_t> speech(1600, 20000);
    std::vector<std::int16_t> block;
    block.insert(block.end(), silence.begin(), silence.end());
    block.insert(block.end(), speech.begin(), speech.end());
    block.insert(block.end(), silence.begin(), silence.end());
    block.insert(block.end(), 800, 20000);
    auto stretches = cutter.feed(block);
    ASSERT_EQ(stretches.size(), 2u) << "two closes in one block, in order";
    EXPECT_LT(stretches[0].slot.start, stretches[1].slot.start);
    // The samples of a loud frame are all 20000, so its level is that value over 32768, about
    // 0.61.
    EXPECT_NEAR(stretches[0].peak, 20000 / 32768.0, 1e-9);
    EXPECT_TRUE(cutter.finish().empty()) << "the half frame at the end is not counted";
    EXPECT_TRUE(cutter.finish().empty());
}

} // namespace
} // namespace marlet
