// The stand-in editor's window as the window capture draws it for text recognition, at twice its size.
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/ScreenCapture.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>

namespace marlet::tools {
namespace {

std::optional<platform::ui::Bitmap> capturedEditor() {
    platform::ui::WindowCaptureDrawer::install();
    auto& desktop = platform::Desktop::current();
    auto editor = platform::StandInApps::launchLetterWindow(desktop.workspace());
    const auto windows = desktop.screenCapture().shareableWindows(true, true);
    std::optional<int> windowID;
    // A failed listing counts as an empty one, so it too ends in the "not listed" error below.
    for (const auto& shown : windows ? *windows : std::vector<platform::ShareableWindow>{}) {
        if (shown.ownerPid == editor->pid()) {
            windowID = shown.windowID;
        }
    }
    const auto still = windowID ? desktop.screenCapture().capture(*windowID, 1280, 720)
                                : std::unexpected(platform::ScreenCaptureError{"the editor's window is not listed"});
    // The editor is closed before the result is checked, so a failed capture does not leave it
    // running.
    desktop.workspace().terminate(editor->pid());
    if (!still) {
        std::fprintf(stderr, "render-windows: ocr-capture-editor: %s\n", still.error().description.c_str());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bgra;
    bgra.reserve(still->gray.size() * 4);
    for (const std::uint8_t grey : still->gray) {
        // Grey 0x80 becomes 80 80 80 ff; at full alpha, premultiplied and plain values are the
        // same.
        bgra.insert(bgra.end(), {grey, grey, grey, 0xff});
    }
    return platform::ui::Bitmap::fromPremultipliedBgra(still->width, still->height, bgra);
}

} // namespace

void addScreenReplyScenes(SceneList& scenes) {
    scenes.add({.name = "ocr-capture-editor",
                .size = {640, 360},
                .view = nullptr,
                .picture = capturedEditor});
}

} // namespace marlet::tools
