#pragma once

namespace marlet {

// How far the first run's speech model has come: fetched, checked, handed to the recogniser and
// polled until it answers.
enum class VoiceModelPreparationPhase { idle, downloading, verifying, loading, ready, failed };

} // namespace marlet
