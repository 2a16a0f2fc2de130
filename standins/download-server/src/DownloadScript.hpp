#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>

namespace marlet::standins::download {

// How the stand-in spoils its answer for one path. Without a rule a file is served whole with its
// length; a missing file gets 404.
struct DownloadRule {
    std::optional<int> status;             // answer this status with a short text instead of the file
    std::optional<int> firstStatus;        // the same, for the first request of the path only
    std::optional<std::size_t> cutAfter;   // announce the whole length, send this many bytes, close
    std::optional<std::size_t> announced;  // announce this length: the file is cut at it, or the
                                           // connection closes where the file ends
    std::optional<std::size_t> stallAfter; // send this many bytes, then nothing while the client stays
    std::size_t throttleBytes = 0;         // with a pause: send pieces of this many bytes ...
    int throttleMilliseconds = 0;          // ... this long apart
};

// The script file: a JSON object from path (as requested, e.g. "/models/a.bin") to its rule, whose
// fields are "status", "firstStatus", "cutAfter", "contentLength", "stallAfter" and "throttle"
// ({"bytes": N, "milliseconds": M}). Read again for every request, so a test may change it at any time.
struct DownloadScript {
    std::map<std::string, DownloadRule> rules;

    static std::expected<DownloadScript, std::string> parse(const std::string& json);
    static std::expected<DownloadScript, std::string> read(const std::string& path);
    DownloadRule ruleFor(const std::string& path) const;
};

} // namespace marlet::standins::download
