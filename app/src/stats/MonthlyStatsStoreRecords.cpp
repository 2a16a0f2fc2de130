// The store's record operations and the saved-time ledger steps they run.
#include "stats/MonthlyBenefitFormula.hpp"
#include "stats/MonthlyStatsStore.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

using Ledger = MonthlySavedBenefitLedger;

// Adds to a counter that may be absent; absent counts as 0 and is present afterwards.
template <class T> T& add(std::optional<T>& field, T amount) {
    return field.emplace(field.value_or(T{}) + amount);
}

// Seconds as they may be stored: a negative amount, or one that is not a finite number, counts as 0.
// (JSON holds no infinities, so such a value would make the month unreadable on the next launch.)
double storableSeconds(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

double typingSeconds(std::int64_t characters, std::int64_t speed) {
    return static_cast<double>(characters) / static_cast<double>(speed) * 60.0;
}

bool atWriteInterval(std::int64_t count) {
    return count % MonthlyStatsStore::typingWriteInterval == 0;
}

} // namespace

template <class Apply>
bool MonthlyStatsStore::recordIn(Payload& payload, const std::string& key, std::int64_t day,
                                 const Apply& apply) {
    if (!payload.firstTrackedMonth) {
        payload.firstTrackedMonth = key;
    }
    MonthlyStatsMonth& month = payload.months[key];
    bool ledgerStep = migrateLedgerIfNeeded(month, day);
    bool asked = apply(month, day);
    ledgerStep = settlePendingVoiceBenefit(month) || ledgerStep;
    return ledgerStep || asked;
}

template <class Apply> bool MonthlyStatsStore::recordInto(platform::Date date, Apply apply) {
    std::string key = monthKey(date);
    std::int64_t day = calendar_.components(date).day;
    std::lock_guard lock(lock_);
    bool writes = recordIn(payload_, key, day, apply);
    keepUnsavedLocked([key, day, apply](Payload& payload) { (void)recordIn(payload, key, day, apply); });
    if (writes) {
        scheduleFlush();
    }
    return writes;
}

bool MonthlyStatsStore::recordTypingGap(platform::Date date, double seconds) {
    if (!(seconds >= 0.04 && seconds <= 1.5)) {
        return false;
    }
    std::int64_t key = std::max<std::int64_t>(std::llround(seconds * 1000.0 / 25.0) * 25, 25);
    return recordInto(date, [=](MonthlyStatsMonth& month, std::int64_t) {
        ++month.typingGapHistogram[key];
        return atWriteInterval(month.typingGapSampleCount());
    });
}

bool MonthlyStatsStore::recordTypingActivity(std::int64_t typedCharacters, std::int64_t editingEvents,
                                             std::int64_t correctionActions, bool startsBurst,
                                             platform::Date date, double editingSeconds) {
    if (editingEvents < 1) {
        return false;
    }
    std::int64_t typed = std::max<std::int64_t>(typedCharacters, 0);
    std::int64_t corrections = std::max<std::int64_t>(correctionActions, 0);
    double seconds = storableSeconds(editingSeconds);
    return recordInto(date, [=](MonthlyStatsMonth& month, std::int64_t) {
        add(month.measuredTypingCharacters, typed);
        add(month.measuredEditingEvents, editingEvents);
        add(month.measuredCorrectionActions, corrections);
        add(month.measuredEditingSeconds, seconds);
        add(month.measuredTestTypingCharacters, typed);
        add(month.measuredTestEditingEvents, editingEvents);
        add(month.measuredTestCorrectionActions, corrections);
        add(month.measuredTestEditingSeconds, seconds);
        if (startsBurst) {
            add(month.measuredEditingBursts, std::int64_t{1});
            add(month.measuredTestEditingBursts, std::int64_t{1});
        }
        return atWriteInterval(*month.measuredEditingEvents);
    });
}

