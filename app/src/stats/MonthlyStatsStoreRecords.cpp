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
    // T is deduced from both arguments, so a caller adding one must pass std::int64_t{1}; a plain
    // 1 would deduce int and not compile. The reference returned is to the value now held in the
    // field.
    return field.emplace(field.value_or(T{}) + amount);
}

// Seconds as they may be stored: a negative amount, or one that is not a finite number, counts as 0.
// (JSON holds no infinities, so such a value would make the month unreadable on the next launch.)
double storableSeconds(double seconds) {
    // The finite check is there for infinity, which would pass the comparison with 0; a NaN fails
    // both tests. So 2.5 stays 2.5, while -1, NaN and infinity become 0.
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

// The time the characters would have taken to type, with speed in characters per minute: 300
// characters at 200 give 90 seconds. The speed must not be 0; both callers check it before they
// call.
double typingSeconds(std::int64_t characters, std::int64_t speed) {
    return static_cast<double>(characters) / static_cast<double>(speed) * 60.0;
}

// Callers ask after they have added the sample, so a count that reaches 25, 50 or 75 asks for a
// write. The remainder for a count of 0 is 0 too, so asking before adding would request a write on
// an untouched month.
bool atWriteInterval(std::int64_t count) {
    return count % MonthlyStatsStore::typingWriteInterval == 0;
}

} // namespace

// The common end of the record operations: they check and pack their arguments, and this fills in
// when the event happened. Whatever month or day the record came with is overwritten. The lock is
// not recursive, so a caller must not already hold it.
bool MonthlyStatsStore::recordInto(platform::Date date, Recorded recorded) {
    // Month and day come from one reading of the date in the store's calendar, so they cannot
    // disagree near midnight or at a month's end. The record keeps these and not the date, so
    // laying it over another base later needs no calendar.
    const auto parts = calendar_.components(date);
    recorded.month = monthKeyOf(parts.year, parts.month);
    recorded.day = parts.day;
    // One hold of the lock covers both keeping the record and scheduling its write, since both
    // calls require it and no other thread may come between them.
    std::lock_guard lock(lock_);
    bool writes = keepLocked(std::move(recorded));
    if (writes) {
        scheduleFlush();
    }
    return writes;
}

// Reads only the record and the payload, with no lock, clock or member of its own, which is what
// lets the same record be applied again to another base. The order of records matters: a reset
// drops whatever was applied before it.
bool MonthlyStatsStore::apply(Payload& payload, const Recorded& recorded) {
    using Kind = Recorded::Kind;
    // A reset is handled before the general frame because it replaces the whole payload; a
    // reference to a month taken earlier would dangle.
    if (recorded.kind == Kind::reset) {
        payload = Payload{};
        payload.firstTrackedMonth = recorded.month;
        return true;
    }
    // Only the first record sets this. A later record for an earlier month does not move it back.
    if (!payload.firstTrackedMonth) {
        payload.firstTrackedMonth = recorded.month;
    }
    // Returning here keeps a bare tracking start from creating an empty month entry. It asks for a
    // write even when a first month was already set.
    if (recorded.kind == Kind::firstMonth) {
        return true;
    }
    MonthlyStatsMonth& month = payload.months[recorded.month];
    // Must come before the record is applied. With 4 corrections in a month without a ledger and
    // an event of 2 more, the 4 go into the migrated total and the 2 under the event's day. Run
    // afterwards, the event's booking would find no ledger and be skipped, and its seconds would
    // lose their day.
    bool ledgerStep = migrateLedgerIfNeeded(month, recorded.day);
    bool asked = applyToMonth(month, recorded);
    // Runs after the record, so a dictation just made pending is booked at once when the month has
    // a typing speed, and a typing sample that first yields a speed books the dictations that
    // waited for it. The call stands left of the || so that an earlier ledger step cannot
    // short-circuit it away.
    ledgerStep = settlePendingVoiceBenefit(month) || ledgerStep;
    return ledgerStep || asked;
}

