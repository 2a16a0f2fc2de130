// The stand-in editor's window as the window capture draws it for text recognition, at twice its size.
#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/ScreenCapture.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>

namespace marlet::tools {
namespace {

constexpr platform::Rect editorWindowFrame{{100, 80}, {640, 360}};

std::optional<platform::ui::Bitmap> capturedEditor() {
    platform::ui::WindowCaptureDrawer::install();
    auto& desktop = platform::Desktop::current();
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.apple.TextEdit";
    profile.localizedName = "TextEdit";
    auto editor = desktop.workspace().launch(std::move(profile));
    auto window = editor->addWindow("Письмо.txt", editorWindowFrame);
    editor->modify([&] {
        int row = 0;
        for (const char* text : {"Привет, встречаемся завтра утром", "Invoice 4821 due 17 March 2026"}) {
            auto line = platform::AXNode::make("AXStaticText");
            line->set("AXValue", platform::AXValue(std::string(text)));
            line->setFrame(platform::Rect{{140, 140.0 + 40 * row++}, {520, 24}});
            window->addChild(line);
        }
    });
    const auto windows = desktop.screenCapture().shareableWindows(true, true);
    std::optional<int> windowID;
    for (const auto& shown : windows ? *windows : std::vector<platform::ShareableWindow>{}) {
        if (shown.ownerPid == editor->pid()) {
            windowID = shown.windowID;
        }
    }
    const auto still = windowID ? desktop.screenCapture().capture(*windowID, 1280, 720)
                                : std::unexpected(platform::ScreenCaptureError{"the editor's window is not listed"});
    desktop.workspace().terminate(editor->pid());
    if (!still) {
        std::fprintf(stderr, "render-windows: ocr-capture-editor: %s\n", still.error().description.c_str());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bgra;
    bgra.reserve(still->gray.size() * 4);
    for (const std::uint8_t grey : still->gray) {
        bgra.insert(bgra.end(), {grey, grey, grey, 0xff});
    }
    return platform::ui::Bitmap::fromPremultipliedBgra(still->width, still->height, bgra);
}

} // namespace

void addScreenReplyScenes(SceneList& scenes) {
    scenes.add({.name = "ocr-capture-editor",
                .size = {editorWindowFrame.size.width, editorWindowFrame.size.height},
                .view = nullptr,
                .picture = capturedEditor});
}

} // namespace marlet::tools
