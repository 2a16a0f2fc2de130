#include "meetings/store/MeetingRecordFile.hpp"

#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet::MeetingStore {
namespace {

// The largest record read; meta.json holds a few hundred bytes.
constexpr std::size_t metaReadLimit = 4 * 1024 * 1024;

} // namespace

platform::SettledRead::Options recordFileOptions(const Folder& folder) {
    return {folder.url / metaFileName, metaReadLimit, [](std::string_view text) {
                auto json = platform::parseJson(text);
                return json && json->is_object();
            }};
}

std::optional<Meta> recordFrom(std::string_view text) {
    auto json = platform::parseJson(text);
    return json ? Meta::decoded(*json, platform::Clock::active().now()) : std::nullopt;
}

} // namespace marlet::MeetingStore
