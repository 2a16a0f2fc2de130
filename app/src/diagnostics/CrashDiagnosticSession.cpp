/*
 * Turns the record of one launch into JSON and back, and trims it to its limits. Reading is all or
 * nothing: one malformed part rejects the session. Reading and writing leave the limits on events
 * alone; only `sanitized` applies them, by building a new session and leaving this one as it was.
 */
#include "diagnostics/CrashDiagnosticSession.hpp"

#include "diagnostics/CrashRecordJson.hpp"

namespace marlet {
namespace {

std::optional<CrashDiagnosticEntry> entryFromJson(const platform::Json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    auto event = CrashRecordJson::requiredString(json, "event");
    // A name missing from the event table gives nothing, the same as a missing key.
    auto parsed = event ? crashDiagnosticEventNames.parse(*event) : std::nullopt;
    auto seconds = CrashRecordJson::requiredInteger(json, "secondsSinceLaunch");
    if (!parsed || !seconds) {
        return std::nullopt;
    }
    return CrashDiagnosticEntry{*parsed, *seconds};
}

} // namespace

CrashDiagnosticSession CrashDiagnosticSession::sanitized() const {
    CrashDiagnosticSession session;
    session.environment = environment.sanitized();
    // Of 70 events `first` is 6, so 6 to 69 stay. The cut comes before the range check, so an
    // event dropped below is not replaced by an older one.
    std::size_t first = events.size() > maximumEvents ? events.size() - maximumEvents : 0;
    for (std::size_t i = first; i < events.size(); ++i) {
        if (events[i].secondsSinceLaunch >= 0 && events[i].secondsSinceLaunch <= maximumSecondsSinceLaunch) {
            session.events.push_back(events[i]);
        }
    }
    session.cleanShutdown = cleanShutdown;
    return session;
}

platform::Json CrashDiagnosticSession::toJson() const {
    platform::Json entries = platform::Json::array();
    for (const auto& entry : events) {
        entries.push_back({{"event", crashDiagnosticEventNames.rawValue(entry.event)},
                           {"secondsSinceLaunch", entry.secondsSinceLaunch}});
    }
    return {{"environment", environment.toJson()}, {"events", entries}, {"cleanShutdown", cleanShutdown}};
}

std::optional<CrashDiagnosticSession> CrashDiagnosticSession::fromJson(const platform::Json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto* environment = platform::jsonMember(json, "environment");
    const auto* entries = platform::jsonMember(json, "events");
    const auto* clean = platform::jsonMember(json, "cleanShutdown");
    // All three keys are required, so a record without "cleanShutdown" is not taken for an unclean
    // end.
    if (environment == nullptr || entries == nullptr || !entries->is_array() || clean == nullptr ||
        !clean->is_boolean()) {
        return std::nullopt;
    }
    CrashDiagnosticSession session;
    auto parsedEnvironment = CrashDiagnosticEnvironment::fromJson(*environment);
    if (!parsedEnvironment) {
        return std::nullopt;
    }
    session.environment = *parsedEnvironment;
    // One bad entry rejects the session, so a gap in the breadcrumbs can't pass unnoticed.
    for (const auto& item : *entries) {
        auto entry = entryFromJson(item);
        if (!entry) {
            return std::nullopt;
        }
        session.events.push_back(*entry);
    }
    session.cleanShutdown = clean->get<bool>();
    return session;
}

} // namespace marlet
