#pragma once

#include <cstdint>
#include <string>

namespace marlet {

// The one archive of correction weights the build knows. No download host exists for it yet, so the
// shipped address is empty and the installer says there is no source.
struct CorrectorModelArtifact {
    std::string filename;
    std::string dirname;
    std::string url;
    std::string sha256;
    std::int64_t bytes = 0;        // only for the size in log lines
    std::int64_t minimumBytes = 0; // the least the download accepts

    bool operator==(const CorrectorModelArtifact&) const = default;

    // Whether the build names a place to download the archive from: an http or https address.
    bool hasSource() const;

    // The shipped table, unless a test installed its own.
    static CorrectorModelArtifact current();
    // Test switch: the installer uses `table` instead of the shipped one until the platform goes.
    static void useArtifactForTesting(CorrectorModelArtifact table);
};

} // namespace marlet
