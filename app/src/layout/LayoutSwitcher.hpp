#pragma once

#include "accessibility/TextWriteOrigin.hpp"
#include "accessibility/TextWriteTrace.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "layout/FrontmostBundle.hpp"
#include "layout/InputSourceWatch.hpp"
#include "layout/LayoutAppChoice.hpp"
#include "layout/LayoutAppMode.hpp"
#include "layout/LayoutGates.hpp"
#include "layout/LayoutReadings.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutWordExclusionOutcome.hpp"
#include "layout/LeftoverLatin.hpp"
#include "layout/ManualInputDecisionV1.hpp"
#include "layout/NgramModel.hpp"
#include "layout/SpellData.hpp"
#include "layout/TypingContextProfile.hpp"
#include "layout/WordBeginnings.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

struct AXProbeReading;

// The layout switcher: the word state of the field being typed in, the word judgement that keeps
// or converts each finished word, the models and word lists it judges with, and the input-source
// and field state around it. Main thread.
class LayoutSwitcher {
public:
    using BoundaryGates = marlet::BoundaryGates;
    using LiveLadder = marlet::LiveLadder;
    using Words = LayoutText::Set;

    // How the current word began.
    enum class BufStart { clean, click, nav, mod, bs };

    // The screen-truth verdict: the field shows the key stream's word in another layout.
    struct ScreenTruthVerdict {
        std::string stream;
        std::string screen;
        bool operator==(const ScreenTruthVerdict&) const = default;
    };

    // What a correction carries to the correction delivery besides the two texts: how the word
    // ended and began, and the judgement's flags.
    struct CorrectionDelivery {
        std::optional<std::string> boundary;
        BufStart bufStart = BufStart::clean;
        bool boundaryIsLineBreak = false;
        bool boundaryDelivered = false;
        bool dictionaryEvidence = false;
        bool spellCorrection = false;
        std::function<bool()> shouldApply;
    };

    // A correction in flight, for its undo.
    struct PendingCorrection {
        enum class Kind { layout, spell };
        std::string original;
        Kind kind = Kind::layout;
        std::optional<std::string> previousSourceID;
        bool didSwitch = false;
        std::optional<LeftoverLatin> leftover;
    };

    struct OwnSourceWrite {
        std::string sourceID;
        double at = 0;
    };

    // One model read, made off the main thread and published on it.
    struct ModelData {
        std::map<std::string, NgramModel> models;
        double calibrated = 0.5;
        std::map<std::string, TypingContextProfile::Frequencies> typingContext;
        std::optional<WordBeginnings> englishBeginnings;
        std::optional<SpellData> spelling;
    };

    // A token cut into the signs around it and what lies between.
    struct Split {
        std::string lead;
        std::string core;
        std::string trail;
    };

    // The scoring step's decision record.
    struct Scores {
        std::string best;
        std::string reading;
        double margin = 0;
    };

    // The words typed left of the current word, for the leftover rule.
    struct LeftOfWord {
        std::string text;
        double at = -std::numeric_limits<double>::infinity();
        std::optional<std::string> app;
    };
    struct LeftoverArm {
        std::uint64_t writeCount = 0;
        double at = 0;
    };

    enum class TypingContextTypoHold { always, never, unlessForeignWord };

    static constexpr std::string_view EXC_KEY = "layoutExceptions";
    static constexpr std::string_view APP_MODES_KEY = "layoutAppModes";
    static constexpr std::string_view EXCLUDED_APPS_KEY = "layoutExcludedApps";
    static constexpr std::string_view EXCLUDED_APPS_SEEDED_KEY = "layoutExcludedAppsSeeded";
    static constexpr std::string_view NAMES_KEY = "spellLearnedNames";
    static constexpr std::string_view BRANDS_KEY = "layoutBrandsSeen";
    static constexpr std::string_view NATIVE_KEY = "layoutNativeSwitch";
    static constexpr std::string_view ENABLED_KEY = "layoutSwitchEnabled";
    static constexpr std::string_view wordExclusionsDidChange = "MarletLayoutWordExclusionsDidChange";
    static constexpr std::size_t exceptionsLimit = 500;
    // Word lengths the word tests share: the live prefixes kept (3 to 8 letters), a short word (up
    // to 3) and the shortest token a leading sign may begin.
    static constexpr std::size_t livePrefixMin = 3;
    static constexpr std::size_t livePrefixMax = 8;
    static constexpr std::size_t shortWordMaxLength = 3;
    static constexpr std::size_t leadingSignMinLength = 3;

