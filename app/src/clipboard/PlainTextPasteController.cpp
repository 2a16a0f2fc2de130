#include "clipboard/PlainTextPasteController.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

PlainTextPasteController& PlainTextPasteController::shared() {
    return platform::Platform::current().shared<PlainTextPasteController>();
}

// Least body: the plain-text paste is not built yet.
void PlainTextPasteController::pastePlainText(const std::optional<platform::RunningApplication>&) {}

} // namespace marlet
