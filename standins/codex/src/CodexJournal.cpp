#include "standins/codex/src/CodexJournal.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace marlet::standins::codex {
namespace {

void appendBytes(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    (void)!::write(fd, bytes.data(), bytes.size());
    ::close(fd);
}

} // namespace

void CodexJournal::record(const nlohmann::json& event) const {
    appendBytes(folder_ + "/journal.jsonl",
                event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void CodexJournal::received(std::string_view line) const {
    appendBytes(folder_ + "/received.log", line);
}

} // namespace marlet::standins::codex