bool MonthlyStatsStore::recordBenefitSample(std::int64_t typedCharacters, std::int64_t editingEvents,
                                            std::int64_t correctionActions,
                                            std::optional<double> pauseSeconds, platform::Date date) {
    if (editingEvents < 1) {
        return false;
    }
    auto gap = MonthlyBenefitFormula::classifyGap(pauseSeconds);
    return recordInto(date, [=](MonthlyStatsMonth& month, std::int64_t day) {
        if (!month.benefitPauseProbe) {
            month.benefitPauseProbe =
                MonthlyBenefitPauseProbe{month.measuredBenefitTypingCharacters.value_or(0),
                                         month.measuredBenefitCorrectionActions.value_or(0),
                                         month.measuredBenefitEditingEvents.value_or(0),
                                         month.measuredBenefitUntimedStarts.value_or(0),
                                         month.measuredBenefitEditingSeconds.value_or(0),
                                         {},
                                         std::nullopt};
        }
        month.benefitPauseProbe->count(pauseSeconds);
        add(month.measuredBenefitTypingCharacters, std::max<std::int64_t>(typedCharacters, 0));
        add(month.measuredBenefitEditingEvents, editingEvents);
        add(month.measuredBenefitCorrectionActions, std::max<std::int64_t>(correctionActions, 0));
        add(month.measuredBenefitEditingSeconds, gap.countedSeconds);
        if (gap.untimedStart) {
            add(month.measuredBenefitUntimedStarts, std::int64_t{1});
        }
        noteBenefitDay(month, day);
        return atWriteInterval(*month.measuredBenefitEditingEvents);
    });
}

void MonthlyStatsStore::recordDictation(std::int64_t characters, std::int64_t words,
                                        std::optional<double> speechWorkSeconds, platform::Date date,
                                        double audioSeconds, double processingSeconds) {
    if (characters < 1) {
        return;
    }
    recordInto(date, [=](MonthlyStatsMonth& month, std::int64_t day) {
        applyDictation(month, characters, words, speechWorkSeconds, day, audioSeconds, processingSeconds);
        return true;
    });
}

void MonthlyStatsStore::recordTextCorrection(std::int64_t punctuation, std::int64_t letterCase,
                                             std::int64_t typos, platform::Date date) {
    punctuation = std::max<std::int64_t>(punctuation, 0);
    letterCase = std::max<std::int64_t>(letterCase, 0);
    typos = std::max<std::int64_t>(typos, 0);
    std::int64_t total = punctuation + letterCase + typos;
    if (total < 1) {
        return;
    }
    recordInto(date, [=](MonthlyStatsMonth& month, std::int64_t day) {
        add(month.measuredPunctuationCorrections, punctuation);
        add(month.measuredCaseCorrections, letterCase);
        add(month.measuredTypoCorrections, typos);
        addCorrectionBenefit(month, total, day);
        return true;
    });
}

void MonthlyStatsStore::addLayoutCorrection(platform::Date date) {
    recordInto(date, [](MonthlyStatsMonth& month, std::int64_t day) {
        ++month.layoutCorrections;
        addLayoutBenefit(month, day);
        return true;
    });
}

// The ledger keeps the seconds it already counted for the fix.
void MonthlyStatsStore::removeLayoutCorrection(platform::Date date) {
    recordInto(date, [](MonthlyStatsMonth& month, std::int64_t) {
        month.layoutCorrections = std::max<std::int64_t>(month.layoutCorrections - 1, 0);
        return true;
    });
}

void MonthlyStatsStore::addQuickAction(platform::Date date) {
    recordInto(date, [](MonthlyStatsMonth& month, std::int64_t) {
        ++month.quickActions;
        return true;
    });
}

void MonthlyStatsStore::addQuickReply(platform::Date date) {
    recordInto(date, [](MonthlyStatsMonth& month, std::int64_t) {
        ++month.quickReplies;
        return true;
    });
}

void MonthlyStatsStore::addMeetingSeconds(platform::Date date, double seconds) {
    if (storableSeconds(seconds) == 0) {
        return;
    }
    recordInto(date, [=](MonthlyStatsMonth& month, std::int64_t) {
        month.meetingSeconds += seconds;
        return true;
    });
}

void MonthlyStatsStore::applyDictation(MonthlyStatsMonth& month, std::int64_t characters, std::int64_t words,
                                       std::optional<double> speechWorkSeconds, std::int64_t day,
                                       double audioSeconds, double processingSeconds) {
    double audio = storableSeconds(audioSeconds);
    ++month.dictations;
    month.dictatedCharacters += characters;
    month.dictatedWords += std::max<std::int64_t>(words, 0);
    month.dictationSeconds += audio;
    double voiceSeconds = audio;
    if (speechWorkSeconds) {
        // A dictation's speech work never counts for more than its audio.
        double work = std::min(storableSeconds(*speechWorkSeconds), audio);
        double processing = storableSeconds(processingSeconds);
        add(month.measuredDictatedCharacters, characters);
        add(month.measuredDictationAudioSeconds, audio);
        add(month.measuredSpeechWorkSeconds, work);
        add(month.measuredProcessingSeconds, processing);
        add(month.measuredCappedDictatedCharacters, characters);
        add(month.measuredCappedDictationAudioSeconds, audio);
        add(month.measuredCappedSpeechWorkSeconds, work);
        add(month.measuredCappedProcessingSeconds, processing);
        noteBenefitDay(month, day);
        voiceSeconds = processing + work;
    }
    addPendingVoiceBenefit(month, characters, voiceSeconds, day);
    month.longestDictationCharacters = std::max(month.longestDictationCharacters, characters);
    if (std::find(month.activeDays.begin(), month.activeDays.end(), day) == month.activeDays.end()) {
        month.activeDays.push_back(day);
        std::sort(month.activeDays.begin(), month.activeDays.end());
    }
}

