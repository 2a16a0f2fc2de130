#pragma once

#include "tests/support/SileroVADWeights.hpp"

namespace marlet::silero {

// Weights of our own design in the app's layout that hear tone speech: the encoder sums the
// magnitude spectrum over the tone band, and one cell unit, its forget gate shut, turns that sum into
// a probability near 1 above a tenth of a tone frame's level and near 0 below. The README tells the
// design and its figures.
testing::SileroVADWeights designToneVAD();

} // namespace marlet::silero
