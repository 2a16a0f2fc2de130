#include "meetings/MeetingNotes.hpp"

namespace marlet::MeetingNotes {

// Least body: meeting notes are not built yet; no draft can be made, so none is sent.
std::expected<Draft, Error> makeDraft(const MeetingStore::Folder&, Kind) {
    return std::unexpected(Error{"meeting notes are not available in this build"});
}
std::size_t draftLength(const Draft& draft) {
    return draft.text.size();
}
std::expected<std::filesystem::path, Error> send(const Draft&) {
    return std::unexpected(Error{"meeting notes are not available in this build"});
}

} // namespace marlet::MeetingNotes
