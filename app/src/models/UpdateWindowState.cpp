/*
 * Turns numeric codes from an update check into the few cases the update window tells apart. A
 * failure is sorted by its domain first and only then by its code, looked up in three tables.
 * Cancels stand in none of these tables, so `classify` answers `other` for them; a caller that
 * wants silence has to ask `isQuiet` as well.
 */
#include "models/UpdateWindowState.hpp"

#include "platform/update/UpdateError.hpp"

#include <algorithm>
#include <array>

namespace marlet {

namespace {

using platform::update::UpdateErrorCode;

constexpr std::array updateConnectionCodes{UpdateErrorCode::feedFetch, UpdateErrorCode::feedStatus,
                                           UpdateErrorCode::archiveFetch};
constexpr std::array updateSignatureCodes{UpdateErrorCode::feedSignature, UpdateErrorCode::archiveSignature,
                                          UpdateErrorCode::archiveDigest, UpdateErrorCode::archiveLength};
// A code missing from all three tables falls through to `other`, so a new error code needs an
// entry here to get a message of its own.
constexpr std::array updateInstallCodes{UpdateErrorCode::unpack,      UpdateErrorCode::bundleVersion,
                                        UpdateErrorCode::staging,     UpdateErrorCode::didNotComeUp,
                                        UpdateErrorCode::unsafeEntry, UpdateErrorCode::diskFull,
                                        UpdateErrorCode::relaunch};

// Compares as integers because the code arrives as a plain int that may match no enumerator.
template <std::size_t N> bool updateCodeIn(const std::array<UpdateErrorCode, N>& codes, int code) {
    return std::ranges::any_of(codes, [code](UpdateErrorCode c) { return static_cast<int>(c) == code; });
}

} // namespace

UpdateNoUpdateReason UpdateNoUpdateReason::fromCode(std::optional<int> code, const std::string& latest) {
    // A missing code counts as 0, which takes the default branch and reads as up to date.
    switch (code.value_or(0)) {
    case 2:
        return {Kind::newerThanLatest, {}};
    case 3:
        // `systemTooOld` has to carry a version, so without one the answer falls back to `latest`.
        return latest.empty() ? UpdateNoUpdateReason{Kind::latest, {}}
                              : UpdateNoUpdateReason{Kind::systemTooOld, latest};
    case 4:
    case 5:
        return {Kind::nothingForThisMac, {}};
    default:
        return {Kind::latest, {}};
    }
}

namespace UpdateFailures {

UpdateFailure classify(std::string_view domain, int code) {
    if (domain == "NSURLErrorDomain") {
        return UpdateFailure::connection;
    }
    // Codes are numbered per domain: the same number from another domain means something else and
    // must not reach the tables.
    if (domain != platform::update::errorDomain) {
        return UpdateFailure::other;
    }
    if (updateCodeIn(updateConnectionCodes, code)) {
        return UpdateFailure::connection;
    }
    if (updateCodeIn(updateSignatureCodes, code)) {
        return UpdateFailure::signature;
    }
    if (updateCodeIn(updateInstallCodes, code)) {
        return UpdateFailure::install;
    }
    return UpdateFailure::other;
}

bool isQuiet(std::string_view domain, int code) {
    return domain == platform::update::errorDomain &&
           (code == static_cast<int>(UpdateErrorCode::cancelledCheck) ||
            code == static_cast<int>(UpdateErrorCode::cancelledDownload));
}

} // namespace UpdateFailures
} // namespace marlet
