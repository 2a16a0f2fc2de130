/*
 * Decides whether a paste goes to a remote-desktop client by way of the clipboard, from a user
 * default and the bundle identifier of the frontmost application.
 */
#include "keyexit/RemoteClipboardPaste.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet::Paste {

namespace {

// Entries must be lower case, because they are compared with a lowercased identifier. One without
// a closing dot also matches identifiers that go on in the same word.
constexpr std::array<std::string_view, 8> remoteDesktopPrefixes{
    "com.carriez.rustdesk",  "com.teamviewer.", "com.apple.screensharing", "com.philandro.anydesk",
    "com.realvnc.vncviewer", "com.p5sys.jump.", "com.microsoft.rdc.",      "com.nomachine."};

} // namespace

bool isRemoteClipboardPaste() {
    // An unset default counts as off, and the workspace is then not asked.
    if (!platform::Defaults::standard().boolValue(viaClipboardKey).value_or(false)) {
        return false;
    }
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    return front && isRemoteDesktopBundle(front->bundleIdentifier);
}

bool isRemoteDesktopBundle(const std::optional<std::string>& bundleIdentifier) {
    if (!bundleIdentifier) {
        return false;
    }
    const std::string lowered = platform::Text::lowercased(*bundleIdentifier);
    return std::ranges::any_of(remoteDesktopPrefixes,
                               [&](std::string_view prefix) { return lowered.starts_with(prefix); });
}

} // namespace marlet::Paste