void MonthlyStatsStore::noteBenefitDay(MonthlyStatsMonth& month, std::int64_t day) {
    if (day <= 0) {
        return;
    }
    const auto& days = month.activeDays;
    std::int64_t first =
        month.benefitFirstObservedDay.value_or(days.empty() ? day : *std::ranges::min_element(days));
    std::int64_t last =
        month.benefitLastObservedDay.value_or(days.empty() ? day : *std::ranges::max_element(days));
    month.benefitFirstObservedDay = std::min(day, first);
    month.benefitLastObservedDay = std::max(last, day);
}

// Creates the ledger from the month's totals as they stand before the event. Dictation the month
// cannot price yet waits as pending on the anchor day, or on the event's day when the month's days
// name none of a month.
bool MonthlyStatsStore::migrateLedgerIfNeeded(MonthlyStatsMonth& month, std::int64_t day) {
    if (month.savedBenefitLedger) {
        return false;
    }
    std::int64_t anchor = month.benefitLastObservedDay.value_or(
        month.activeDays.empty() ? day : *std::ranges::max_element(month.activeDays));
    std::int64_t speed = month.effectiveTypingSpeed().value_or(0);
    MonthlySavedBenefitLedger ledger;
    if (month.dictatedCharacters != 0 && speed >= 1) {
        ledger.migratedVoiceSeconds =
            Ledger::storable(typingSeconds(month.dictatedCharacters, speed) - month.voiceCostSeconds());
    }
    ledger.migratedCorrectionSeconds = Ledger::storable(static_cast<double>(month.correctionCount()) *
                                                        MonthlyBenefitFormula::secondsPerTextCorrection);
    ledger.migratedLayoutSeconds = Ledger::storable(static_cast<double>(month.layoutCorrections) *
                                                    MonthlyBenefitFormula::secondsPerLayoutCorrection);
    if (month.dictatedCharacters > 0 && speed <= 0) {
        ledger.addPending(Ledger::isDay(anchor) ? anchor : day, month.dictatedCharacters,
                          month.voiceCostSeconds());
    }
    month.savedBenefitLedger = std::move(ledger);
    return true;
}

void MonthlyStatsStore::addPendingVoiceBenefit(MonthlyStatsMonth& month, std::int64_t characters,
                                               double voiceSeconds, std::int64_t day) {
    if (month.savedBenefitLedger) {
        month.savedBenefitLedger->addPending(day, characters, voiceSeconds);
    }
}

void MonthlyStatsStore::addCorrectionBenefit(MonthlyStatsMonth& month, std::int64_t corrections,
                                             std::int64_t day) {
    if (month.savedBenefitLedger) {
        Ledger::book(month.savedBenefitLedger->correctionSecondsByDay, day,
                     static_cast<double>(corrections) * MonthlyBenefitFormula::secondsPerTextCorrection);
    }
}

void MonthlyStatsStore::addLayoutBenefit(MonthlyStatsMonth& month, std::int64_t day) {
    if (month.savedBenefitLedger) {
        Ledger::book(month.savedBenefitLedger->layoutSecondsByDay, day,
                     MonthlyBenefitFormula::secondsPerLayoutCorrection);
    }
}

// Books every pending dictation at the month's typing speed as it stands now, once it has one.
bool MonthlyStatsStore::settlePendingVoiceBenefit(MonthlyStatsMonth& month) {
    if (!month.savedBenefitLedger || month.savedBenefitLedger->pendingVoiceByDay.empty()) {
        return false;
    }
    auto speed = month.effectiveTypingSpeed();
    if (!speed || *speed <= 0) {
        return false;
    }
    auto& ledger = *month.savedBenefitLedger;
    for (const auto& [day, pending] : ledger.pendingVoiceByDay) {
        Ledger::book(ledger.voiceSecondsByDay, day,
                     typingSeconds(pending.characters, *speed) - pending.voiceSeconds);
    }
    ledger.pendingVoiceByDay.clear();
    return true;
}

} // namespace marlet
