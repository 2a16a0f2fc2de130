/*
 * Proves in the focused field itself that a word just ended by a space stands there whole, then
 * hands it to the correction to be converted between English and Russian. beginStarterCheck
 * freezes the state of the moment in a StarterProof. A first read (repeated once if it fails), a
 * confirming read, a focus refresh and a final read follow, each started by the arrival of the one
 * before. Reads run on the probe queue and their results are judged on the main queue. Each
 * arrival compares the proof with the present state first, and a difference ends the check without
 * a conversion.
 */
#include "layout/LayoutStarterCheck.hpp"

#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "accessibility/FocusedFieldReader.hpp"
#include "accessibility/TextMarkerFieldReader.hpp"
#include "common/Log.hpp"
#include "input/tap/EventTaps.hpp"
#include "layout/AXProbeReader.hpp"
#include "layout/LayoutAppPriors.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <array>

namespace marlet {
namespace {

using LayoutClock::now;
using platform::Text;

// The value read and the marker read after it are each given this timeout, while the deadline
// below covers the whole check from its start, delays included. One read that uses up its 0.5 s
// after the first delay leaves 0.6 - 0.015 - 0.5 = 0.085 s for everything else.
constexpr float starterReadTimeout = 0.5f;
constexpr double starterDeadline = 0.6;
constexpr double starterFirstReadDelay = 0.015;
constexpr double starterRetryDelay = 0.06;
constexpr std::string_view starterStale = "cancelled; input, source, focus or deadline changed";

// One of these anywhere on the word's line, not just beside the word, makes the context
// protected_, so nothing on that line is converted.
constexpr std::array<std::string_view, 7> starterProtectedMarkers{"://", "www.", "@", "`", "=", "{", "}"};
// Several signs take more than one byte in UTF-8, so they are kept as strings and cut off by their
// byte size.
constexpr std::array<std::string_view, 18> starterTrimmedSigns{".", ",", "!", "?", ";", ":", "—", "–", "\"",
                                                               "'", "(", ")", "[", "]", "«", "»", "“", "”"};

// Held once per Platform. The epoch provider is asked when a check begins and again whenever its
// proof is tested, so both answers must come from the same count.
struct StarterSettings {
    std::function<std::optional<std::int64_t>()> inputEpoch = observedPhysicalInputEpoch;
    bool obviousReading = true;
};

StarterSettings& starterSettings() {
    return platform::Platform::current().shared<StarterSettings>();
}

// Takes one UTF-16 unit. Half of a surrogate pair is no code point of its own, so it counts as not
// blank and is not passed to isWhitespace.
bool isStarterBlank(char16_t unit) {
    return unit < 0xD800 || unit > 0xDFFF ? Text::isWhitespace(static_cast<char32_t>(unit)) : false;
}

// The words of a line split at white space, empty pieces dropped.
std::vector<std::string> starterWords(std::string_view line) {
    std::vector<std::string> words;
    std::string current;
    for (const std::string& character : LayoutText::characters(line)) {
        if (Text::beginsWithWhitespace(character)) {
            if (!current.empty()) {
                words.push_back(std::move(current));
                current.clear();
            }
        } else {
            current += character;
        }
    }
    if (!current.empty()) {
        words.push_back(std::move(current));
    }
    return words;
}

// Takes one sign off either end per round until a round finds none, so nested signs go too:
// "«привет»," loses the comma, then «, then », and "привет" is left. A word made of signs alone
// comes back empty, which starterContext treats as protected_.
std::string trimStarterSigns(std::string word) {
    auto trimmedOnce = [&word] {
        for (std::string_view sign : starterTrimmedSigns) {
            if (word.starts_with(sign)) {
                word.erase(0, sign.size());
                return true;
            }
            if (word.ends_with(sign)) {
                word.resize(word.size() - sign.size());
                return true;
            }
        }
        return false;
    };
    while (!word.empty() && trimmedOnce()) {
    }
    return word;
}

// "en" or "ru" when every letter lies in that lower-case alphabet.
std::optional<std::string> starterAlphabet(std::string_view word) {
    bool english = true;
    bool russian = true;
    // The letter ё lies outside the range а to я and needs its own test. Capitals fail both tests,
    // so callers lower-case the word first.
    for (char32_t c : Text::codePoints(word)) {
        english = english && c >= U'a' && c <= U'z';
        russian = russian && ((c >= U'а' && c <= U'я') || c == U'ё');
    }
    // Both flags are still true for an empty word and both are false for a mixed or foreign one;
    // neither case names a language.
    if (english == russian) {
        return std::nullopt;
    }
    return english ? "en" : "ru";
}

// Two empty values count as equal, so a source that was unknown at the start and is still unknown
// does not cancel a check.
bool sameOptional(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a == b;
}

} // namespace

// Hands out the stored function itself. Replacing it also affects checks already under way,
// because starterProofIsCurrent asks it again; an empty function or another epoch cancels them.
std::function<std::optional<std::int64_t>()>& LayoutStarterCheck::phraseStartInputEpochProvider() {
    return starterSettings().inputEpoch;
}

// Consulted only when a check begins; starterContextAllows tests the obvious reading without
// asking this switch.
bool& LayoutStarterCheck::phraseStartObviousReadingEnabled() {
    return starterSettings().obviousReading;
}

// The inverse of starterContextRaw, found by trying each context in turn. A new context must be
// added to this list as well, or its name will not be read back.
std::optional<LayoutStarterCheck::StarterContext>
LayoutStarterCheck::starterContextFromRaw(std::string_view raw) {
    for (StarterContext context : {StarterContext::russian, StarterContext::english, StarterContext::empty,
                                   StarterContext::protected_}) {
        if (starterContextRaw(context) == raw) {
            return context;
        }
    }
    return std::nullopt;
}

std::string_view LayoutStarterCheck::starterContextRaw(StarterContext context) {
    switch (context) {
    case StarterContext::russian:
        return "russian";
    case StarterContext::english:
        return "english";
    case StarterContext::empty:
        return "empty";
    case StarterContext::protected_:
        return "protected";
    }
    return {};
}

// True means that a check was scheduled, not that the word will be converted; the outcome comes
// later on the main queue. The refusals come before the proof is built, so a refused word leaves
// no count or pending read behind.
bool LayoutStarterCheck::beginStarterCheck(const std::string& word, const std::string& boundary,
                                           BufStart start, bool late) {
    if (!LayoutRules::phraseStartLanguage() || boundary != " ") {
        return false;
    }
    // The final step clears the recent language and the previous word before it evaluates. After a
    // clean start with both already empty there is no such context to clear.
    if (start == BufStart::clean && !parts_.typing.recentLang() && parts_.typing.prevWord().empty()) {
        return false;
    }
    if (!LayoutSwitchSettings::isEnabled() || parts_.appModes.activeAppMode() != LayoutAppMode::normal ||
        parts_.typing.isNativeHoldActive() || parts_.correction.isCorrecting()) {
        return false;
    }
    // The readings and alphabets used here cover English and Russian only, so a loaded language
    // pack keeps the check out.
    if (parts_.probes.currentScreenTruth() || !LayoutLanguagePacks::machine(parts_.packs).packs.empty()) {
        return false;
    }
    // An edited start opens further readings. The word must normally read as English; the one
    // exception is a late, edited single letter, because soloLetterReading works from Russian to
    // English.
    const bool edited = start != BufStart::clean;
    if (parts_.tests.languageOfWord(word) != "en" && !(late && edited && soloLetterReading(word))) {
        return false;
    }
    // A clean start has only the short word reading. The twin reading needs an edited start, and
    // the obvious and solo readings need a late call as well.
    const bool hasReading = shortWordReading(word, "ru") || (edited && twoLetterTwinReading(word)) ||
                            (late && edited && phraseStartObviousReadingEnabled() &&
                             parts_.tests.obviousRussianReading(word, "en", LayoutRules::shortReading())) ||
                            (late && edited && soloLetterReading(word));
    if (!hasReading) {
        return false;
    }
    // Under a harness or an active compose stage the check runs only with an injected field
    // reader, so the real accessibility reader is not used there.
    if ((harness_.attached() || ComposeStage::isActive()) && !phraseStartFieldReader) {
        return false;
    }
    const std::optional<int> pid = parts_.frontmost.frontmostPID();
    if (!pid) {
        return false;
    }
    std::optional<platform::AXElement> element;
    if (phraseStartElementProvider) {
        element = phraseStartElementProvider();
    } else {
        FocusSnapshot& snapshot = FocusSnapshot::shared();
        std::optional<FocusReading> reading = snapshot.current();
        std::optional<double> age = snapshot.age();
        // The snapshot must be fresh, belong to the frontmost process and answer exactly false to
        // the secure field question. Otherwise no element is taken and the check does not begin.
        if (reading && age && *age < FocusSnapshot::freshness && reading->pid == *pid &&
            reading->isSecureField() == false) {
            element = reading->element;
        }
    }
    if (!element) {
        return false;
    }
    auto proof = std::make_shared<StarterProof>();
    proof->word = word;
    proof->start = start;
    proof->pid = *pid;
    proof->element = *element;
    proof->reader = phraseStartFieldReader ? phraseStartFieldReader : FieldReader(FocusedFieldReader::read);
    // An injected field reader without an injected marker reader gets none at all, so it is never
    // paired with the real marker reader.
    if (phraseStartMarkerReader) {
        proof->markerReader = phraseStartMarkerReader;
    } else if (!phraseStartFieldReader) {
        proof->markerReader = TextMarkerFieldReader::read;
    }
    proof->focusRefresh = phraseStartFocusRefresh;
    // From here the proof records what must not change: typing and cursor generations, word count,
    // focus generation, both views of the input source and the input epoch. starterProofIsCurrent
    // compares them one by one.
    proof->typed = parts_.generations.typed();
    proof->cursor = parts_.generations.cursor();
    proof->words = parts_.typing.wordsTyped();
    proof->focusGeneration = FocusSnapshot::shared().generation();
    proof->sourceID = parts_.keyTruth.currentSourceID();
    proof->expectedSourceID = expectedStarterSourceID();
    const std::optional<std::int64_t> epoch =
        phraseStartInputEpochProvider() ? phraseStartInputEpochProvider()() : std::nullopt;
    // Without an epoch later input could not be told from none, so the word is left alone.
    if (!epoch) {
        return false;
    }
    proof->inputEpoch = *epoch;
    proof->startedAt = now();
    // Raised only once nothing can refuse any more. Each path that ends the check goes through
    // finishStarterCheck once, which lowers it again; a new exit must do the same.
    ++checksInFlight_;
    scheduleStarterRead(proof, 1);
    return true;
}

// A second view of the source beside currentSourceID: the selection in the system preferences, or
// the system's own answer when there is none. With a harness that names the source, or an active
// compose stage, the preferences are not consulted.
std::optional<std::string> LayoutStarterCheck::expectedStarterSourceID() const {
    if (harness_.namesSource() || ComposeStage::isActive()) {
        return parts_.keyTruth.systemSourceID();
    }
    if (std::optional<std::string> selected = SystemInputSourcePrefs::selectedSourceID()) {
        return selected;
    }
    return parts_.keyTruth.systemSourceID();
}

// Tests whether the moment recorded in the proof still holds. It is asked on every arrival,
// because keys, clicks or a focus change can come between two queue hops.
bool LayoutStarterCheck::starterProofIsCurrent(const StarterProof& proof) const {
    if (!LayoutSwitchSettings::isEnabled() || parts_.appModes.frontmostAppMode() != LayoutAppMode::normal ||
        parts_.correction.isCorrecting() || parts_.live.active() || parts_.typing.isNativeHoldActive()) {
        return false;
    }
    const auto& epoch = starterSettings().inputEpoch;
    if (!epoch || epoch() != proof.inputEpoch) {
        return false;
    }
    // The buffer must be empty as well as the counts unchanged: once the next word has begun, the
    // caret no longer stands right behind the proven token.
    if (parts_.generations.typed() != proof.typed || parts_.generations.cursor() != proof.cursor ||
        parts_.typing.wordsTyped() != proof.words || !parts_.typing.buf().empty()) {
        return false;
    }
    // Both views of the source must match their recorded values, so a change that has reached only
    // one of them already cancels.
    if (FocusSnapshot::shared().generation() != proof.focusGeneration ||
        !sameOptional(parts_.keyTruth.currentSourceID(), proof.sourceID) ||
        !sameOptional(expectedStarterSourceID(), proof.expectedSourceID)) {
        return false;
    }
    const std::optional<int> pid = parts_.frontmost.frontmostPID();
    return pid && *pid == proof.pid && now() - proof.startedAt < starterDeadline;
}

bool LayoutStarterCheck::starterSnapshotShowsElement(const StarterProof& proof) const {
    FocusSnapshot& snapshot = FocusSnapshot::shared();
    std::optional<FocusReading> reading = snapshot.current();
    std::optional<double> age = snapshot.age();
    return reading && age && *age < FocusSnapshot::freshness && reading->pid == proof.pid &&
           reading->isSecureField() == false && reading->element == proof.element;
}

// With an injected focus refresh the shared snapshot is not filled by this check, so only the
// proof is tested. Otherwise the snapshot must still show the same element, fresh and not secure.
bool LayoutStarterCheck::starterApplyCheck(const StarterProof& proof) const {
    return starterProofIsCurrent(proof) && (proof.focusRefresh || starterSnapshotShowsElement(proof));
}

// Runs the readers on the probe queue and brings the result back to the main queue. `then` carries
// a plain pointer to this object, so the lifetime token is tested on the main queue right before
// the call; if it has expired the result is dropped.
void LayoutStarterCheck::dispatchStarterRead(Proof proof, double delay,
                                             std::function<void(Proof, std::optional<FocusedField>)> then) {
    auto read = [this, alive = std::weak_ptr<const int>(lifetime_), proof, then = std::move(then)] {
        std::optional<FocusedField> reading =
            proveStarterField(proof->reader(proof->pid, starterReadTimeout), proof->word, proof->markerReader,
                              starterReadTimeout);
        platform::DispatchQueue::main().async([alive, proof, then, reading = std::move(reading)] {
            if (!alive.expired()) {
                then(proof, reading);
            }
        });
    };
    if (delay > 0) {
        AXProbeReader::queue().asyncAfter(delay, std::move(read));
    } else {
        AXProbeReader::queue().async(std::move(read));
    }
}

void LayoutStarterCheck::scheduleStarterRead(Proof proof, int attempt) {
    dispatchStarterRead(std::move(proof), attempt == 1 ? starterFirstReadDelay : starterRetryDelay,
                        [this, attempt](Proof p, std::optional<FocusedField> reading) {
                            starterFirstReadArrived(std::move(p), attempt, reading);
                        });
}

// Accepts the first reading that shows the whole token in a fitting context and keeps it as the
// yardstick for the later reads. A first attempt that fails, even for want of any reading, is
// repeated once after 0.06 s; the second failure ends the check.
void LayoutStarterCheck::starterFirstReadArrived(Proof proof, int attempt,
                                                 const std::optional<FocusedField>& reading) {
    proof->attempt = attempt;
    if (!starterProofIsCurrent(*proof)) {
        finishStarterCheck(*proof, std::string(starterStale));
        return;
    }
    if (reading && reading->element == proof->element &&
        starterContextAllows(reading->text, reading->selection.location, reading->selection.length,
                             proof->word)) {
        // Must be stored before the next read is dispatched, since the confirmation and the final
        // step dereference it without a test.
        proof->first = reading;
        dispatchStarterRead(proof, 0, [this](Proof p, std::optional<FocusedField> r) {
            starterConfirmationArrived(std::move(p), r);
        });
        return;
    }
    if (attempt == 1) {
        scheduleStarterRead(std::move(proof), 2);
        return;
    }
    std::string reason = "refused; original whole token unavailable";
    if (reading && reading->proofReading) {
        reason += "; reading=" + *reading->proofReading;
    }
    finishStarterCheck(*proof, reason);
}

void LayoutStarterCheck::starterConfirmationArrived(Proof proof, const std::optional<FocusedField>& reading) {
    if (!starterProofIsCurrent(*proof)) {
        finishStarterCheck(*proof, "cancelled; confirmation became stale");
        return;
    }
    const FocusedField& first = *proof->first;
    // The context is judged anew although the text is the same, because the priors it draws on are
    // not part of the proof.
    if (!reading || !(reading->element == proof->element) || reading->text != first.text ||
        reading->selection != first.selection ||
        !starterContextAllows(reading->text, reading->selection.location, reading->selection.length,
                              proof->word)) {
        finishStarterCheck(*proof, "refused; original field changed during proof");
        return;
    }
    refreshStarterFocus(std::move(proof));
}

// Asks for a focus reading that starts after the confirming read. While an older request is in
// flight it waits for that one, ignores its result and calls itself again; the proof test at the
// top ends the repetition at the deadline at the latest.
void LayoutStarterCheck::refreshStarterFocus(Proof proof) {
    if (!starterProofIsCurrent(*proof)) {
        finishStarterCheck(*proof, std::string(starterStale));
        return;
    }
    auto arrived = [this, alive = std::weak_ptr<const int>(lifetime_), proof](const FocusReading& reading,
                                                                              bool success) {
        if (!alive.expired()) {
            starterFocusArrived(proof, reading, success);
        }
    };
    if (proof->focusRefresh) {
        proof->focusRefresh(std::move(arrived));
        return;
    }
    FocusSnapshot& snapshot = FocusSnapshot::shared();
    if (snapshot.inFlight()) {
        // That read began before the confirmation; the reading used must begin after it.
        snapshot.requestCurrent(
            [this, alive = std::weak_ptr<const int>(lifetime_), proof](const FocusReading&, bool) {
                if (!alive.expired()) {
                    refreshStarterFocus(proof);
                }
            });
        return;
    }
    snapshot.requestCurrent(std::move(arrived));
}

// A failed refresh, another process, another element or a field not known to be plain ends the
// check. Success leads to one more read, so the text is seen again after the focus was confirmed.
void LayoutStarterCheck::starterFocusArrived(Proof proof, const FocusReading& reading, bool success) {
    if (!starterProofIsCurrent(*proof) || !success || reading.pid != proof->pid ||
        reading.isSecureField() != false || reading.element != proof->element) {
        finishStarterCheck(*proof, "refused; original field no longer focused");
        return;
    }
    dispatchStarterRead(std::move(proof), 0, [this](Proof p, std::optional<FocusedField> r) {
        starterFinalReadArrived(std::move(p), r);
    });
}

void LayoutStarterCheck::starterFinalReadArrived(Proof proof, const std::optional<FocusedField>& reading) {
    const FocusedField& first = *proof->first;
    // The last comparison before anything is changed: proof, focus, element, text, selection and
    // context must all hold together.
    if (!starterApplyCheck(*proof) || !reading || !(reading->element == proof->element) ||
        reading->text != first.text || reading->selection != first.selection ||
        !starterContextAllows(reading->text, reading->selection.location, reading->selection.length,
                              proof->word)) {
        finishStarterCheck(*proof, "refused; field or focus changed after final refresh");
        return;
    }
    const std::string word = proof->word;
    // Clears the earlier context so that the word is evaluated as the start of a phrase. Until
    // this line the check has not touched the typing state.
    parts_.typing.setPrevWord("");
    parts_.typing.setRecentLang(std::nullopt);
    // The apply check goes along as a callback, so the proof can be asked for again during the
    // evaluation. It holds the proof by shared ownership.
    const bool converted = parts_.correction.evaluateWord(
        word, " ", BufStart::clean, false, true, true, [this, proof] { return starterApplyCheck(*proof); });
    // An unconverted word becomes the previous word, with its own language or "en" when none is
    // found. The values cleared above are not put back.
    if (!converted) {
        parts_.typing.setPrevWord(LayoutText::lowercased(word));
        parts_.typing.setRecentLang(parts_.tests.languageOfWord(word).value_or("en"));
    }
    std::string reason =
        std::string("whole token and original field verified; applied=") + (converted ? "true" : "false");
    if (reading->proofReading) {
        reason += "; reading=" + *reading->proofReading;
    }
    finishStarterCheck(*proof, reason);
}

// The single end of a started check, whatever its outcome. The log line gets the word's length,
// not its text.
void LayoutStarterCheck::finishStarterCheck(const StarterProof& proof, const std::string& reason) {
    --checksInFlight_;
    Log::write("layout/starter: " + reason +
               " (chars=" + std::to_string(LayoutText::characterCount(proof.word)) +
               ", start=" + std::string(LayoutSwitcherRecords::rawValue(proof.start)) + ")");
}

// The selection counts UTF-16 units, so text and token are compared in those units. For "привет ye
// " with the caret at 10 and the word "ye", the token has 3 units and the slice from 7 is "ye ", a
// match. The space must be a plain one; a no-break space fails. Testing the caret against the
// token length first keeps the start from going below zero.
bool LayoutStarterCheck::isWholeTokenBeforeCaret(std::string_view text, platform::AXRange selection,
                                                 std::string_view word) {
    const std::u16string units = Text::toUtf16(text);
    const std::u16string token = Text::toUtf16(std::string(word) + " ");
    const auto tokenLength = static_cast<std::int64_t>(token.size());
    const std::int64_t caret = selection.location;
    if (selection.length != 0 || caret < tokenLength || static_cast<std::int64_t>(units.size()) < caret) {
        return false;
    }
    return std::u16string_view(units).substr(static_cast<std::size_t>(caret - tokenLength), token.size()) ==
           token;
}

// Besides the token itself, asks for a blank or the text's edge on both sides, so the tail of a
// longer word does not pass. With `lineTest` a word of two or more characters must also be the
// first on its line.
bool LayoutStarterCheck::isWholeStarterToken(std::string_view text, platform::AXRange selection,
                                             std::string_view word, bool lineTest) {
    if (!isWholeTokenBeforeCaret(text, selection, word)) {
        return false;
    }
    const std::u16string units = Text::toUtf16(text);
    const auto caret = static_cast<std::size_t>(selection.location);
    const std::size_t start = caret - Text::utf16Length(word) - 1;
    if (start > 0 && !isStarterBlank(units[start - 1])) {
        return false;
    }
    if (caret < units.size() && !isStarterBlank(units[caret])) {
        return false;
    }
    if (!lineTest || LayoutText::characterCount(word) < 2) {
        return true;
    }
    // Walks back from the word to the line's start. "ok\n  ye " passes, as two spaces and then the
    // break are met; "ok ye " fails at the k. The break is tested before the blank, since a line
    // break may count as white space too.
    for (std::size_t i = start; i > 0; --i) {
        const char16_t unit = units[i - 1];
        if (Text::isLineBreak(static_cast<char32_t>(unit))) {
            break;
        }
        if (!isStarterBlank(unit)) {
            return false;
        }
    }
    return true;
}

// Judges the language around the word by up to two neighbours on each side, on the same line. One
// neighbour that is not a plain word of a single alphabet makes the whole context protected_, so
// doubt ends in no conversion.
LayoutStarterCheck::StarterContext
LayoutStarterCheck::starterContext(std::string_view text, std::int64_t caret, std::string_view word) const {
    const std::u16string units = Text::toUtf16(text);
    const std::int64_t position = caret - static_cast<std::int64_t>(Text::utf16Length(word)) - 1;
    if (position < 0 || static_cast<std::int64_t>(units.size()) < caret) {
        return StarterContext::protected_;
    }
    const std::string before =
        Text::toUtf8(std::u16string_view(units).substr(0, static_cast<std::size_t>(position)));
    const std::string after =
        Text::toUtf8(std::u16string_view(units).substr(static_cast<std::size_t>(caret)));
    const std::size_t lastBreak = before.rfind('\n');
    const std::string lineBefore = lastBreak == std::string::npos ? before : before.substr(lastBreak + 1);
    const std::string lineAfter = after.substr(0, after.find('\n'));
    // The word and its space are left out, so they neither trigger a marker nor count as their own
    // neighbour.
    const std::string line = lineBefore + lineAfter;
    for (std::string_view marker : starterProtectedMarkers) {
        if (line.find(marker) != std::string::npos) {
            return StarterContext::protected_;
        }
    }
    std::vector<std::string> neighbours;
    std::vector<std::string> wordsBefore = starterWords(lineBefore);
    // With five words before, the loop starts at index 3 and takes the last two. The size test
    // keeps the unsigned subtraction from wrapping on shorter lines.
    for (std::size_t i = wordsBefore.size() > 2 ? wordsBefore.size() - 2 : 0; i < wordsBefore.size(); ++i) {
        neighbours.push_back(wordsBefore[i]);
    }
    std::vector<std::string> wordsAfter = starterWords(lineAfter);
    for (std::size_t i = 0; i < std::min<std::size_t>(2, wordsAfter.size()); ++i) {
        neighbours.push_back(wordsAfter[i]);
    }
    bool english = false;
    bool russian = false;
    for (const std::string& neighbour : neighbours) {
        const std::string core = LayoutText::lowercased(trimStarterSigns(neighbour));
        if (core.empty() || LayoutText::containsNonLetter(core)) {
            return StarterContext::protected_;
        }
        const std::optional<std::string> alphabet = starterAlphabet(core);
        if (!alphabet) {
            return StarterContext::protected_;
        }
        // A lone letter counts only when it is a word: one from the Russian short list, or "a" and
        // "i" in English. Others could be initials or labels and protect the line.
        if (LayoutText::characterCount(core) == 1 &&
            (*alphabet == "ru" ? !LayoutWordLists::russianShortWords().contains(core)
                               : core != "a" && core != "i")) {
            return StarterContext::protected_;
        }
        (*alphabet == "en" ? english : russian) = true;
    }
    // One English neighbour outweighs the Russian ones: with "ye" typed in "мы любим ye ok" the
    // neighbours are "мы", "любим" and "ok", which gives english. russian therefore means that
    // every neighbour seen was Russian.
    if (english) {
        return StarterContext::english;
    }
    return russian ? StarterContext::russian : StarterContext::empty;
}

// The first reading that fits the word decides alone; a short word refused by its own rule is not
// tried as a twin. Solo letters need only an unprotected context. Short words need Russian around
// them, or nothing around them and either a single letter or a "ru" prior. Twins and obvious
// readings must also open their line.
bool LayoutStarterCheck::starterContextAllows(std::string_view text, std::int64_t caret,
                                              std::int64_t selectionLength, const std::string& word) const {
    const platform::AXRange selection{caret, selectionLength};
    if (soloLetterReading(word)) {
        return isWholeStarterToken(text, selection, word, false) &&
               starterContext(text, caret, word) != StarterContext::protected_;
    }
    if (shortWordReading(word, "ru")) {
        if (!isWholeStarterToken(text, selection, word, false)) {
            return false;
        }
        const StarterContext context = starterContext(text, caret, word);
        return context == StarterContext::russian ||
               (context == StarterContext::empty &&
                (LayoutText::characterCount(word) == 1 || parts_.priors.phraseStartPrior() == "ru"));
    }
    if (twoLetterTwinReading(word) ||
        parts_.tests.obviousRussianReading(word, "en", LayoutRules::shortReading())) {
        if (!isWholeStarterToken(text, selection, word, true)) {
            return false;
        }
        const StarterContext context = starterContext(text, caret, word);
        return context == StarterContext::russian || context == StarterContext::empty;
    }
    return false;
}

// Prefers the field's value and turns to the text markers only when the value does not show the
// token before the caret. If the markers do not show it either, the value reading is returned all
// the same; the context test then refuses it, and its label tells the log which way was tried.
std::optional<FocusedField> LayoutStarterCheck::proveStarterField(std::optional<FocusedField> reading,
                                                                  std::string_view word,
                                                                  const MarkerReader& markerReader,
                                                                  float timeout) {
    if (!reading) {
        return std::nullopt;
    }
    if (isWholeTokenBeforeCaret(reading->text, reading->selection, word)) {
        reading->proofReading = "value";
        return reading;
    }
    if (!markerReader || reading->element.isNull()) {
        return reading;
    }
    std::optional<FocusedField> marked = markerReader(reading->element, timeout);
    if (!marked) {
        reading->proofReading = "markers-none";
        return reading;
    }
    if (isWholeTokenBeforeCaret(marked->text, marked->selection, word)) {
        marked->proofReading = "markers";
        return marked;
    }
    reading->proofReading = "markers-not-owned";
    return reading;
}

// Reads the keys of an English word as a Russian short word: on the standard layouts "yt" gives
// "не", which counts if the list holds it. Longer words all in capitals are refused, so "YT" is
// not read while "Yt" is; a single capital is allowed. Beyond one letter the caller must ask for
// "ru".
std::optional<std::string> LayoutStarterCheck::shortWordReading(const std::string& word,
                                                                const std::string& language) const {
    const std::size_t count = LayoutText::characterCount(word);
    if (word.empty() || LayoutText::containsNonLetter(word)) {
        return std::nullopt;
    }
    if (count > 1 && word == Text::uppercased(word)) {
        return std::nullopt;
    }
    std::optional<std::string> converted = LayoutMaps::convert(word, "en", "ru");
    if (!converted || !LayoutWordLists::russianShortWords().contains(LayoutText::lowercased(*converted))) {
        return std::nullopt;
    }
    if (count == 1 || language == "ru") {
        return converted;
    }
    return std::nullopt;
}

// For two lower-case letters whose Russian twin is a frequent word. Being listed is not enough:
// the twin must reach the frequency floor and outweigh the English word. The corpus is searched
// with the converted text as it stands, without lower-casing.
std::optional<std::string> LayoutStarterCheck::twoLetterTwinReading(const std::string& word) const {
    if (LayoutText::characterCount(word) != 2 || LayoutText::containsNonLetter(word) ||
        word != LayoutText::lowercased(word)) {
        return std::nullopt;
    }
    std::optional<std::string> converted = LayoutMaps::convert(word, "en", "ru");
    if (!converted) {
        return std::nullopt;
    }
    auto frequency = parts_.words.corpusFreq().find(*converted);
    if (frequency == parts_.words.corpusFreq().end() || frequency->second < LayoutRules::twinFrequencyFloor ||
        !parts_.words.russianTwinOutweighs(word, "en", "ru", *converted)) {
        return std::nullopt;
    }
    return converted;
}

// The one reading from Russian to English: a lone Russian letter that is no word by itself, while
// its key gives an English one. On the standard layouts "ф" gives "a" and "Ш" gives "I", which is
// lower-cased only for the lookup, so the result keeps its case.
std::optional<std::string> LayoutStarterCheck::soloLetterReading(const std::string& word) const {
    if (!LayoutRules::soloFieldRoute() || LayoutText::characterCount(word) != 1 ||
        !LayoutText::isLetter(word) || parts_.tests.languageOfWord(word) != "ru" ||
        LayoutWordLists::soloWords("ru").contains(LayoutText::lowercased(word))) {
        return std::nullopt;
    }
    std::optional<std::string> converted = LayoutMaps::convert(word, "ru", "en");
    if (!converted || converted->empty() ||
        !LayoutWordLists::soloWords("en").contains(
            LayoutText::lowercased(LayoutText::characters(*converted).front()))) {
        return std::nullopt;
    }
    return converted;
}

} // namespace marlet
