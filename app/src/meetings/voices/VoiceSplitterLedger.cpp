/*
 * Keeps three small records in the defaults store: refusals of an archive version with a growing
 * wait, runs of a build stopped at their deadline, and the one repair claimed for a version. A
 * record left by another version or build counts as nothing. The first two are read in one place
 * each, entry and kills, and the writers build on those reads, so a count carries on only from a
 * record that passed the checks. Nothing is cached in the structs, so a call sees the store as it
 * then is.
 */
#include "meetings/voices/VoiceSplitterLedger.hpp"

#include "platform/foundation/Bundle.hpp"

#include <algorithm>

namespace marlet {

using platform::Date;
using platform::Defaults;

std::optional<VoiceSplitterLedger::Entry> VoiceSplitterLedger::entry(std::string_view version,
                                                                     Date now) const {
    auto stored = defaults.dictionary(key);
    if (!stored) {
        return std::nullopt;
    }
    auto field = [&](std::string_view name) -> const Defaults::Value* {
        auto found = stored->find(name);
        return found == stored->end() ? nullptr : &found->second;
    };
    const auto* storedVersion = field("version");
    const auto* count = field("count");
    const auto* notBefore = field("notBefore");
    if (!storedVersion || !storedVersion->asString() || !count ||
        count->type() != Defaults::Value::Type::integer || !count->asInt() || !notBefore ||
        !notBefore->asDouble()) {
        return std::nullopt;
    }
    // A new pinned version starts with no wait and a count of zero, so refusals of the old one do
    // not hold it back.
    if (*storedVersion->asString() != version) {
        (void)defaults.remove(key);
        return std::nullopt;
    }
    // The cap matters when the stored time lies far ahead, as after the clock was set back: a time
    // 30 days off reads as now + 604800, seven days.
    auto until = std::min(now + backoff.back(), Date::fromUnix(*notBefore->asDouble()));
    return Entry{std::string(version), *count->asInt(), until};
}

std::optional<Date> VoiceSplitterLedger::notBefore(std::string_view version, Date now) const {
    auto current = entry(version, now);
    // The wait is over at the very moment it names. The record stays, so the next refusal counts
    // on from it.
    if (!current || current->notBefore <= now) {
        return std::nullopt;
    }
    return current->notBefore;
}

VoiceSplitterLedger::Entry VoiceSplitterLedger::recordRefusal(std::string_view version, Date now) const {
    auto current = entry(version, now);
    std::int64_t count = (current ? current->count : 0) + 1;
    // Count 1 takes entry 0, an hour. Count 5 is held to 4 and takes entry 3, a week, while the
    // stored count itself goes on growing.
    auto wait = backoff[static_cast<std::size_t>(std::min<std::int64_t>(count, backoff.size())) - 1];
    Entry next{std::string(version), count, now + wait};
    (void)defaults.set(key, Defaults::Dictionary{{"version", next.version},
                                                 {"count", next.count},
                                                 {"notBefore", next.notBefore.unix()}});
    return next;
}

void VoiceSplitterLedger::clear() const {
    (void)defaults.remove(key);
}

VoiceSplitterBreaker VoiceSplitterBreaker::current() {
    const auto* version = platform::Bundle::main().infoValue("CFBundleVersion");
    std::string build = version && version->is_string() ? version->get<std::string>() : std::string();
    return VoiceSplitterBreaker{Defaults::standard(), std::move(build)};
}

std::int64_t VoiceSplitterBreaker::kills() const {
    auto stored = defaults.dictionary(key);
    if (!stored) {
        return 0;
    }
    auto storedBuild = stored->find("build");
    auto count = stored->find("count");
    // A record of another build is left in place here and reads as zero; the next recordKill
    // overwrites it with count 1.
    if (storedBuild == stored->end() || !storedBuild->second.asString() ||
        *storedBuild->second.asString() != build || count == stored->end() ||
        count->second.type() != Defaults::Value::Type::integer) {
        return 0;
    }
    return count->second.asInt().value_or(0);
}

bool VoiceSplitterBreaker::recordKill() const {
    auto count = kills() + 1;
    (void)defaults.set(key, Defaults::Dictionary{{"build", build}, {"count", count}});
    // Equality rather than "at least": counts 1, 2 and 3 give false, true and false, so a caller
    // can announce the pause once.
    return count == limit;
}

void VoiceSplitterBreaker::reset() const {
    if (defaults.object(key)) {
        (void)defaults.remove(key);
    }
}

namespace VoiceSplitter {

bool claimRepair(std::string_view version, Defaults& defaults) {
    // One version is remembered at a time, so claiming a new one replaces the old claim.
    if (defaults.string(repairKey) == version) {
        return false;
    }
    (void)defaults.set(repairKey, version);
    return true;
}

void clearRepair(Defaults& defaults) {
    if (defaults.object(repairKey)) {
        (void)defaults.remove(repairKey);
    }
}

} // namespace VoiceSplitter
} // namespace marlet
