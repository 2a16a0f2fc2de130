#include "design/MarletPalette.hpp"

namespace marlet::MarletPalette {

// No palette is drawn yet.
void observeDefaults() {}

} // namespace marlet::MarletPalette
