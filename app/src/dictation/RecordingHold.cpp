#include "dictation/RecordingHold.hpp"

#include "platform/foundation/Files.hpp"

namespace marlet::RecordingHold {

std::filesystem::path recordingFolder() {
    return platform::Files::temporaryDirectory();
}

// Least body: no recordings are held yet; a kept recording stays where it is.
double holdSeconds() {
    return 0;
}
Disposal keep(const std::filesystem::path&, bool, bool, const std::filesystem::path&, double) {
    return Disposal::skipped;
}

// Least body: no recordings are held yet.
void sweep() {}
int removeExpired(const std::filesystem::path&, platform::Date, double) {
    return 0;
}

} // namespace marlet::RecordingHold