// Applies one record to the month's totals and returns whether its kind asks for a write. The
// three typing kinds ask only at the write interval, since they come so often; the others ask each
// time. What counts and seconds mean depends on the kind and must match the order in which the
// record operation filled them.
bool MonthlyStatsStore::applyToMonth(MonthlyStatsMonth& month, const Recorded& r) {
    using Kind = Recorded::Kind;
    const std::int64_t day = r.day;
    switch (r.kind) {
    case Kind::typingGap:
        // The key is the gap in milliseconds, already rounded to a step of 25 by recordTypingGap.
        ++month.typingGapHistogram[r.counts[0]];
        return atWriteInterval(month.typingGapSampleCount());
    case Kind::typingActivity: {
        const auto [typed, events, corrections] = r.counts;
        add(month.measuredTypingCharacters, typed);
        add(month.measuredEditingEvents, events);
        add(month.measuredCorrectionActions, corrections);
        add(month.measuredEditingSeconds, r.seconds[0]);
        add(month.measuredTestTypingCharacters, typed);
        add(month.measuredTestEditingEvents, events);
        add(month.measuredTestCorrectionActions, corrections);
        add(month.measuredTestEditingSeconds, r.seconds[0]);
        if (r.flag) {
            add(month.measuredEditingBursts, std::int64_t{1});
            add(month.measuredTestEditingBursts, std::int64_t{1});
        }
        // The add above has made this counter present, and the total it holds includes this
        // record's events.
        return atWriteInterval(*month.measuredEditingEvents);
    }
    case Kind::benefitSample: {
        // The probe is made once, from the totals before this sample, so this must stay ahead of
        // the adds below. With 40 characters measured so far and a first sample of 5, it starts
        // from 40 while the month goes on to 45.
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
        // The probe receives the pause as recorded, while the month's editing time grows only by
        // the seconds the formula counts for it.
        auto gap = MonthlyBenefitFormula::classifyGap(r.optionalSeconds);
        month.benefitPauseProbe->count(r.optionalSeconds);
        // Characters and corrections are clamped here because recordBenefitSample keeps them as
        // passed. The events need no clamp, as that method refuses fewer than 1.
        add(month.measuredBenefitTypingCharacters, std::max<std::int64_t>(r.counts[0], 0));
        add(month.measuredBenefitEditingEvents, r.counts[1]);
        add(month.measuredBenefitCorrectionActions, std::max<std::int64_t>(r.counts[2], 0));
        add(month.measuredBenefitEditingSeconds, gap.countedSeconds);
        if (gap.untimedStart) {
            add(month.measuredBenefitUntimedStarts, std::int64_t{1});
        }
        noteBenefitDay(month, day);
        return atWriteInterval(*month.measuredBenefitEditingEvents);
    }
    case Kind::dictation:
        applyDictation(month, r.counts[0], r.counts[1], r.optionalSeconds, day, r.seconds[0], r.seconds[1]);
        return true;
    case Kind::textCorrection:
        add(month.measuredPunctuationCorrections, r.counts[0]);
        add(month.measuredCaseCorrections, r.counts[1]);
        add(month.measuredTypoCorrections, r.counts[2]);
        // The three sorts of fix are worth the same, so the ledger gets their sum as one amount.
        addCorrectionBenefit(month, r.counts[0] + r.counts[1] + r.counts[2], day);
        return true;
    case Kind::layoutAdded:
        ++month.layoutCorrections;
        addLayoutBenefit(month, day);
        return true;
    // A removal in a month whose count is already 0 leaves it at 0, and still asks for a write.
    case Kind::layoutRemoved:
        // The ledger keeps the seconds it already counted for the fix.
        month.layoutCorrections = std::max<std::int64_t>(month.layoutCorrections - 1, 0);
        return true;
    case Kind::quickAction:
        ++month.quickActions;
        return true;
    case Kind::quickReply:
        ++month.quickReplies;
        return true;
    case Kind::meetingSeconds:
        // The amount is added as it is, because addMeetingSeconds lets through only finite values
        // above 0.
        month.meetingSeconds += r.seconds[0];
        return true;
    // apply has dealt with these two before it gets here. They are named instead of covered by a
    // default, so a compiler can warn when a new kind has no case.
    case Kind::firstMonth:
    case Kind::reset:
        break;
    }
    return false;
}

