#pragma once

#include <string>
#include <string_view>

namespace marlet::platform::update {

// The errors of the update framework, in their own domain. The codes are what the app's update
// window sorts into connection, signature and install failures; a cancel by the person uses the two
// quiet codes.
inline constexpr std::string_view errorDomain = "MarletUpdateErrorDomain";

enum class UpdateErrorCode : int {
    feedSignature = 2,        // the feed's signature is missing or does not verify
    notConfigured = 10,       // the bundle names no feed address or public key
    badPublicKey = 11,        // the bundle's public key is not an Ed25519 key
    feedFetch = 1000,         // the feed could not be fetched
    feedMalformed = 1001,     // the feed is not a feed
    feedStatus = 1002,        // the feed's server answered other than 200
    archiveFetch = 2001,      // the archive could not be fetched
    unpack = 3000,            // the archive could not be unpacked
    archiveSignature = 3001,  // the archive's signature does not verify
    archiveDigest = 3002,     // the archive's SHA-256 is not the feed's
    bundleVersion = 4002,     // the bundle in the archive is not the offered version
    staging = 4003,           // the staging folder could not be made or filled
    didNotComeUp = 4005,      // the new version's copy did not come up; the installed one stays
    unsafeEntry = 4006,       // an absolute path, "..", a link out or a device file
    cancelledCheck = 4007,    // the person cancelled a check
    cancelledDownload = 4008, // the person cancelled a download
    archiveLength = 4009,     // the archive's length is not the feed's
    diskFull = 4010,          // no room left while unpacking
    relaunch = 4012,          // the relaunch could not be asked for
};

struct UpdateError {
    std::string domain = std::string(errorDomain);
    int code = 0;
    std::string message;

    static UpdateError of(UpdateErrorCode code, std::string message = {}) {
        return UpdateError{std::string(errorDomain), static_cast<int>(code), std::move(message)};
    }
};

} // namespace marlet::platform::update
