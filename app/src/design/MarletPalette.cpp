#include "design/MarletPalette.hpp"

namespace marlet::MarletPalette {

// Least body: no palette is drawn yet.
void observeDefaults() {}

} // namespace marlet::MarletPalette
