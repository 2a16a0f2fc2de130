#include "meetings/VoiceSplitter.hpp"

namespace marlet::VoiceSplitter {

// Least body: no speaker-separation tool is started yet, so none can be running or left running,
// and no temporary folder is made.
void stopLeftoverTools(const std::filesystem::path&) {}
void stopRunningTools() {}
void removeTemporaryFolder(const std::filesystem::path&) {}

} // namespace marlet::VoiceSplitter
