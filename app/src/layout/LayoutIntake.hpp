#pragma once

#include "layout/LayoutSwitcherRecords.hpp"
#include "platform/desktop/Event.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutCaretAdoption;
class LayoutCorrectionDelivery;
class LayoutDisagreementMemory;
class LayoutFieldDiagnostics;
class LayoutFieldProbes;
class LayoutFlipThenProbe;
class LayoutFrontmostApp;
class LayoutGenerations;
class LayoutKeyTruth;
class LayoutLiveFlip;
class LayoutPackContext;
class LayoutPerAppModes;
class LayoutSourceSelection;
class LayoutSourceWatch;
class LayoutStarterCheck;
class LayoutSwitchChords;
class LayoutTypingState;
class LayoutUndo;
class LayoutWordData;
class LayoutWordTests;

// The keystroke intake: each key the person types is read (its language, the source it landed in),
// added to the word or closing it at a boundary, where the word goes to its judgement; and the
// resets of the word state that navigation, chords, clicks and gaps in the taps call for. It keeps
// the tally of keys that disagree with the system's source. Main thread.
class LayoutIntake {
public:
    using BufStart = LayoutSwitcherRecords::BufStart;

    // Home, Page Up, Forward Delete, End, Page Down and the four arrows.
    static constexpr std::array<std::uint16_t, 9> navKeys{115, 116, 117, 119, 121, 123, 124, 125, 126};

    // What the intake asks of the dictation keys above it: whether a recording started in hold mode
    // runs, and its stop as a release of the dictation key. Given by the shell; none, no recording.
    struct DictationHold {
        std::function<bool()> holdRecordingRunning;
        std::function<void()> finishRecording;
    };
    // Everything a key may reach.
    struct Parts {
        LayoutGenerations& generations;
        LayoutFrontmostApp& frontmost;
        LayoutPerAppModes& appModes;
        const LayoutWordData& words;
        LayoutFieldDiagnostics& diagnostics;
        LayoutTypingState& typing;
        LayoutKeyTruth& keyTruth;
        const LayoutPackContext& packs;
        const LayoutWordTests& tests;
        LayoutDisagreementMemory& disagreements;
        LayoutSourceWatch& sourceWatch;
        LayoutSourceSelection& selection;
        LayoutFieldProbes& probes;
        LayoutFlipThenProbe& flipThen;
        LayoutCorrectionDelivery& correction;
        LayoutSwitchChords& chords;
        LayoutCaretAdoption& caret;
        LayoutLiveFlip& live;
        LayoutUndo& undo;
        LayoutStarterCheck& starter;
        const DictationHold& dictationHold;
    };

    explicit LayoutIntake(Parts parts) : parts_(parts) {}
    LayoutIntake(const LayoutIntake&) = delete;
    LayoutIntake& operator=(const LayoutIntake&) = delete;

    // The person's key-down with the three rule values the input tap passes; true when the key is
    // consumed.
    bool handleKeyDown(const platform::Event& event, bool oneGesture, bool ownTranslation, bool idleReselect);
    // One typed character; true when the key that carried it is consumed.
    bool ingest(const std::string& ch);
    // The event's characters, at most 4 UTF-16 units; none without any.
    static std::optional<std::string> eventCharacters(const platform::Event& event);

    // --- Resets, the event-tap gap and clicks.
    void handleEventTapGap();
    void handleClick(bool adopt);
    // The word state of the navigation, chord, full (unsupported source, mode off) and remote
    // resets.
    void resetForNavigation();
    void resetForChord();
    void resetForExcludedApp();
    void resetForRemote();

private:
    void chordKey(std::int64_t keyCode, std::uint64_t flags);
    void backspaceKey();
    bool characterKey(std::int64_t keyCode, std::uint64_t flags, const std::string& chars,
                      bool ownTranslation, bool idleReselect);
    bool closeWord(const std::string& boundary);
    // The boundary's judgement of the closed word; `boundaryDelivered` when the boundary already
    // stands in the field after it.
    bool judgeClosedWord(const std::string& boundary, bool boundaryDelivered);
    void rememberBoundaryWord(const std::string& word, const std::string& boundary);
    // The reset shared by the event-tap gap and the click.
    void forgetCaretContext(std::string_view probeReason, BufStart start, bool clearTypedLine);
    // The word being typed and what it armed; and the words before it.
    void clearWordInProgress();
    void forgetPreviousWords();

    Parts parts_;
    std::uint64_t keyTruthMismatch_ = 0;
    std::uint64_t keyTruthAgree_ = 0;
    double lastTruthLogAt_ = LayoutSwitcherRecords::distantPast;
};

} // namespace marlet
