/*
 * Appends events and input lines to two files in the given folder, ignoring an append that fails.
 */
#include "standins/codex/src/CodexJournal.hpp"

#include "platform/foundation/OwnFile.hpp"

namespace marlet::standins::codex {
namespace {

void appendBytes(const std::string& path, std::string_view bytes) {
    (void)platform::OwnFile::append(path, bytes);
}

} // namespace

void CodexJournal::record(const nlohmann::json& event) const {
    // Bytes that are not UTF-8 become replacement characters, where the default handler would make
    // dump throw.
    appendBytes(folder_ + "/journal.jsonl",
                event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void CodexJournal::received(std::string_view line) const {
    appendBytes(folder_ + "/received.log", line);
}

} // namespace marlet::standins::codex