    static LayoutSwitcher& shared();
    LayoutSwitcher();
    LayoutSwitcher(const LayoutSwitcher&) = delete;
    LayoutSwitcher& operator=(const LayoutSwitcher&) = delete;
    // The layout models folder: the checkout's "layout/models" in a developer run, else the
    // bundle's "layout-models", else empty.
    static std::filesystem::path defaultModelsDir();
    // The service start: seeds the high-risk exclusions, then loads the models and the spelling
    // data off the main thread.
    void start();

    // The typed-key generation: one more for each physical key-down the router passes on, and
    // before a tap gap.
    std::int64_t typedGen() const { return typedGen_; }
    void noteTypedKey() { ++typedGen_; }

    // Events were lost: the field state, the pending correction and the last conversion are stale.
    void handleEventTapGap();
    // Whether the switcher takes the key-down (it is then swallowed).
    bool handleKeyDown(const platform::Event& event);
    void handleClick(bool adoptOnly);
    void handleMouseUp();
    void handleRightShift(bool down, bool polishBound, bool otherShiftHeld);
    void noteKeyBetweenShifts();
    void noteLeftCommand(bool down);
    void noteCommandShortcut();
    void handlePolishTap();
    void resetPolishTap();
    // A dictation starts: polishing that waits to run live is dropped.
    void cancelLivePolish();

    // --- Typing context.
    std::optional<std::string> recentLang;
    std::optional<std::string> lastNonEnglishTyped;
    std::string prevWord;
    std::string prevWord2;
    std::vector<std::string> contextWords; // most recent first, at most four
    std::string buf;
    BufStart bufStart = BufStart::clean;
    std::optional<std::string> undoneWordPrefix;
    std::optional<std::string> lastVeto;
    std::function<void(const std::string&)> vetoSink;
    // Told the outcome of every evaluated word: converted or not, and the reason code that kept it
    // or the rule that converted it.
    std::function<void(bool converted, const std::string& reason)> decisionSink;
    std::optional<std::string> lastKeyTruth;
    std::optional<std::string> observedByKeys;
    bool isCorrecting = false;
    std::int64_t wordsTyped = 0;
    std::int64_t nativeHoldUntilWord = 0;
    // The phrase-start and application priors, when something provides them.
    std::function<std::optional<std::string>()> phraseStartPriorProvider;
    std::function<std::optional<std::string>()> appPriorProvider;
    // Set while the switcher types into one of the app's own fields.
    std::function<void(std::string_view)> ownFieldWriter;

    void setPrevWord(std::string word);
    void noteVeto(std::string code);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isNativeHoldActive() const { return wordsTyped < nativeHoldUntilWord; }
    std::optional<std::string> currentLanguage() const;
    std::optional<std::string> phraseStartPrior() const;
    std::optional<std::string> appPrior() const;

    // --- Models and word data.
    std::filesystem::path modelsDir;
    std::map<std::string, NgramModel> models;
    bool loaded = false;
    // By language; the Russian counts are emptied once `corpusFreq` holds them (see
    // `releaseRussianContextCounts`).
    std::map<std::string, TypingContextProfile::Frequencies, std::less<>> typingContextFrequencies;
    std::optional<WordBeginnings> englishWordBeginnings;
    bool typingContextGuardEnabled = true;
    TypingContextTypoHold typingContextTypoHold = TypingContextTypoHold::unlessForeignWord;
    std::int64_t typingContextForeignWordMinLength = 3;
    Words exceptions;
    bool exceptionsLoaded = false;
    Words brandsSeen;
    Words learnedNames;
    bool openDictConverts;
    bool liveEnglishPrefixOn;

