#pragma once

#include "meetings/store/MeetingStore.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace marlet::MeetingNotes {

enum class Kind { notes, summary };

struct Draft {
    MeetingStore::Folder folder;
    Kind kind = Kind::notes;
    std::string text;
};

// Why a draft could not be made or sent.
struct Error {
    std::string description;
};

std::expected<Draft, Error> makeDraft(const MeetingStore::Folder& folder, Kind kind);
std::size_t draftLength(const Draft& draft);
// Sends the draft and writes the reply into the meeting's folder; the file written.
std::expected<std::filesystem::path, Error> send(const Draft& draft);

} // namespace marlet::MeetingNotes
