#pragma once

#include "layout/LeftoverLatin.hpp"
#include "layout/ManualInputDecisionV1.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small value records the layout switcher keeps about the word being typed and the corrections
// it made, which the decision, the correction delivery and the undo exchange with it. Each is
// reached as a nested name of `LayoutSwitcher` (`LayoutSwitcher::PendingCorrection`). Times are
// uptime seconds of the platform's clock; the distant past is minus infinity.
namespace marlet::LayoutSwitcherRecords {

inline constexpr double distantPast = -std::numeric_limits<double>::infinity();

// How the current word began. Any start but `clean` marks an edit of existing text.
enum class BufStart { clean, click, nav, mod, bs };
std::string_view rawValue(BufStart start);
// Only the five raw values, exactly as written.
std::optional<BufStart> bufStartFromRaw(std::string_view raw);

enum class CorrectionKind { layout, spell };

// The two ways an undo's text can be written back.
enum class UndoTransport { clipboard, keys };

// The text typed left of the current word, trusted only while it is newer than the app's last write
// into the field and was typed in the frontmost application.
struct LeftOfWord {
    std::string text;
    double at = distantPast;
    std::optional<std::string> app; // bundle identifier
    bool operator==(const LeftOfWord&) const = default;
};

// The correction just made, for its undo; one at a time.
struct PendingCorrection {
    std::string id;
    std::string original;
    std::string converted;
    std::string from; // the language of `previousSourceID`
    std::optional<std::string> previousSourceID;
    std::optional<std::string> targetSourceID;
    std::optional<std::string> boundary; // one character
    bool didSwitch = false;
    CorrectionKind kind = CorrectionKind::layout;
    ManualInputAutomaticPhaseV1 phase = ManualInputAutomaticPhaseV1::boundary;
    std::string frontApp;
    double at = 0;
    std::optional<LeftoverLatin> leftover;
    bool operator==(const PendingCorrection&) const = default;
};

// The last automatic layout conversion, which a prompt erase or undo counts against.
struct LastLayoutConversion {
    std::optional<std::string> id;
    std::string typed;
    std::string shown;
    double at = 0;
    bool operator==(const LastLayoutConversion&) const = default;
};

// One counted undo of a conversion towards a veto.
struct DisagreementStrike {
    double at = 0;
    std::optional<std::string> conversion;
    bool operator==(const DisagreementStrike&) const = default;
};

// The last word left as typed, with the boundary that closed it.
struct TypedWord {
    std::string shown;
    std::string tail;
    std::optional<std::string> app; // display name, from a fresh focused-app cache only
    bool startedClean = false;
    bool fromSelection = false;
    bool operator==(const TypedWord&) const = default;
};

// What a correction observer receives instead of a write into the field.
struct CorrectionEvent {
    std::optional<std::int64_t> erasedCharacters;
    bool boundaryWasAlreadyDelivered = false;
    std::string word;
    std::string converted;
    std::string layout;
    bool nativeOK = false;
    bool switched = false;
    CorrectionKind kind = CorrectionKind::layout;
    std::vector<std::string> reasonCodes;
    std::optional<LeftoverLatin> leftover;
    bool operator==(const CorrectionEvent&) const = default;
};

// What a correction carries to the correction delivery besides the two texts: how the word ended
// and began, and the judgement's flags.
struct CorrectionDelivery {
    std::optional<std::string> boundary;
    BufStart bufStart = BufStart::clean;
    bool boundaryIsLineBreak = false;
    bool boundaryDelivered = false;
    bool dictionaryEvidence = false;
    bool spellCorrection = false;
    std::function<bool()> shouldApply;
};

// What a live-decision observer receives instead of a flip.
struct LiveProbe {
    std::string core;
    std::string current;
    std::string best;
    std::string converted;
    double margin = 0;
    bool brandHit = false;
    bool floorOK = false;
    bool prefixOK = false;
    bool dictOK = false;
    bool operator==(const LiveProbe&) const = default;
};

// How the word would have started without the switch chord just pressed, and the language the keys
// showed before it.
struct ChordStartMemo {
    BufStart start = BufStart::clean;
    std::string scriptBefore;
    bool operator==(const ChordStartMemo&) const = default;
};

// The first episode of a manual flip of a word, waiting for a second.
struct PendingManualLesson {
    std::string source;
    double at = 0;
    bool operator==(const PendingManualLesson&) const = default;
};

// The last manual flip, for telling a quick flip back from a new one.
struct LastManualFlip {
    std::string source;
    std::string converted;
    double at = 0;
    bool operator==(const LastManualFlip&) const = default;
};

// What a probe of the field saw: the key stream's word shown in another layout.
struct ScreenTruthVerdict {
    std::string stream;
    std::string screen;
    bool operator==(const ScreenTruthVerdict&) const = default;
};

// A source selected by the app, and when.
struct OwnSourceWrite {
    std::string sourceID;
    double at = 0;
    bool operator==(const OwnSourceWrite&) const = default;
};

// The focused application as last read, and when.
struct FocusedApp {
    std::string name; // localized name, else bundle identifier, else "?"
    std::optional<std::string> bundle;
    std::optional<std::int32_t> pid;
    double at = 0;
    bool operator==(const FocusedApp&) const = default;
};

} // namespace marlet::LayoutSwitcherRecords