    // The model read: threshold, models, frequency lists and, when asked, the spelling data. Any
    // thread; touches no switcher state. Once the platform is ending it stops between files, and what
    // it returns then is not to be published.
    static ModelData readModels(const std::filesystem::path& folder, bool withSpelling,
                                const std::filesystem::path& personalCorpus);
    // Installs a read once; later publishes only merge spelling data that is still missing.
    void publishModels(ModelData data, bool readOffMain);
    // Reads what is missing (models, spelling data) on a background queue and publishes it on the
    // main thread; one read at a time.
    void startModelLoad();
    // "<app folder>/personal_freq.tsv", read only.
    static std::filesystem::path personalCorpusPath();

    // --- Built-in word lists (lower case).
    static const Words& builtInExceptions();
    static const Words& russianAbbreviations();
    static const Words& frequentShortRussianWords();
    static const Words& phraseStartWords();
    static const Words& linkBeginnings();
    static const Words& englishContractions();
    static const Words& punctAll();
    static const Words& punctPure();
    static const Words& punctLetterTrail();
    static const Words& ruVowels();
    // Per language; empty for other languages.
    static const Words& soloWords(std::string_view language);
    static const Words& twinWords(std::string_view language);
    static const Words& oneLetterWords(std::string_view language);

    // Words never converted: the built-in list, the person's exceptions, the personal dictionary.
    bool isExceptionWord(std::string_view lowercasedWord) const;
    // The built-in list and the person's exceptions only.
    bool isNeverConvertWord(std::string_view word) const;
    bool hasExceptionPrefix(std::string_view text) const;
    bool isKnownTarget(std::string_view lowercasedReading) const;
    bool isRussianAbbreviation(std::string_view lowercasedWord, bool rule) const;
    void noteBrandSeen(std::string_view reading);

    // --- Spelling data.
    std::optional<std::string> spellLang;   // the spelling checker's language for Russian
    std::optional<std::string> spellLangEn; // and for English
    bool spellLoaded = false;
    SpellData::Frequencies corpusFreq;
    SpellData::Words openWords;
    SpellData::Words openStrong;
    std::map<std::int64_t, SpellData::Words> livePrefixes;
    NgramModel::StringMap<std::string> corpusTypos;
    mutable NgramModel::StringMap<bool> caseVariantCache;
    // The spelling checker's answers by language and word. The checker learns no words and reads
    // its dictionaries once, so an answer holds for the switcher's life.
    mutable NgramModel::StringMap<bool> checkerAnswers;

    // Reads the four spelling files, the two switches and the custom vocabulary. Any thread.
    static SpellData readSpellCorpus(const std::filesystem::path& folder,
                                     const SpellData::Frequencies& current,
                                     const std::filesystem::path& personalCorpus);
    static std::map<std::int64_t, SpellData::Words> buildLivePrefixes(const SpellData::Frequencies& words);
    // Installs the data unless data were merged before.
    void mergeSpellData(SpellData data, bool readOffMain);
    // Once the corpus counts are in, the typing context reads its Russian counts from them
    // (`typingContextProfiles`), so the Russian counts read with the models, from the same file,
    // are let go; their language stays listed.
    void releaseRussianContextCounts();
    // Before the data are merged, starts their read off the main thread (once) and logs once that
    // words count as not known meanwhile; the caller goes on without them.
    void loadSpellDataIfNeeded() const;

