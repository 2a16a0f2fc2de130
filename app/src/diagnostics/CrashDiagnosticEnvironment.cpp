/*
 * Collects the build, system, processor and memory of a launch, and turns them into JSON and back.
 * `current` gathers the raw values and hands them to `make`, which drops a value that breaks its
 * rule and keeps the rest. `fromJson` checks only types and the architecture's name; `sanitized`
 * runs `make` again and so applies the rules to a record read back.
 */
#include "diagnostics/CrashDiagnosticEnvironment.hpp"

#include "diagnostics/CrashRecordJson.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Regex.hpp"

#include <cctype>
#include <unistd.h>

namespace marlet {
namespace {

// Above what the two patterns of the struct can match: 19 characters for a version (four groups of
// four digits and three dots) and 40 for a commit.
constexpr std::size_t longestValue = 64;

// Major, minor and patch, always all three (14.5.0 for a release without a patch number).
std::string systemVersion() {
    const auto& version = platform::Desktop::current().operatingSystemVersion();
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch);
}

// Chosen when the code is compiled, so it names the build's architecture: an x86_64 build running
// translated on an arm64 Mac still gives x86_64.
CrashDiagnosticEnvironment::Architecture buildArchitecture() {
#if defined(__aarch64__)
    return CrashDiagnosticEnvironment::Architecture::arm64;
#elif defined(__x86_64__)
    return CrashDiagnosticEnvironment::Architecture::x86_64;
#else
    return CrashDiagnosticEnvironment::Architecture::unknown;
#endif
}

std::optional<std::int64_t> installedMemoryGiB() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // `sysconf` returns -1 when it can't tell, which must not reach the multiplication.
    if (pages <= 0 || pageSize <= 0) {
        return std::nullopt;
    }
    // Widened to 64 bits first, then divided by 2^30 and rounded down: 1048576 pages of 16384
    // bytes give 16. Less than 1 GiB gives 0, which `make` drops.
    return (static_cast<std::int64_t>(pages) * pageSize) >> 30;
}

} // namespace

std::optional<std::string> validatedDiagnosticValue(const std::optional<std::string>& text,
                                                    std::string_view pattern) {
    if (!text || text->size() > longestValue) {
        return std::nullopt;
    }
    // The group makes both anchors hold for the whole pattern; without it "a|b" would accept any
    // text that starts with "a" or ends with "b". Unlike "$", "\z" does not let a final line break
    // through.
    auto whole = platform::Regex::compile("\\A(?:" + std::string(pattern) + ")\\z");
    // A pattern that does not compile counts as no match.
    if (!whole || !whole->hasMatch(*text)) {
        return std::nullopt;
    }
    return text;
}

CrashDiagnosticEnvironment CrashDiagnosticEnvironment::make(const std::optional<std::string>& appVersion,
                                                            const std::optional<std::string>& buildCommit,
                                                            const std::optional<std::string>& osVersion,
                                                            Architecture architecture,
                                                            std::optional<std::int64_t> memoryGiB) {
    CrashDiagnosticEnvironment environment;
    environment.appVersion = validatedDiagnosticValue(appVersion, versionPattern);
    environment.buildCommit = validatedDiagnosticValue(buildCommit, commitPattern);
    // Lowered only after the check, which accepts both cases: "ABCDEF1" is kept as "abcdef1", so
    // the same commit compares equal however it was written.
    if (environment.buildCommit) {
        for (char& c : *environment.buildCommit) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    environment.osVersion = validatedDiagnosticValue(osVersion, versionPattern);
    environment.architecture = architecture;
    // A size out of range is left out, not moved to the nearest limit: 0 and 2048 both end up
    // absent.
    if (memoryGiB && *memoryGiB >= 1 && *memoryGiB <= largestMemoryGiB) {
        environment.memoryGiB = memoryGiB;
    }
    return environment;
}

CrashDiagnosticEnvironment CrashDiagnosticEnvironment::current() {
    const auto& bundle = platform::Bundle::main();
    auto info = [&bundle](std::string_view key) -> std::optional<std::string> {
        const auto* value = bundle.infoValue(key);
        // A missing key and a value that is not a string both give nothing, which `make` passes on
        // as an absent field.
        return value != nullptr && value->is_string() ? std::optional(value->get<std::string>())
                                                      : std::nullopt;
    };
    return make(info("CFBundleShortVersionString"), info("MarletBuildCommit"), systemVersion(),
                buildArchitecture(), installedMemoryGiB());
}

// Running it twice changes nothing more: values that passed once pass again, and the commit is in
// lower case already.
CrashDiagnosticEnvironment CrashDiagnosticEnvironment::sanitized() const {
    return make(appVersion, buildCommit, osVersion, architecture, memoryGiB);
}

platform::Json CrashDiagnosticEnvironment::toJson() const {
    platform::Json json = platform::Json::object();
    // Written even when it is "unknown", because `fromJson` requires it; an absent optional field
    // leaves its key out instead of writing null.
    json["architecture"] = architectureNames.rawValue(architecture);
    if (appVersion) {
        json["appVersion"] = *appVersion;
    }
    if (buildCommit) {
        json["buildCommit"] = *buildCommit;
    }
    if (osVersion) {
        json["osVersion"] = *osVersion;
    }
    if (memoryGiB) {
        json["memoryGiB"] = *memoryGiB;
    }
    return json;
}

std::optional<CrashDiagnosticEnvironment> CrashDiagnosticEnvironment::fromJson(const platform::Json& json) {
    using namespace CrashRecordJson;
    if (!json.is_object()) {
        return std::nullopt;
    }
    auto architecture = requiredString(json, "architecture");
    auto parsed = architecture ? architectureNames.parse(*architecture) : std::nullopt;
    auto app = optionalString(json, "appVersion");
    auto commit = optionalString(json, "buildCommit");
    auto os = optionalString(json, "osVersion");
    auto memory = optionalInteger(json, "memoryGiB");
    // An optional field can be without a value and still be `ok`, so only a malformed one rejects
    // the record.
    if (!parsed || !app.ok || !commit.ok || !os.ok || !memory.ok) {
        return std::nullopt;
    }
    CrashDiagnosticEnvironment environment;
    environment.appVersion = app.value;
    environment.buildCommit = commit.value;
    environment.osVersion = os.value;
    environment.architecture = *parsed;
    environment.memoryGiB = memory.value;
    return environment;
}

} // namespace marlet
