#pragma once

#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/SettledRead.hpp"

#include <optional>
#include <string_view>

namespace marlet::MeetingStore {

// A folder's meta.json as the store reads and writes it: through a settled read, which keeps its last
// good copy beside it.
platform::SettledRead::Options recordFileOptions(const Folder& folder);
// The record a text of meta.json (or of its last good copy) holds; none when it is no JSON object.
std::optional<Meta> recordFrom(std::string_view text);

} // namespace marlet::MeetingStore
