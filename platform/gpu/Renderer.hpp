#pragma once

#include <memory>

namespace marlet::platform::gpu {

// The software renderer behind EGL, held by every context: its display is initialised for the first
// holder and terminated when the last one lets go, so that a process that draws nothing maps and
// runs nothing of it.
class Renderer {
public:
    // A hold on the display; none when no display can be had.
    static std::shared_ptr<Renderer> acquire();
    // Whether a display is initialised now.
    static bool isLoaded();

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void* display() const { return display_; }

private:
    explicit Renderer(void* display) : display_(display) {}

    void* display_;
};

} // namespace marlet::platform::gpu
