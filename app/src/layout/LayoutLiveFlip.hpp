#pragma once

#include "layout/FieldContext.hpp"
#include "layout/LayoutSwitcherRecords.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/LeftoverLatin.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutCorrectionDelivery;
class LayoutDeliveryAudit;
class LayoutDisagreementMemory;
class LayoutFieldProbes;
class LayoutFieldWrites;
class LayoutFlipThenProbe;
class LayoutFrontmostApp;
class LayoutKeyTruth;
class LayoutPackContext;
class LayoutPerAppModes;
class LayoutSourceSelection;
class LayoutSourceWatch;
class LayoutTypingState;
class LayoutWordData;
class LayoutWordEvaluator;

// The live flip: the word being typed is converted in the field once it reads clearly as the other
// layout, the keys after it are typed in that layout until the source arrives, and the flip is taken
// back when a code sign or the dictionary at the boundary says the raw keys were meant. It owns the
// flip's state; the intake, the undo and the manual converter end it through its operations. Main
// thread.
class LayoutLiveFlip {
public:
    using CorrectionEvent = LayoutSwitcherRecords::CorrectionEvent;
    using FieldContext = LayoutSwitcherRecords::FieldContext;
    using LastLayoutConversion = LayoutSwitcherRecords::LastLayoutConversion;

    // What the flip reads, and what it writes through.
    struct Parts {
        const LayoutWordData& words;
        const LayoutWordTests& tests;
        const LayoutKeyTruth& keyTruth;
        const LayoutSourceWatch& sourceWatch;
        const LayoutPerAppModes& appModes;
        const LayoutPackContext& packs;
        const LayoutWordEvaluator& evaluator;
        const LayoutFrontmostApp& frontmost;
        const LayoutCorrectionDelivery& correction;
        LayoutDisagreementMemory& disagreements;
        LayoutTypingState& typing;
        LayoutFieldWrites& writes;
        LayoutFieldProbes& probes;
        LayoutSourceSelection& selection;
        LayoutDeliveryAudit& deliveryAudit;
        LayoutFlipThenProbe& flipThen;
        // The harness that takes the corrections instead of the field.
        const std::function<void(const CorrectionEvent&)>& correctionSink;
    };
    // A conversion of the word so far: the reading, its language and how far it leads the typed one.
    struct Candidate {
        std::string reading;
        std::string target;
        double margin = 0;
    };
    static constexpr double idleLimit = 30;

    explicit LayoutLiveFlip(Parts parts) : parts_(parts) {}
    LayoutLiveFlip(const LayoutLiveFlip&) = delete;
    LayoutLiveFlip& operator=(const LayoutLiveFlip&) = delete;

    // Flips the word in the field once it reads clearly as the other layout; true swallows the key.
    bool applyLiveFlip();
    // A key after the flip, typed converted into the live layout (the Unicode bridge); always true.
    bool typeLiveKey(const std::string& ch);
    // A digit, "/" or "&" after a flip takes it back to the raw keys; true swallows the key.
    bool undoLiveOnCodeKey(const std::string& ch);
    // At the boundary: the raw keys read as a known word and the flip does not, so it is taken back,
    // and the boundary, whose key is then consumed, is typed after it.
    bool revertLiveFlipByDictionary(const std::string& boundary);

    // --- What the keys tell the flip.
    // A character of the word, as typed.
    void noteTyped(const std::string& ch);
    // A Backspace: `erasedInWord` when it took a character of the word, `wordEmpty` when none is left.
    void noteBackspace(bool erasedInWord, bool wordEmpty);
    // The word closed at a boundary: a flip that stood is remembered for the veto unless a line ended.
    void closeWord(const std::string& word, bool lineEnd);

    // --- Ends of the flip, as the resets, the undo and the manual converter take them.
    void clear();
    // The word outgrew the buffer: the flip and its raw keys are forgotten.
    void dropWord();
    // The bridge stops; the flipped word stays.
    void stopBridge() { active_ = false; }
    // The flip no longer stands and the word is not flipped again while it is typed.
    void vetoRetype();
    // The same after a conversion by hand, which also forgets the raw keys.
    void vetoRetypeByHand();
    // The watchdog: a bridge idle longer than `idleLimit` is let go with the word.
    void releaseIfIdle();

    void saveTo(FieldContext& context) const;
    void restoreFrom(const FieldContext& context);

    bool active() const { return active_; }
    bool flippedWord() const { return flippedWord_; }
    // A flip stands in the field or bridges the keys.
    bool holdsWord() const { return active_ || flippedWord_; }
    const std::optional<std::string>& conversionID() const { return conversionID_; }
    const std::string& layout() const { return layout_; }
    const std::string& raw() const { return raw_; }
    const std::string& rawPeak() const { return rawPeak_; }
    bool retypeVeto() const { return retypeVeto_; }
    // For scenarios that set the flip's state directly.
    void setBridge(const std::string& layout, double at) {
        active_ = true;
        layout_ = layout;
        lastActivityAt_ = at;
    }

private:
    // The live gates: a reading that needs no margin, the best scored reading, the n-gram score.
    std::optional<Candidate> explicitReading(std::string_view core, std::string_view language) const;
    std::optional<Candidate> bestLiveConversion(std::string_view core, std::string_view language) const;
    std::optional<double> liveGateScore(std::string_view lowercasedCore, std::string_view language) const;
    bool carryOutLiveFlip(const LayoutWordTests::Split& slashes, const std::string& lang,
                          const Candidate& candidate);
    bool takeBackLiveFlip(std::int64_t erase, const std::string& text, const std::string& line);

    Parts parts_;
    bool active_ = false;
    bool flippedWord_ = false;
    std::optional<std::string> conversionID_;
    bool retypeVeto_ = false;
    std::string raw_;
    std::string rawPeak_;
    std::string target_;
    std::string layout_;
    std::optional<LeftoverLatin> leftover_;
    double lastActivityAt_ = LayoutSwitcherRecords::distantPast;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
