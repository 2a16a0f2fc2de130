#pragma once

namespace marlet::V4MicrophoneMeterInput {

// The meter level (0 to 1) of a buffer whose first channel has this root mean square: 0 at or
// below -50 dBFS, then ((dB + 50) / 50)^1.4, so that quiet speech still moves the meter.
float level(float rms);

} // namespace marlet::V4MicrophoneMeterInput
