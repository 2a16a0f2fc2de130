#pragma once

namespace marlet::MeetingEngineRoute {

// Whether meeting transcription goes to the Parakeet bridge route instead of the Whisper server.
bool canUseBridge();

} // namespace marlet::MeetingEngineRoute
