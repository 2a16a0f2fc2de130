/*
 * Owns the descriptor it was given, closes it on destruction, and repeats the write call until all
 * bytes are taken, as one call may accept only part.
 */
#include "NativeASRProtocolOutput.hpp"

#include <cerrno>
#include <unistd.h>

namespace marlet {

NativeASRProtocolOutput::~NativeASRProtocolOutput() {
    ::close(fd_);
}

bool NativeASRProtocolOutput::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
}

} // namespace marlet
