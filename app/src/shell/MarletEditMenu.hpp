#pragma once

// The app's main menu with its Edit menu.
namespace marlet::MarletEditMenu {

void install();

} // namespace marlet::MarletEditMenu