bool MonthlyStatsStore::recordTypingGap(platform::Date date, double seconds) {
    // Both bounds are included. The test is written as a negated range so that NaN, which fails
    // every comparison, is refused as well.
    if (!(seconds >= 0.04 && seconds <= 1.5)) {
        return false;
    }
    Recorded recorded{.kind = Recorded::Kind::typingGap};
    // Rounds to the nearest 25 ms, which keeps the histogram to few keys and lets equal neighbours
    // count as repeats. A gap of 0.11 s is 110 ms, or 4.4 steps, and goes to 100; the shortest
    // accepted gap, 0.04 s, is 1.6 steps and goes to 50.
    recorded.counts[0] = std::max<std::int64_t>(std::llround(seconds * 1000.0 / 25.0) * 25, 25);
    return recordInto(date, std::move(recorded));
}

bool MonthlyStatsStore::recordTypingActivity(std::int64_t typedCharacters, std::int64_t editingEvents,
                                             std::int64_t correctionActions, bool startsBurst,
                                             platform::Date date, double editingSeconds) {
    if (editingEvents < 1) {
        return false;
    }
    Recorded recorded{.kind = Recorded::Kind::typingActivity, .flag = startsBurst};
    // Clamped before the record is kept, so every later application of it adds the same
    // non-negative amounts.
    recorded.counts = {std::max<std::int64_t>(typedCharacters, 0), editingEvents,
                       std::max<std::int64_t>(correctionActions, 0)};
    recorded.seconds[0] = storableSeconds(editingSeconds);
    return recordInto(date, std::move(recorded));
}

bool MonthlyStatsStore::recordBenefitSample(std::int64_t typedCharacters, std::int64_t editingEvents,
                                            std::int64_t correctionActions,
                                            std::optional<double> pauseSeconds, platform::Date date) {
    if (editingEvents < 1) {
        return false;
    }
    Recorded recorded{.kind = Recorded::Kind::benefitSample};
    recorded.counts = {typedCharacters, editingEvents, correctionActions};
    recorded.optionalSeconds = pauseSeconds;
    return recordInto(date, std::move(recorded));
}

void MonthlyStatsStore::recordDictation(std::int64_t characters, std::int64_t words,
                                        std::optional<double> speechWorkSeconds, platform::Date date,
                                        double audioSeconds, double processingSeconds) {
    // A dictation without characters leaves no trace: neither its audio time nor its day is
    // counted.
    if (characters < 1) {
        return;
    }
    Recorded recorded{.kind = Recorded::Kind::dictation};
    // The unused third places of counts and seconds stay 0, so they never make two equal
    // dictations differ in sameAs. The seconds go in as passed and are made storable in
    // applyDictation.
    recorded.counts = {characters, words, 0};
    recorded.seconds = {audioSeconds, processingSeconds, 0};
    recorded.optionalSeconds = speechWorkSeconds;
    recordInto(date, std::move(recorded));
}

void MonthlyStatsStore::recordTextCorrection(std::int64_t punctuation, std::int64_t letterCase,
                                             std::int64_t typos, platform::Date date) {
    Recorded recorded{.kind = Recorded::Kind::textCorrection};
    recorded.counts = {std::max<std::int64_t>(punctuation, 0), std::max<std::int64_t>(letterCase, 0),
                       std::max<std::int64_t>(typos, 0)};
    // The sum is taken after clamping, so a negative count cannot cancel a real one: 3, -5 and 0
    // become 3, 0 and 0 and are recorded.
    if (recorded.counts[0] + recorded.counts[1] + recorded.counts[2] < 1) {
        return;
    }
    recordInto(date, std::move(recorded));
}

void MonthlyStatsStore::addLayoutCorrection(platform::Date date) {
    recordInto(date, Recorded{.kind = Recorded::Kind::layoutAdded});
}

void MonthlyStatsStore::removeLayoutCorrection(platform::Date date) {
    recordInto(date, Recorded{.kind = Recorded::Kind::layoutRemoved});
}

void MonthlyStatsStore::addQuickAction(platform::Date date) {
    recordInto(date, Recorded{.kind = Recorded::Kind::quickAction});
}

void MonthlyStatsStore::addQuickReply(platform::Date date) {
    recordInto(date, Recorded{.kind = Recorded::Kind::quickReply});
}

void MonthlyStatsStore::addMeetingSeconds(platform::Date date, double seconds) {
    // Any value that passes this test is one storableSeconds returns unchanged, so the raw amount
    // can be stored below.
    if (storableSeconds(seconds) == 0) {
        return;
    }
    Recorded recorded{.kind = Recorded::Kind::meetingSeconds};
    recorded.seconds[0] = seconds;
    recordInto(date, std::move(recorded));
}

