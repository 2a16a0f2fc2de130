#pragma once

#include "layout/LayoutAppMode.hpp"
#include "layout/LayoutSwitcherRecords.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet::LayoutSwitcherRecords {

// The switcher's typing state of one text field as one value: the 31 properties a run in one of
// the app's own fields swaps in and out. A default-made context is the empty one.
struct FieldContext {
    std::string buf;
    std::optional<std::string> recentLang;
    std::string prevWord;
    std::string prevWord2;
    std::vector<std::string> contextWords;
    std::optional<std::string> prevBoundary;
    BufStart bufStart = BufStart::clean;
    LeftOfWord leftOfWord;
    std::optional<std::string> tokenLeftNeighbour;
    std::optional<PendingCorrection> lastCorrection;
    std::optional<TypedWord> lastTypedWord;
    std::optional<LastLayoutConversion> lastConversionForVeto;
    std::optional<std::string> undoneWordPrefix;
    std::int64_t wordsTyped = 0;
    std::int64_t nativeHoldUntilWord = -1;
    LayoutAppMode activeAppMode = LayoutAppMode::normal;
    std::optional<ScreenTruthVerdict> screenTruth;
    bool atSentenceStart = false;
    bool capErased = false;
    bool editingExisting = false;
    std::int64_t bsEmptyRun = 0;
    bool liveActive = false;
    bool liveFlippedWord = false;
    bool liveRetypeVeto = false;
    std::string liveRaw;
    std::string liveRawPeak;
    std::string liveFlipTarget;
    std::optional<BufStart> keySwitchPendingStart;
    std::optional<ChordStartMemo> chordStartMemo;
    std::string typedLine;
    double typedLineStartedAt = distantPast;

    bool operator==(const FieldContext&) const = default;
};

} // namespace marlet::LayoutSwitcherRecords
