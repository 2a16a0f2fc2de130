/*
 * Decides what a double Shift flip changes in the word exceptions. The answer of
 * revertedConversion is what rememberManualFlip takes as `reverted`: with one, the flip counts as
 * an undo and is noted as a disagreement; without one, it goes on to teachFromManualFlip. That
 * either teaches at once or, with learnSecond, hands over to learnManualFlip, which holds the word
 * in pendingManualLessons_ until a later flip confirms it. The caller supplies `at` in seconds,
 * and all calls must use the same clock because the stored times are compared with it.
 */
#include "layout/LayoutFlipMemory.hpp"

#include "common/Log.hpp"
#include "layout/LayoutDisagreementMemory.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordExclusionOutcome.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

using platform::Text;
using FlipKind = LayoutFlipMemory::ManualFlipMemory::Kind;
using ExclusionKind = LayoutWordExclusionOutcome::Kind;

} // namespace

std::string LayoutFlipMemory::ManualFlipMemory::logSuffix() const {
    switch (kind) {
    case Kind::learned:
        return " + learned";
    case Kind::forgot:
        return " − removed from exceptions";
    case Kind::pending:
        return " + remembered until the second time";
    case Kind::nothing:
        return "";
    }
    // Reached only by a value outside the enum, since the switch returns for each Kind.
    return "";
}

// Both sides of a flip are stored and compared in this form, so case and surrounding blanks do not
// make two lessons of one word.
std::string LayoutFlipMemory::manualLessonKey(std::string_view word) {
    return LayoutText::lowercased(Text::trimmed(word));
}

std::optional<LayoutFlipMemory::LastLayoutConversion>
LayoutFlipMemory::revertedConversion(std::string_view flipped, double at) const {
    const std::string key = parts_.disagreements.vetoKey(Text::trimmed(flipped));
    // An empty key would equal the key of any other text that reduces to nothing, so it matches no
    // conversion.
    if (key.empty() || !parts_.typing.lastConversionForVeto()) {
        return std::nullopt;
    }
    if (at - parts_.typing.lastConversionForVeto()->at < LayoutDisagreementMemory::eraseWindow &&
        parts_.disagreements.vetoKey(Text::trimmed(parts_.typing.lastConversionForVeto()->shown)) == key) {
        return parts_.typing.lastConversionForVeto();
    }
    return std::nullopt;
}

// `reverted` must be a copy, as revertedConversion returns it, and not a reference into the typing
// state: that slot is emptied below while `reverted` is still being read.
LayoutFlipMemory::ManualFlipMemory
LayoutFlipMemory::rememberManualFlip(const std::string& flipped, const std::string& converted,
                                     const std::optional<LastLayoutConversion>& reverted, double at,
                                     bool unlearn) {
    parts_.typing.setLastCorrection(std::nullopt);
    if (!reverted) {
        return teachFromManualFlip(flipped, converted, unlearn, LayoutRules::manualLearnSecond(), at);
    }
    // The conversion is used up here, so the next flip is not taken for an undo of it again.
    parts_.typing.setLastConversionForVeto(std::nullopt);
    Log::write("layout: double ⇧ reverted our correction " + Log::userText(reverted->shown) + " -> " +
               Log::userText(reverted->typed) +
               " — counted as undo (R46), not teaching permanent exceptions");
    if (parts_.live.holdsWord()) {
        parts_.typing.setBuf(std::string(Text::trimmed(converted)));
        parts_.live.vetoRetype();
        // The prefix is read back from buf(), so setBuf has to come first.
        parts_.typing.setUndoneWordPrefix(LayoutText::lowercased(parts_.typing.buf()));
    }
    parts_.disagreements.noteDisagreement(reverted->typed, "manual flip with double ⇧", reverted->id,
                                          LayoutRules::vetoStrikeLimit());
    // Even an undo may drop an exception for the flipped word; what it skips is teaching a new
    // one.
    if (unlearn) {
        if (std::optional<std::string> key = parts_.words.forgetWordException(flipped)) {
            return {FlipKind::forgot, *key};
        }
    }
    return {};
}