// Updates the plain totals for every dictation and the measured ones only when speech work is
// known, so each measured sum covers the same set of dictations. The ledger is not priced here:
// the dictation is left pending for apply to settle.
void MonthlyStatsStore::applyDictation(MonthlyStatsMonth& month, std::int64_t characters, std::int64_t words,
                                       std::optional<double> speechWorkSeconds, std::int64_t day,
                                       double audioSeconds, double processingSeconds) {
    double audio = storableSeconds(audioSeconds);
    ++month.dictations;
    month.dictatedCharacters += characters;
    month.dictatedWords += std::max<std::int64_t>(words, 0);
    month.dictationSeconds += audio;
    // What the dictation cost the speaker. Without speech work that is the whole audio; with it,
    // processing plus work. For 30 s of audio, 12 s of work and 3 s of processing the cost is 15
    // s, and 30 s when the work is unknown.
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
    // Each day is listed once and the list stays sorted, however many dictations fall on it and in
    // whatever order their days arrive.
    if (std::find(month.activeDays.begin(), month.activeDays.end(), day) == month.activeDays.end()) {
        month.activeDays.push_back(day);
        std::sort(month.activeDays.begin(), month.activeDays.end());
    }
}

void MonthlyStatsStore::noteBenefitDay(MonthlyStatsMonth& month, std::int64_t day) {
    // The calendar gives days from 1, but a record read back by fromJson can carry any integer.
    if (day <= 0) {
        return;
    }
    const auto& days = month.activeDays;
    // Where no observed day is stored yet, the range starts from the days already active. With
    // active days 4 and 9 and an event on day 12, the range becomes 4 to 12; a later event on day
    // 2 widens it to 2 to 12, and it never shrinks.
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
    // An existing ledger is left alone: migrating again would price totals whose events are
    // already booked by day.
    if (month.savedBenefitLedger) {
        return false;
    }
    // The anchor is the last observed day, else the latest active day, else the day of the event.
    std::int64_t anchor = month.benefitLastObservedDay.value_or(
        month.activeDays.empty() ? day : *std::ranges::max_element(month.activeDays));
    // A missing speed becomes 0, so the two tests below split cleanly: at 1 or more the dictated
    // text is priced now, at 0 or less it goes to pending, and never both.
    std::int64_t speed = month.effectiveTypingSpeed().value_or(0);
    MonthlySavedBenefitLedger ledger;
    // The saving is the typing time avoided less the time speaking took. For 600 characters at a
    // speed of 200 and a voice cost of 60 s, that is 180 - 60 = 120 s.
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
    // Within apply the ledger already exists by now; without one the three booking helpers do
    // nothing.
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
    // Returning false when nothing waits matters to apply, which takes true as a reason to write
    // the file.
    if (!month.savedBenefitLedger || month.savedBenefitLedger->pendingVoiceByDay.empty()) {
        return false;
    }
    auto speed = month.effectiveTypingSpeed();
    if (!speed || *speed <= 0) {
        return false;
    }
    auto& ledger = *month.savedBenefitLedger;
    for (const auto& [day, pending] : ledger.pendingVoiceByDay) {
        // The difference is negative when speaking took longer than typing would have: 100
        // characters at 200 are 30 s, and against 45 s of voice that gives -15.
        Ledger::book(ledger.voiceSecondsByDay, day,
                     typingSeconds(pending.characters, *speed) - pending.voiceSeconds);
    }
    // Emptied only after the loop that walks it, and needed so that the next record does not book
    // the same dictations again. What is booked keeps the speed of this moment, even if the
    // month's speed changes later.
    ledger.pendingVoiceByDay.clear();
    return true;
}

// These names are the stored form of a kind. Changing one makes records already held under the old
// name fail to parse, and heldRecordsOf then skips them. A new kind needs an entry here and a
// larger array size.
const platform::RawValues<MonthlyStatsStore::Recorded::Kind, 12>& MonthlyStatsStore::Recorded::kindNames() {
    static constexpr platform::RawValues<Kind, 12> names{{{
        {Kind::typingGap, "typingGap"},
        {Kind::typingActivity, "typingActivity"},
        {Kind::benefitSample, "benefitSample"},
        {Kind::dictation, "dictation"},
        {Kind::textCorrection, "textCorrection"},
        {Kind::layoutAdded, "layoutAdded"},
        {Kind::layoutRemoved, "layoutRemoved"},
        {Kind::quickAction, "quickAction"},
        {Kind::quickReply, "quickReply"},
        {Kind::meetingSeconds, "meetingSeconds"},
        {Kind::firstMonth, "firstMonth"},
        {Kind::reset, "reset"},
    }}};
    return names;
}

