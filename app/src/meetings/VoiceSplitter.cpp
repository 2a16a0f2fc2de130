#include "meetings/VoiceSplitter.hpp"

namespace marlet::VoiceSplitter {

// Least body: no speaker-separation tool is started yet, so none can be left running.
void stopLeftoverTools(const std::filesystem::path&) {}

} // namespace marlet::VoiceSplitter