    // --- Known-word tests: yes, no, or none when they cannot tell.
    std::optional<bool> isKnownWord(std::string_view word, std::string_view language,
                                    bool caseVariants = false) const;
    std::optional<bool> isKnownShortWord(std::string_view word, std::string_view language,
                                         bool caseVariants = false) const;
    bool isKnownOnlyInOtherCase(std::string_view word, std::string_view language) const;
    bool isCaseVariantKnown(std::string_view word, std::string_view checkerLanguage) const;
    // Whether the spelling checker knows the word as it is written. During a word's evaluation the
    // answers are kept until it ends: its steps ask some words more than once.
    bool checkerAccepts(std::string_view word, std::string_view checkerLanguage) const;
    bool russianTwinOutweighs(std::string_view typed, std::string_view typedLanguage, std::string_view target,
                              std::string_view twin) const;
    bool isLivePrefix(std::string_view reading, std::string_view language) const;
    bool hasLiveStem(std::string_view reading, std::string_view language) const;
    bool isLearnedName(std::string_view word) const;
    static bool isOneLetterWord(std::string_view word, std::string_view language);

    // --- Typing context.
    std::map<std::string, TypingContextProfile> typingContextProfiles() const;
    bool shouldPreserveTypingContext(std::string_view word, std::string_view source, std::string_view target,
                                     std::string_view reading) const;
    std::optional<std::string> shortPairContextLanguage(std::string_view word, std::string_view language,
                                                        std::string_view fieldText, std::size_t location,
                                                        std::size_t length) const;

    // --- Word tests.
    Split splitPunctuation(std::string_view token, const Words& set, std::optional<std::string_view> language,
                           bool leadingSign) const;
    std::optional<std::string> punctuationSplitLanguage(std::string_view token, std::string_view language,
                                                        bool flag) const;
    static Split splitSlashes(std::string_view text);
    // Head and digit tail (`lead` is unused).
    static std::pair<std::string, std::string> splitDigitTail(std::string_view text,
                                                              std::string_view language);
    // A reading that begins a link, and its language.
    std::optional<std::pair<std::string, std::string>> urlReading(std::string_view text,
                                                                  std::string_view language) const;
    static bool isCommandForm(std::string_view token);
    static bool hasDigitOrCodeSign(std::string_view text);
    std::optional<std::string> languageOfWord(std::string_view token) const;
    bool isRussianContext() const;
    static bool isRussianWordOrHyphen(std::string_view text);
    std::optional<std::string> capsAbbreviationLanguage(std::string_view head, std::string_view language,
                                                        std::string_view reading,
                                                        std::string_view best) const;
    bool hasInnerMark(std::string_view head, std::optional<std::string_view> language, bool rule,
                      bool leadingSign) const;
    static bool hasSignKeyLetter(std::string_view head, std::string_view language, std::string_view target);
    static bool hasSignKeyRussianLetter(std::string_view head, std::string_view language);
    static bool containsLetterSign(const std::vector<std::string>& characters);
    static bool convertsToLetter(std::string_view character, std::string_view language,
                                 std::string_view target);

    // --- Reading tests.
    std::optional<std::pair<std::string, std::string>>
    leadingSignReading(std::string_view head, std::string_view language, bool rule) const;
    std::optional<std::string> obviousRussianReading(std::string_view head, std::string_view language,
                                                     bool rule) const;
    bool isDictionaryWord(std::string_view text, std::string_view language, bool keepSigns = false) const;
    bool englishReadingNeedsWord(std::string_view head, std::string_view language, std::string_view best,
                                 std::string_view reading, bool rule, bool keepSigns) const;
    bool russianReadingNeedsWord(std::string_view head, std::string_view language, std::string_view best,
                                 std::string_view reading, std::string_view token, bool rule,
                                 bool outsideContext, bool nearMiss) const;
    std::optional<bool> isKnownRussianText(std::string_view text, bool strict) const;
    bool hasNearRussianWord(std::string_view text, std::int64_t minimumLength) const;
    bool liveEnglishPrefixHolds(std::string_view typed, std::string_view source, std::string_view target,
                                std::string_view reading, std::optional<bool> rule = std::nullopt);
    bool liveRussianReadingNeedsWord(std::string_view source, std::string_view target,
                                     std::string_view reading, bool rule, bool outsideContext) const;
    static std::optional<WordBeginnings>
    buildEnglishWordBeginnings(const TypingContextProfile::Frequencies* english);

