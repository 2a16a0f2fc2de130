#pragma once

#include "platform/desktop/RunningApplication.hpp"

#include <optional>

namespace marlet {

// Pastes the clipboard's plain text into an application and gives the clipboard back. Main thread.
class PlainTextPasteController {
public:
    static PlainTextPasteController& shared();
    void pastePlainText(const std::optional<platform::RunningApplication>& target);
};

} // namespace marlet
