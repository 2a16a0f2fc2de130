#pragma once

#include "design/MarletDialogSpecification.hpp"
#include "models/UpdateWindowState.hpp"

namespace marlet {

// Every text, symbol and answer of the update window, per state, in the interface language.
namespace UpdateWindowCopy {

MarletDialogSpecification dialogFor(const UpdateWindowState::State& state);

} // namespace UpdateWindowCopy
} // namespace marlet