    // --- Converted token assembly.
    std::string assembleConversion(std::string_view lead, std::string_view core, std::string_view trail,
                                   std::string_view reading, std::string_view source, std::string_view target,
                                   bool trailSignRule) const;
    std::string mirrorTailSign(std::string_view core, std::string_view reading, std::string_view source,
                               std::string_view target, bool rule) const;
    static std::string letterTailByVowel(std::string_view core, std::string_view reading,
                                         std::string_view source, std::string_view target);

    // --- The word evaluator: keeps the finished word or hands its conversion to `tryCorrection`.
    // True when a correction was carried out (or a language pack converted the word).
    bool evaluateWord(std::string_view word, std::optional<std::string> boundary, BufStart start,
                      bool boundaryIsLineBreak, bool starterPass, bool boundaryWasAlreadyDelivered,
                      std::function<bool()> shouldApply = nullptr);
    std::optional<Scores> scoreReadings(std::string_view head, std::string_view language) const;
    // `LayoutMaps::convert`; during a word's evaluation each conversion is made once for all its
    // steps.
    std::optional<std::string> readingOf(std::string_view text, std::string_view from,
                                         std::string_view to) const;
    void logKeptReading(std::string_view head, std::string_view language, std::string_view best,
                        double margin) const;
    std::uint64_t screenTruthUsed = 0;

    // Hands a conversion of the word to the correction delivery; true when it was delivered.
    bool tryCorrection(std::string_view word, std::string_view text, std::string_view to,
                       const CorrectionDelivery& delivery);
    // The correction delivery, given by whoever assembles the switcher.
    std::function<bool(std::string_view word, std::string_view text, std::string_view to,
                       const CorrectionDelivery&)>
        correctionDelivery;
    // Lower-case words whose conversion the person undid, with when.
    std::map<std::string, double, std::less<>> disagreementVeto;
    bool isVetoedByDisagreement(std::string_view token);

    // --- Decisions of the manual-input model.
    ManualInputDecisionV1 decideAutomaticCorrection(ManualInputAutomaticPhaseV1 phase, std::string_view text,
                                                    std::string_view target, bool dictionaryEvidence,
                                                    bool editMode, ManualInputTextCauseV1 cause) const;
    ManualInputDecisionV1 decideManualDoubleShift(std::string_view text,
                                                  const std::optional<std::string>& targetSourceID,
                                                  bool editMode) const;
    ManualInputDecisionV1 decideUndo(const PendingCorrection& pending) const;

    // --- Word exclusions.
    void ensureExceptionsLoaded();
    void loadExceptions();
    void saveExceptions() const;
    LayoutWordExclusionOutcome wordExclusionOutcome(std::string_view word);
    LayoutWordExclusionOutcome learnManualWordException(std::string_view word);
    std::vector<LayoutWordExclusionOutcome> addWordExceptionsFromText(std::string_view text);
    bool removeWordException(std::string_view word);
    std::optional<std::string> forgetWordException(std::string_view word);
    std::vector<std::string> sortedWordExceptions();
    static void postWordExclusionsDidChange();
    bool protectRefusedWord(const LayoutWordExclusionOutcome& outcome);

    // --- Leftover Latin.
    std::optional<bool> forceLeftoverLatin;
    std::optional<std::string> tokenLeftNeighbour;
    std::optional<std::string> boundaryTokenLeftNeighbour;
    LeftOfWord leftOfWord;
    std::optional<LeftoverArm> leftoverArm;
    std::optional<LeftoverLatin>
    findLeftoverLatin(std::string_view target, std::optional<bool> force = std::nullopt,
                      const std::function<bool(std::string_view)>& wordTest = nullptr) const;
    std::optional<std::string> leftOfWordLastCharacter() const;

