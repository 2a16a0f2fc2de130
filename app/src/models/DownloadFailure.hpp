#pragma once

#include "common/InterfaceText.hpp"

#include <cstdint>
#include <string>

namespace marlet {

// Why a download did not land: what the person reads of it, in their words and with what they can do,
// and what the log keeps, in its own English words with the figures behind it.
struct DownloadFailure {
    enum class Kind {
        notSaved,    // the download's own file could not be made or written
        noSpace,     // the disk ran full while it was written
        connection,  // the transfer broke off, or never began
        unavailable, // the host answered with another status than 200
        incomplete,  // less than the least size, or not the exact size
        unchecked,   // what arrived could not be read for its digest
        damaged,     // its digest is not the one expected
        notPlaced,   // every check passed, but it could not be moved into place
    };

    Kind kind = Kind::connection;
    // The log's words: the transport's or the file system's message, the status and size, the digests.
    std::string detail{};

    // The sentence the person reads, in the interface language each time it is read.
    InterfaceText text() const;
    // The log line's words: the kind and its detail, in English.
    std::string logLine() const;

    bool operator==(const DownloadFailure&) const = default;
};

} // namespace marlet
