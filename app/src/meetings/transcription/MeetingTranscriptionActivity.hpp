#pragma once

#include <filesystem>
#include <utility>

// Which meetings are being transcribed right now, for any view to ask; runs for one folder may
// overlap.
namespace marlet::MeetingTranscriptionActivity {

void began(const std::filesystem::path& folder);
void ended(const std::filesystem::path& folder);
bool isTranscribing(const std::filesystem::path& folder);

// Counts the folder as being transcribed while `body` runs; the body's result.
template <class Body> auto during(const std::filesystem::path& folder, Body&& body) {
    struct Count {
        const std::filesystem::path& folder;
        ~Count() { ended(folder); }
    };
    began(folder);
    Count count{folder};
    return std::forward<Body>(body)();
}

} // namespace marlet::MeetingTranscriptionActivity