    // --- Flip-then probe.
    std::optional<double> flipProbeAt;
    std::int64_t flipProbeLetters = 0;
    std::int64_t flipProbeBS = 0;
    std::int64_t flipProbeWordLen = 0;
    std::int64_t flipProbeFirstMs = -1;
    void openFlipProbe(std::int64_t wordLength);
    void flipProbeLetter();
    void flipProbeBackspace();
    void closeFlipProbe(std::string_view outcome);
    void markFlipProbeFirstEvent();
    void finishFlipProbe(std::string_view outcome);

    // --- Screen truth and the field probe.
    std::optional<ScreenTruthVerdict> screenTruth;
    double screenTruthAt = 0;
    std::optional<std::string> screenTruthApp;
    double screenTruthLastWriteAt = -std::numeric_limits<double>::infinity();
    bool axProbeInFlight = false;
    std::uint64_t axProbeDropped = 0;
    std::uint64_t axProbeTimeouts = 0;
    std::uint64_t axProbeStale = 0;
    double lastScreenProbeAt = -std::numeric_limits<double>::infinity();
    std::optional<ScreenTruthVerdict> currentScreenTruth();
    std::string screenCheckedWord(std::string_view buffered);
    void scheduleFieldProbe(std::string reason, bool onlyWhileEditing, double delay);
    void probeFieldAfterEditStart();
    void probeFieldOnMismatch();
    // What a probe was sent with: its reason and attempt, and the word state it is checked against.
    struct FieldProbeRequest {
        std::string app;
        std::string reason;
        bool onlyWhileEditing = false;
        int attempt = 1;
        std::int64_t typedGen = 0;
        std::string buffer;
    };
    void handleFieldProbeReading(const AXProbeReading& reading, const FieldProbeRequest& request,
                                 std::int64_t ms);
    // Asks an application to build its accessibility tree; given by whoever assembles the switcher.
    std::function<void(std::int32_t pid)> accessibilityWarmup;
    void adoptScreenTruth(bool match, std::string_view screenWord, std::string_view buffered,
                          const std::string& app);

    // --- Frontmost application.
    std::optional<std::string> frontmostBundleID() const;
    std::optional<int> frontmostPID() const;
    bool frontmostIsRemoteDesktop() const;
    LayoutAppMode frontmostAppMode() const;
    // The words typed into fields whose value cannot be read, with the typed-word count then.
    std::optional<std::pair<std::string, std::int64_t>> unreadableWord;

    // --- Input sources.
    // Harness attachments: while any is set, a harness drives the switcher (no packs, no probes).
    std::function<std::optional<std::string>()> sourceIDProvider;
    std::function<void(const std::string&)> correctionSink;
    std::function<void(const std::string&)> liveProbeSink;
    bool hasHarnessAttachment() const { return sourceIDProvider || correctionSink || liveProbeSink; }
    // The input source as the system reports it (or the harness, or the compose stage).
    std::optional<std::string> systemSourceID() const;
    std::optional<std::string> currentSourceID() const;

    // --- Input-source watch.
    std::optional<OwnSourceWrite> ownTISWrite;
    std::optional<std::string> sourceWatchLastID;
    std::optional<InputSourceChange> lastSourceChange;
    std::optional<double> humanKeyAt;
    std::optional<double> humanBackspaceAt;
    std::optional<double> lastCyrillicKeyAt;
    platform::NotificationCenter::Token sourceWatchObserver;
    double sourceWatchLastLogAt = -std::numeric_limits<double>::infinity();
    std::int64_t sourceWatchUnlogged = 0;
    // The other programs that tap the keyboard, for the change line.
    std::function<std::vector<std::string>()> rivalTapNames;
    void startInputSourceWatch();
    void noteOwnSourceWrite(std::string sourceID, double at);
    void noteHumanKey(std::uint16_t keyCode, double at);
    void noteTypedCharacters(std::string_view text, double at);
    void recordInputSourceChange(const InputSourceWatch::Observation& observation);

