/*
 * Logs the outcome of a settings write when it brought an error, and stays silent on success.
 */
#include "common/SettingsWriteLog.hpp"

#include "common/Log.hpp"

#include <string>

namespace marlet::SettingsWriteLog {

namespace {

std::string line(std::string_view area, std::string_view what, const platform::DefaultsError& error) {
    const std::string start = std::string(area) + ": ";
    // A held write is worded as a delay, without the warning sign or the error's message, because
    // the value is kept to be saved later.
    if (error.kind == platform::DefaultsError::Kind::held) {
        return start + std::string(what) +
               " held beside the settings another program is writing, saved once that file settles";
    }
    return start + "⚠ " + std::string(what) + " not saved - " + error.message();
}

} // namespace

void write(std::string_view area, std::string_view what,
           const std::expected<void, platform::DefaultsError>& written) {
    if (!written) {
        Log::write(line(area, what, written.error()));
    }
}

} // namespace marlet::SettingsWriteLog