LayoutFlipMemory::ManualFlipMemory LayoutFlipMemory::teachFromManualFlip(const std::string& flipped,
                                                                         const std::string& converted,
                                                                         bool unlearn, bool learnSecond,
                                                                         double at) {
    if (!learnSecond) {
        if (unlearn) {
            if (std::optional<std::string> key = parts_.words.forgetWordException(flipped)) {
                return {FlipKind::forgot, *key};
            }
        }
        // Only a word that was really added is reported as learned; for the other outcomes the
        // result stays `nothing`.
        const LayoutWordExclusionOutcome outcome = parts_.words.learnManualWordException(converted);
        return outcome.kind == ExclusionKind::added
                   ? ManualFlipMemory{FlipKind::learned, manualLessonKey(converted)}
                   : ManualFlipMemory{};
    }
    const std::string sourceKey = manualLessonKey(flipped);
    const std::string convertedKey = manualLessonKey(converted);
    // A mirrored pair is an undo: after A -> B at 100 s, B -> A at 108 s has its source equal to
    // the stored converted word and the reverse, and 8 <= 10. The pending lesson for B is then
    // dropped, and the record is cleared so that a third flip starts afresh. The check that the
    // stored time is not later than `at` keeps a negative difference from passing as a quick undo.
    if (lastManualFlip_ && lastManualFlip_->source == convertedKey &&
        lastManualFlip_->converted == sourceKey && lastManualFlip_->at <= at &&
        at - lastManualFlip_->at <= manualFlipUndoWindow) {
        pendingManualLessons_.erase(lastManualFlip_->converted);
        lastManualFlip_.reset();
        Log::write("layout: quick undo of a manual flip — teaching nothing (R74)");
        return {};
    }
    // Recorded before the unlearning branch can return, so a quick flip back after a forgotten
    // exception is also seen as an undo and teaches nothing.
    lastManualFlip_ = LayoutSwitcherRecords::LastManualFlip{sourceKey, convertedKey, at};
    if (unlearn) {
        if (std::optional<std::string> key = parts_.words.forgetWordException(flipped)) {
            pendingManualLessons_.erase(*key);
            return {FlipKind::forgot, *key};
        }
    }
    return learnManualFlip(sourceKey, converted, at);
}

LayoutFlipMemory::ManualFlipMemory
LayoutFlipMemory::learnManualFlip(const std::string& sourceKey, const std::string& converted, double at) {
    const std::string key = manualLessonKey(converted);
    const ExclusionKind check = parts_.words.wordExclusionOutcome(converted).kind;
    // No exception can come of these words, so a lesson still waiting for one is discarded.
    if (check == ExclusionKind::alreadyThere || check == ExclusionKind::builtIn ||
        check == ExclusionKind::notAWord) {
        pendingManualLessons_.erase(key);
        return {};
    }
    auto lesson = pendingManualLessons_.find(key);
    // A lesson counts only for the same pair of words and for less than 2'592'000 s, which is 30
    // days. A different source or an expired lesson falls through and is stored anew below.
    if (lesson != pendingManualLessons_.end() && lesson->second.source == sourceKey &&
        lesson->second.at <= at && at - lesson->second.at < manualLessonTTL) {
        const double gap = at - lesson->second.at;
        if (gap >= manualLessonEpisodeGap) {
            // The lesson is erased before teaching, so it is gone even when the word does not get
            // added.
            pendingManualLessons_.erase(lesson);
            Log::write("layout: manual word " + Log::userText(key) + " — second episode, teaching (R74)");
            return parts_.words.learnManualWordException(converted).kind == ExclusionKind::added
                       ? ManualFlipMemory{FlipKind::learned, key}
                       : ManualFlipMemory{};
        }
        Log::write("layout: manual word " + Log::userText(key) + " — same episode, less than " +
                   std::to_string(static_cast<std::int64_t>(gap)) +
                   " s since the first flip, not teaching yet (R74)");
        // The stored time is left alone, so the gap runs from the first flip: after one at 0 s, a
        // repeat at 40 s teaches nothing, and one at 70 s does.
        return {};
    }
    // Entries dated later than `at` go as well as expired ones, because their age could not be
    // measured.
    std::erase_if(pendingManualLessons_, [at](const auto& entry) {
        return entry.second.at > at || at - entry.second.at >= manualLessonTTL;
    });
    // Overwriting a key already present does not grow the map, so only a new word at 64 entries
    // pushes out the oldest. The map cannot be empty here, so min_element finds a real entry to
    // erase.
    if (!pendingManualLessons_.contains(key) && pendingManualLessons_.size() >= manualLessonCap) {
        auto oldest = std::ranges::min_element(pendingManualLessons_, {},
                                               [](const auto& entry) { return entry.second.at; });
        pendingManualLessons_.erase(oldest);
    }
    pendingManualLessons_[key] = LayoutSwitcherRecords::PendingManualLesson{sourceKey, at};
    Log::write("layout: manual word " + Log::userText(key) +
               " remembered, goes to exceptions on the second time (R74)");
    return {FlipKind::pending, key};
}

} // namespace marlet
