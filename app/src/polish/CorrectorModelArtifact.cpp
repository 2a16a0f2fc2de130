/*
 * Supplies the description of the weights archive from one mutex-guarded table per platform
 * object, where a test's entry takes precedence over the built-in one.
 */
#include "polish/CorrectorModelArtifact.hpp"

#include "models/Downloader.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>
#include <optional>

namespace marlet {
namespace {

struct CorrectorArtifactTable {
    std::mutex lock;
    std::optional<CorrectorModelArtifact> artifact;
};

CorrectorArtifactTable& correctorArtifactTable() {
    return platform::Platform::current().shared<CorrectorArtifactTable>();
}

} // namespace

CorrectorModelArtifact CorrectorModelArtifact::current() {
    auto& table = correctorArtifactTable();
    std::lock_guard guard(table.lock);
    // value_or returns a copy, so the caller can keep using it after the lock is released and the
    // table changes.
    return table.artifact.value_or(CorrectorModelArtifact{"fred_ct2_int8.tar.gz", "fred_ct2_int8", "", "",
                                                          89702449, Downloader::defaultMinimumBytes});
}

bool CorrectorModelArtifact::hasSource() const {
    // The comparison is case-sensitive and looks only at the prefix, so a local path or an
    // upper-case scheme gives false.
    return url.starts_with("https://") || url.starts_with("http://");
}

void CorrectorModelArtifact::useArtifactForTesting(CorrectorModelArtifact table) {
    auto& test = correctorArtifactTable();
    std::lock_guard guard(test.lock);
    test.artifact = std::move(table);
}

} // namespace marlet
