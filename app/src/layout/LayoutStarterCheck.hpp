#pragma once

#include "accessibility/FocusReading.hpp"
#include "accessibility/FocusedField.hpp"
#include "layout/LayoutSwitcherRecords.hpp"
#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutAppPriors;
class LayoutCorrectionDelivery;
class LayoutFieldProbes;
class LayoutFrontmostApp;
class LayoutGenerations;
class LayoutKeyTruth;
class LayoutLiveFlip;
class LayoutPackContext;
class LayoutPerAppModes;
class LayoutTypingState;
class LayoutWordData;
class LayoutWordTests;

// The starter check of a short first word: proven whole before the caret of the field that had the
// focus, twice and after a fresh focus reading, then judged as the first word of a phrase; and the
// short readings that make a word a candidate. Main thread; the field is read off it.
class LayoutStarterCheck {
public:
    using BufStart = LayoutSwitcherRecords::BufStart;
    enum class StarterContext { russian, english, empty, protected_ };
    using FieldReader = std::function<std::optional<FocusedField>(int pid, float timeout)>;
    using MarkerReader =
        std::function<std::optional<FocusedField>(const platform::AXElement&, float timeout)>;
    using FocusRefresh = std::function<void(std::function<void(const FocusReading&, bool)>)>;

    // What the check reads, and the judgement it hands a proven word to.
    struct Parts {
        const LayoutGenerations& generations;
        const LayoutFrontmostApp& frontmost;
        const LayoutKeyTruth& keyTruth;
        const LayoutPerAppModes& appModes;
        const LayoutWordData& words;
        const LayoutWordTests& tests;
        const LayoutPackContext& packs;
        const LayoutAppPriors& priors;
        const LayoutLiveFlip& live;
        LayoutFieldProbes& probes;
        LayoutTypingState& typing;
        LayoutCorrectionDelivery& correction;
    };
    // Whether a harness drives the switcher, and whether it names the source.
    struct Harness {
        std::function<bool()> attached;
        std::function<bool()> namesSource;
    };

    LayoutStarterCheck(Parts parts, Harness harness) : parts_(parts), harness_(std::move(harness)) {}
    LayoutStarterCheck(const LayoutStarterCheck&) = delete;
    LayoutStarterCheck& operator=(const LayoutStarterCheck&) = delete;

    static std::optional<StarterContext> starterContextFromRaw(std::string_view raw);
    static std::string_view starterContextRaw(StarterContext context);
    // The physical-input epoch the proofs capture and compare; none while the taps are not healthy.
    static std::function<std::optional<std::int64_t>()>& phraseStartInputEpochProvider();
    static bool& phraseStartObviousReadingEnabled();

    // True when the word's proof was launched; its verdict comes later.
    bool beginStarterCheck(const std::string& word, const std::string& boundary, BufStart start, bool late);
    std::int64_t checksInFlight() const { return checksInFlight_; }

    StarterContext starterContext(std::string_view text, std::int64_t caret, std::string_view word) const;
    static bool isWholeStarterToken(std::string_view text, platform::AXRange selection, std::string_view word,
                                    bool lineTest);
    std::optional<std::string> shortWordReading(const std::string& word, const std::string& language) const;
    std::optional<std::string> soloLetterReading(const std::string& word) const;

    // Where the proof reads the field; none, the accessibility readers of the focused field.
    FieldReader phraseStartFieldReader;
    MarkerReader phraseStartMarkerReader;
    std::function<std::optional<platform::AXElement>()> phraseStartElementProvider;
    FocusRefresh phraseStartFocusRefresh;

private:
    // What a proof captured at its launch; only the first reading is added later.
    struct StarterProof {
        std::string word;
        BufStart start = BufStart::clean;
        int pid = 0;
        platform::AXElement element;
        FieldReader reader;
        MarkerReader markerReader;
        FocusRefresh focusRefresh;
        std::int64_t inputEpoch = 0;
        std::int64_t typed = 0;
        std::uint64_t cursor = 0;
        std::int64_t words = 0;
        std::uint64_t focusGeneration = 0;
        std::optional<std::string> sourceID;
        std::optional<std::string> expectedSourceID;
        double startedAt = 0;
        int attempt = 1;
        std::optional<FocusedField> first;
    };
    using Proof = std::shared_ptr<StarterProof>;

    bool starterProofIsCurrent(const StarterProof& proof) const;
    bool starterApplyCheck(const StarterProof& proof) const;
    bool starterSnapshotShowsElement(const StarterProof& proof) const;
    std::optional<std::string> expectedStarterSourceID() const;
    bool starterContextAllows(std::string_view text, std::int64_t caret, std::int64_t selectionLength,
                              const std::string& word) const;
    static bool isWholeTokenBeforeCaret(std::string_view text, platform::AXRange selection,
                                        std::string_view word);
    static std::optional<FocusedField> proveStarterField(std::optional<FocusedField> reading,
                                                         std::string_view word,
                                                         const MarkerReader& markerReader, float timeout);
    std::optional<std::string> twoLetterTwinReading(const std::string& word) const;
    void scheduleStarterRead(Proof proof, int attempt);
    void starterFirstReadArrived(Proof proof, int attempt, const std::optional<FocusedField>& reading);
    void starterConfirmationArrived(Proof proof, const std::optional<FocusedField>& reading);
    void refreshStarterFocus(Proof proof);
    void starterFocusArrived(Proof proof, const FocusReading& reading, bool success);
    void starterFinalReadArrived(Proof proof, const std::optional<FocusedField>& reading);
    void dispatchStarterRead(Proof proof, double delay,
                             std::function<void(Proof, std::optional<FocusedField>)> then);
    void finishStarterCheck(const StarterProof& proof, const std::string& reason);

    Parts parts_;
    Harness harness_;
    std::int64_t checksInFlight_ = 0;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
