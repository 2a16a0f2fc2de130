#include "shell/AppState.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

AppState& AppState::shared() { return platform::Platform::current().shared<AppState>(); }

// The status item and its indicators are not drawn by the stand-in platform yet.
void AppState::installStatusItem() {}
void AppState::showListening(const std::string&) {}
void AppState::updateModelMenuItem() {}

} // namespace marlet
