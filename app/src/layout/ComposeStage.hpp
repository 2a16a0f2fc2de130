#pragma once

namespace marlet {

// The virtual test field that receives the app's writes instead of a real field.
namespace ComposeStage {

bool isActive();

} // namespace ComposeStage
} // namespace marlet
