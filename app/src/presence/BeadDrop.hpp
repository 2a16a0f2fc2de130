#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlet {

// A still bitmap: premultiplied RGBA, 4 bytes a pixel, rows top first, shown at `pointSize` points.
struct BeadImage {
    int pixelWidth = 0;
    int pixelHeight = 0;
    double pointSize = 0;
    std::vector<std::uint8_t> rgba;
};

// The still bead of water of the command bead: the drop's water as a ball, rendered once per
// backing scale and kept for the life of the process. Any thread; one render at a time.
namespace BeadDrop {

inline constexpr double imageSize = 35;
inline constexpr double bodySize = 31;
inline constexpr int supersampling = 3;
inline constexpr float stillTime = 12;
inline constexpr float stillLevel = 0.05f;

// The image for a backing scale, made on first request; none without a GPU or shader.
std::shared_ptr<const BeadImage> image(double scale);
// Makes the images of every screen's backing scale on a utility queue.
void prewarm();
std::shared_ptr<const BeadImage> renderImage(int supersampling, const std::string& constants, double sizePt,
                                             double bodyPt, double scale, float time, float level);
// The bead's constants: its radius, centre and its own distance function.
const std::string& constants();

} // namespace BeadDrop
} // namespace marlet