// Compares what was recorded and when, and leaves out times, serial and held, which describe how
// the record is kept. Two quick actions on one day are the same and can be one record with times
// 2. Seconds must match exactly.
bool MonthlyStatsStore::Recorded::sameAs(const Recorded& other) const {
    return kind == other.kind && flag == other.flag && day == other.day && counts == other.counts &&
           seconds == other.seconds && optionalSeconds == other.optionalSeconds && month == other.month;
}

// Writes the record's content and repeat count only. The copy name and serial that heldRecordsOf
// reads from the same object are not part of it.
platform::Json MonthlyStatsStore::Recorded::json() const {
    using platform::Json;
    return Json{{"kind", kindNames().rawValue(kind)},
                {"flag", flag},
                {"month", month},
                {"day", day},
                {"counts", Json::array({counts[0], counts[1], counts[2]})},
                {"seconds", Json::array({seconds[0], seconds[1], seconds[2]})},
                {"optionalSeconds", optionalSeconds ? Json(*optionalSeconds) : Json(nullptr)},
                {"times", times}};
}

// The reverse of json(). A record is taken whole or not at all; only a missing flag is made good,
// as false. Serial and held keep their defaults, and the caller sets the serial.
std::optional<MonthlyStatsStore::Recorded> MonthlyStatsStore::Recorded::fromJson(const platform::Json& json) {
    auto name = platform::jsonString(json, "kind");
    auto kind = name ? kindNames().parse(*name) : std::nullopt;
    auto month = platform::jsonString(json, "month");
    auto day = platform::jsonInt(json, "day");
    auto times = platform::jsonInt(json, "times");
    const platform::Json* counts = platform::jsonArray(json, "counts");
    const platform::Json* seconds = platform::jsonArray(json, "seconds");
    // A repeat count below 1 would stand for a record that never happened, and applyToMonth
    // indexes counts and seconds by fixed places, so exactly three of each are required.
    if (!kind || !month || !day || !times || *times < 1 || !counts || !seconds || counts->size() != 3 ||
        seconds->size() != 3) {
        return std::nullopt;
    }
    Recorded recorded{.kind = *kind,
                      .flag = platform::jsonBool(json, "flag").value_or(false),
                      .month = *month,
                      .day = *day,
                      .times = *times};
    for (std::size_t i = 0; i < 3; ++i) {
        // Counts must be JSON integers, so 3.0 is refused there, while seconds may be either form.
        // One bad element rejects the whole record.
        if (!(*counts)[i].is_number_integer() || !(*seconds)[i].is_number()) {
            return std::nullopt;
        }
        recorded.counts[i] = (*counts)[i].get<std::int64_t>();
        recorded.seconds[i] = (*seconds)[i].get<double>();
    }
    recorded.optionalSeconds = platform::jsonDouble(json, "optionalSeconds");
    return recorded;
}

std::optional<std::vector<MonthlyStatsStore::HeldRecord>>
MonthlyStatsStore::heldRecordsOf(std::string_view text) {
    auto list = platform::parseJson(text);
    // Text that is not a JSON array gives no value, which differs from an array without usable
    // entries: that gives an empty list.
    if (!list || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<HeldRecord> held;
    for (const auto& entry : *list) {
        auto recorded = Recorded::fromJson(entry);
        if (!recorded) {
            // One unreadable entry is passed over so that it does not cost the others.
            continue;
        }
        auto copy = platform::jsonString(entry, "copy");
        auto serial = platform::jsonInt(entry, "serial");
        // Identity needs both parts: a name with serial 0, or a serial with an empty name, counts
        // as having none.
        if (copy && !copy->empty() && serial && *serial > 0) {
            recorded->serial = *serial;
            held.push_back({std::move(*copy), std::move(*recorded)});
        } else {
            held.push_back({{}, std::move(*recorded)}); // an older build's: taken as it stands
        }
    }
    return held;
}

} // namespace marlet
