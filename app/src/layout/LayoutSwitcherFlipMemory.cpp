#include "common/Log.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

using platform::Text;
using FlipKind = LayoutSwitcher::ManualFlipMemory::Kind;
using ExclusionKind = LayoutWordExclusionOutcome::Kind;

} // namespace

std::string LayoutSwitcher::ManualFlipMemory::logSuffix() const {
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
    return "";
}

std::string LayoutSwitcher::manualLessonKey(std::string_view word) {
    return LayoutText::lowercased(Text::trimmed(word));
}

std::optional<LayoutSwitcher::LastLayoutConversion>
LayoutSwitcher::revertedConversion(std::string_view flipped, double at) const {
    const std::string key = disagreements_.vetoKey(Text::trimmed(flipped));
    if (key.empty() || !typing_.lastConversionForVeto()) {
        return std::nullopt;
    }
    if (at - typing_.lastConversionForVeto()->at < LayoutDisagreementMemory::eraseWindow &&
        disagreements_.vetoKey(Text::trimmed(typing_.lastConversionForVeto()->shown)) == key) {
        return typing_.lastConversionForVeto();
    }
    return std::nullopt;
}

LayoutSwitcher::ManualFlipMemory
LayoutSwitcher::rememberManualFlip(const std::string& flipped, const std::string& converted,
                                   const std::optional<LastLayoutConversion>& reverted, double at,
                                   bool unlearn) {
    typing_.setLastCorrection(std::nullopt);
    if (!reverted) {
        return teachFromManualFlip(flipped, converted, unlearn, LayoutRules::manualLearnSecond(), at);
    }
    typing_.setLastConversionForVeto(std::nullopt);
    Log::write("layout: double ⇧ reverted our correction " + Log::userText(reverted->shown) + " -> " +
               Log::userText(reverted->typed) +
               " — counted as undo (R46), not teaching permanent exceptions");
    if (live_.holdsWord()) {
        typing_.setBuf(std::string(Text::trimmed(converted)));
        live_.vetoRetype();
        typing_.setUndoneWordPrefix(LayoutText::lowercased(typing_.buf()));
    }
    disagreements_.noteDisagreement(reverted->typed, "manual flip with double ⇧", reverted->id,
                                    LayoutRules::vetoStrikeLimit());
    if (unlearn) {
        if (std::optional<std::string> key = words_.forgetWordException(flipped)) {
            return {FlipKind::forgot, *key};
        }
    }
    return {};
}

LayoutSwitcher::ManualFlipMemory LayoutSwitcher::teachFromManualFlip(const std::string& flipped,
                                                                     const std::string& converted,
                                                                     bool unlearn, bool learnSecond,
                                                                     double at) {
    if (!learnSecond) {
        if (unlearn) {
            if (std::optional<std::string> key = words_.forgetWordException(flipped)) {
                return {FlipKind::forgot, *key};
            }
        }
        const LayoutWordExclusionOutcome outcome = words_.learnManualWordException(converted);
        return outcome.kind == ExclusionKind::added
                   ? ManualFlipMemory{FlipKind::learned, manualLessonKey(converted)}
                   : ManualFlipMemory{};
    }
    const std::string sourceKey = manualLessonKey(flipped);
    const std::string convertedKey = manualLessonKey(converted);
    if (lastManualFlip && lastManualFlip->source == convertedKey && lastManualFlip->converted == sourceKey &&
        lastManualFlip->at <= at && at - lastManualFlip->at <= manualFlipUndoWindow) {
        pendingManualLessons.erase(lastManualFlip->converted);
        lastManualFlip.reset();
        Log::write("layout: quick undo of a manual flip — teaching nothing (R74)");
        return {};
    }
    lastManualFlip = LayoutSwitcherRecords::LastManualFlip{sourceKey, convertedKey, at};
    if (unlearn) {
        if (std::optional<std::string> key = words_.forgetWordException(flipped)) {
            pendingManualLessons.erase(*key);
            return {FlipKind::forgot, *key};
        }
    }
    return learnManualFlip(sourceKey, converted, at);
}

LayoutSwitcher::ManualFlipMemory LayoutSwitcher::learnManualFlip(const std::string& sourceKey,
                                                                 const std::string& converted, double at) {
    const std::string key = manualLessonKey(converted);
    const ExclusionKind check = words_.wordExclusionOutcome(converted).kind;
    if (check == ExclusionKind::alreadyThere || check == ExclusionKind::builtIn ||
        check == ExclusionKind::notAWord) {
        pendingManualLessons.erase(key);
        return {};
    }
    auto lesson = pendingManualLessons.find(key);
    if (lesson != pendingManualLessons.end() && lesson->second.source == sourceKey &&
        lesson->second.at <= at && at - lesson->second.at < manualLessonTTL) {
        const double gap = at - lesson->second.at;
        if (gap >= manualLessonEpisodeGap) {
            pendingManualLessons.erase(lesson);
            Log::write("layout: manual word " + Log::userText(key) + " — second episode, teaching (R74)");
            return words_.learnManualWordException(converted).kind == ExclusionKind::added
                       ? ManualFlipMemory{FlipKind::learned, key}
                       : ManualFlipMemory{};
        }
        Log::write("layout: manual word " + Log::userText(key) + " — same episode, less than " +
                   std::to_string(static_cast<std::int64_t>(gap)) +
                   " s since the first flip, not teaching yet (R74)");
        return {};
    }
    std::erase_if(pendingManualLessons, [at](const auto& entry) {
        return entry.second.at > at || at - entry.second.at >= manualLessonTTL;
    });
    if (!pendingManualLessons.contains(key) && pendingManualLessons.size() >= manualLessonCap) {
        auto oldest = std::ranges::min_element(pendingManualLessons, {},
                                               [](const auto& entry) { return entry.second.at; });
        pendingManualLessons.erase(oldest);
    }
    pendingManualLessons[key] = LayoutSwitcherRecords::PendingManualLesson{sourceKey, at};
    Log::write("layout: manual word " + Log::userText(key) +
               " remembered, goes to exceptions on the second time (R74)");
    return {FlipKind::pending, key};
}

} // namespace marlet
