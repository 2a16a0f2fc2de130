/*
 * Turns a crash record's environment into the details sent with feedback, and those into preview
 * lines. The running build's values take the same sanitized route as a given environment's.
 */
#include "feedback/FeedbackDiagnostics.hpp"

namespace marlet {

FeedbackDiagnostics FeedbackDiagnostics::current() {
    return fromEnvironment(CrashDiagnosticEnvironment::current());
}

FeedbackDiagnostics FeedbackDiagnostics::fromEnvironment(const CrashDiagnosticEnvironment& environment) {
    const CrashDiagnosticEnvironment checked = environment.sanitized();
    // Filled by position, so the order must follow the member declarations; swapping two of the
    // strings would still compile.
    return {checked.appVersion, checked.buildCommit, checked.osVersion, checked.architecture,
            checked.memoryGiB};
}

std::vector<std::string> FeedbackDiagnostics::summaryLines() const {
    std::vector<std::string> lines;
    if (appVersion) {
        lines.push_back("Marlet " + *appVersion);
    }
    if (osVersion) {
        lines.push_back("macOS " + *osVersion);
    }
    lines.emplace_back(architectureNames.rawValue(architecture));
    if (memoryGiB) {
        lines.push_back(std::to_string(*memoryGiB) + " GiB");
    }
    if (buildCommit) {
        lines.push_back("commit " + *buildCommit);
    }
    return lines;
}

} // namespace marlet
