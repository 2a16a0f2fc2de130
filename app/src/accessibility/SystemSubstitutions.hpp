#pragma once

#include "platform/desktop/RunningApplication.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The system's own text substitutions (spelling correction, capitalisation, the double-space period,
// smart quotes and dashes) apply only in applications that use the system's text input; those with
// their own text stack (Electron, Chromium or CEF embeddings, Qt) do not get them. This tells the
// two apart by the frameworks an application bundle carries, and reads the substitution settings in
// effect for an application. Main thread only.
class SystemSubstitutions {
public:
    SystemSubstitutions() = delete;

    // Whether the system's text input and substitutions apply in the application; true without one.
    static bool appliesTo(const std::optional<platform::RunningApplication>& application);
    // The boolean value of a substitution preference for an application; none when the system
    // default applies.
    static std::optional<bool> preference(std::string_view key, const std::optional<std::string>& bundleID);
    // "<label>: on|off|default" for each substitution preference, joined with ", ".
    static std::string summary(const std::optional<std::string>& bundleID);
    // Logs the summary once per application.
    static void log(const std::optional<std::string>& bundleID, std::string_view label);
};

} // namespace marlet
