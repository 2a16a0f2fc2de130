#include "shell/MarletEditMenu.hpp"

namespace marlet {

// Least body: the main menu is not built yet.
void MarletEditMenu::install() {}

} // namespace marlet
