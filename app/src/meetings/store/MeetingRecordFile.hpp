#pragma once

#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <optional>
#include <string_view>

namespace marlet::MeetingStore {

// The largest record read (meta.json holds a few hundred bytes), and the changes held beside it.
inline constexpr std::size_t metaReadLimit = 4 * 1024 * 1024;

// A folder's meta.json as the store reads and writes it: through the process's one settled read of
// it, which keeps its last good copy and the changes held while it is being written beside it.
platform::SettledRead& recordFile(const Folder& folder);
// The record a text of meta.json (or of its last good copy) holds; none when it is no JSON object.
std::optional<Meta> recordFrom(std::string_view text);
// The record meta.json holds (its last good copy while another program writes it), without what
// waits to be laid over it: taken as read before while the file is that version still, which a look
// at its status tells, else read now (asked on the main thread, on `recordsOffMain`).
std::optional<Meta> recordRead(const Folder& folder);
// Where the main thread's reads and direct writes of records run while it waits: a queue that never
// waits for a record another program is writing, as the records queue may.
platform::DispatchQueue& recordsOffMain();

} // namespace marlet::MeetingStore