    // --- Application modes.
    LayoutAppMode activeAppMode = LayoutAppMode::normal;
    BoundaryGates boundaryGatesBase;
    LiveLadder liveLadderBase;
    BoundaryGates boundaryGates() const;
    LiveLadder liveLadder() const;
    LayoutAppMode appModeForBundleID(const std::optional<std::string>& bundleID) const;
    bool isAppExcluded(const std::optional<std::string>& bundleID) const;
    std::map<std::string, LayoutAppMode> appModes() const;
    void setAppModes(const std::map<std::string, LayoutAppMode>& modes);
    std::set<std::string> excludedApps() const;
    void setExcludedApps(const std::set<std::string>& apps);
    bool setAppMode(std::string_view bundleID, LayoutAppMode mode);
    bool excludeApp(std::string_view bundleID) { return setAppMode(bundleID, LayoutAppMode::off); }
    bool includeApp(std::string_view bundleID) { return setAppMode(bundleID, LayoutAppMode::normal); }
    bool excludeAppAtURL(const std::filesystem::path& url);
    void seedHighRiskExclusions();
    void forgetWordState();
    std::vector<LayoutAppChoice> configuredAppChoices() const;
    std::vector<LayoutAppChoice> appExclusionCandidates() const;
    static LayoutAppChoice appChoice(std::string_view bundleID, LayoutAppMode mode);

    // --- The typist: synthetic keys into the focused field, and the read-back after a delivery.
    static const std::set<std::string, std::less<>>& terminalBundleIDs();
    // Types the text as marked Unicode key events (into the sink or the virtual test field instead
    // while one is set) under a write trace of the origin, and answers the trace.
    TextWriteTraceToken typeText(std::string_view text, TextWriteOrigin origin, bool carrySpaces);
    // One key-down and one key-up per piece of the text, not yet posted.
    static std::vector<platform::Event> unicodeKeyEvents(std::string_view text, bool carrySpaces);
    // One press of the key with the modifiers, marked as the app's own.
    void sendKey(std::uint16_t keyCode, std::uint64_t flags);
    // Reads the field back after the delay and logs whether the typed text landed; nothing while a
    // sink is set or for an empty text.
    void scheduleDeliveryAudit(std::string text, std::string app, TextWriteTraceToken trace,
                               std::optional<DeliveryRepair::FieldSnapshot> snapshot,
                               std::optional<platform::AXElement> element, double delay);

    // --- Input-source selection state that the word state reset clears.
    std::optional<std::string> graceTarget;
    std::optional<std::string> layoutVerifyTarget;
    LayoutSwitchSound::Policy layoutVerifySound =
        LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::retry);
    int layoutVerifyRetries = 0;
    bool liveActive = false;
    bool liveFlippedWord = false;

    // A handle that expires with the switcher: work scheduled for later holds it weakly.
    std::weak_ptr<const int> lifetime() const { return lifetime_; }

private:
    void startBackgroundRead(bool needModels, bool needSpelling);
    void fieldProbeAttempt(const std::string& reason, bool onlyWhileEditing, int attempt);

    std::int64_t typedGen_ = 0;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    bool readInFlight_ = false;
    mutable bool spellNotReadyLogged_ = false;
    mutable FrontmostBundle frontmost_;
    // What the evaluation under way asks more than once: the conversions. None between words.
    struct EvaluationMemo {
        LayoutReadings readings;
    };
    mutable std::optional<EvaluationMemo> evaluationMemo_;
    // Starts the spelling read from the tests that need the data, which only read the switcher.
    std::function<void()> spellReadStarter_;
};

std::string_view rawValue(LayoutSwitcher::BufStart start);

// The layout switcher's work on the app's own text fields.
class OwnFieldLayout {
public:
    static OwnFieldLayout& shared();
    void start();
};

} // namespace marlet
