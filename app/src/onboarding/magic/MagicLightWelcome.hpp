#pragma once

// The presence light's welcome after the magic scene's light lands: how long it lasts, when the
// real presence may take over, and how bright it is on the reveal clock (seconds since landing).
namespace marlet::MagicLightWelcome {

float duration(bool reducedMotion);
float handoffTime(bool reducedMotion);
// 0 before the landing; up, held, then down to 0 at the welcome's end.
float level(bool reducedMotion, float time);

} // namespace marlet::MagicLightWelcome
