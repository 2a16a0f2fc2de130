#include "platform/foundation/HeapMemory.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/PictureFiles.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/render/DrawingMemory.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PageFaults.hpp"
#include "tests/support/ResidentAtRest.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTest.hpp"

#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace marlet::platform::ui {
namespace {

class MemoryAtRestTest : public testing::UiTest {
protected:
    static double anonymousMiB() { return testing::ResidentAtRest::of(::getpid()).anon; }
    testing::TempFolder folder{"ui-memory-at-rest"};

    // A picture of `side` pixels square as a PNG file.
    std::string picture(const std::string& name, int side) {
        Bitmap pixels(side, side);
        const std::string path = (folder.path() / name).string();
        EXPECT_TRUE(pixels.writePng(path));
        return path;
    }
};

// Cards with shadows and a text each, whose layers a frame keeps.
View cards() {
    std::vector<View> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Text::verbatim("Card " + std::to_string(i))
                           .frame(300, 60)
                           .background(Shape::roundedRectangle(12).fill(Color::white()))
                           .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                                    Alignment::topTrailing())
                           .shadow(Color::black().opacity(0.25), 12, 0, 6));
    }
    return VStack({.spacing = 16}, std::move(rows)).padding(24);
}


// The allocator's settings for drawing (HeapMemory, DrawingMemory) are the whole process's: while a
// window of any kind shows its picture or holds what it drew ahead hidden, what every thread frees
// stays resident, and the drawing memory is faulted in; once none does, whatever kind it was and
// however it went, the process holds at rest what it held before: its free pages given back, those of
// the pictures another thread decoded ahead too, and a large block mapped of its own again, given back
// as it is freed. In a process of its own, whose heap a start leaves.
TEST_F(MemoryAtRestTest, EveryKindOfWindowShownAndGoneLeavesTheMemoryAtRestAsItWas) {
    if (!testing::inOwnProcess()) {
        EXPECT_TRUE(testing::passesInOwnProcess());
        return;
    }
    HeapMemory::holdThresholds();
    struct Case {
        const char* name;
        Window::Options options;
        // How the window goes, its host held in `host`.
        std::function<void(std::shared_ptr<HostingWindow>& host)> goes;
        // Drawn ahead hidden (as the settings window is once a launch is idle), never shown.
        bool hidden = false;
    };
    const Window::Options window{.title = "Window", .frame = {{100, 100}, {400, 400}}};
    const Window::Options panel{
        .title = "Panel", .frame = {{100, 100}, {400, 400}}, .panel = true, .nonactivating = true};
    const std::vector<Case> cases = {
        {"a window, closed", window, [](auto& host) { host->window().close(); }},
        {"a panel, ordered out", panel, [](auto& host) { host->window().orderOut(); }},
        {"a window, miniaturised", window, [](auto& host) { host->window().miniaturize(); }},
        {"a window, its application hidden", window,
         [this](auto&) { desktop.application().hide(); }},
        {"a panel, let go as it is ordered out", panel,
         [](auto& host) {
             host->window().orderOut();
             host.reset();
         }},
        {"a window that an offscreen picture was drawn beside, closed", window,
         [](auto& host) {
             ImageRenderer beside(cards());
             (void)beside.render({400, 400}, 2);
             host->window().close();
         }},
        {"a hidden window drawn ahead, let go", window, [](auto& host) { host->letGoOfDrawnAhead(); }, true},
        {"a hidden window drawn ahead, let go as its host goes", window,
         [](auto& host) { host.reset(); }, true},
    };
    // The fonts and the text machinery, loaded once for the process, are not the drawing's memory.
    {
        auto first = show(cards(), window.frame);
        (void)first->render(2);
        first->window().close();
        clock.runUntilIdle();
    }
    const std::string large = picture("large.png", 1600); // 10 MiB of pixels
    // Made and never shown (as the settings window waits for its first showing), it holds nothing.
    auto neverShown = HostingWindow::make(window, cards());
    const double rest = anonymousMiB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = HostingWindow::make(c.options, cards());
        host->setDrawAhead([] { return std::vector<View>{cards()}; });
        if (c.hidden) {
            host->drawAheadHidden(2);
        } else {
            desktop.application().activate();
            host->window().makeKeyAndOrderFront();
            clock.runUntilIdle();
            (void)host->render(2);
        }
        clock.advance(1.0);
        PictureFiles::readAhead(large);
        EXPECT_NE(PictureFiles::read(large), nullptr) << "decoded on the thread that reads ahead";
        EXPECT_GT(anonymousMiB() - rest, 64) << "MiB kept while it shows its picture or holds it drawn ahead";

        c.goes(host);
        clock.runUntilIdle();
        EXPECT_LT(anonymousMiB() - rest, 2) << "MiB held at rest";
        const std::size_t mapped = ::mallinfo2().hblkhd;
        std::unique_ptr<char[]> block(new char[8u << 20]);
        testing::touchPages(block.get(), 1);
        EXPECT_GE(::mallinfo2().hblkhd - mapped, std::size_t{8u << 20}) << "a large block mapped of its own";
        block.reset();
        if (host) {
            host->window().close();
        }
        desktop.application().unhide();
        clock.runUntilIdle();
    }
}

} // namespace
} // namespace marlet::platform::ui
