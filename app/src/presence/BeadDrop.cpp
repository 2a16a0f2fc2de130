/*
 * Draws a still ball of water off screen with a fragment shader and hands it out as a bitmap, one
 * per backing scale. `image` looks in the cache and calls `renderImage` on a miss; `renderImage`
 * joins the shader text, compiles it, draws one triangle and reads the pixels back. Both hold the
 * same lock, so renders follow one another. `prewarm` fills the cache ahead of the first request
 * from a background queue.
 */
#include "presence/BeadDrop.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/DropShader.hpp"
#include "presence/DropUniforms.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace marlet::BeadDrop {
namespace {

// A sphere's distance function with a ripple scaled by `u.lv`. The waves sum to at most 0.8, so at
// a level of 0.05 the surface moves by no more than 0.8 * 0.55 * 0.05 = 0.022 PXR on a radius of
// 34 PXR. The main text also reads BEAD_R and BEAD_CY, so any text passed in place of this one
// must define them.
constexpr std::string_view beadConstantsText = R"(
const float BEAD_R = 34.0 * PXR;
const float BEAD_CY = YBAR + 4.0 * PXR;
float mapDrop(vec3 p) {
    vec3 centre = vec3(0.0, BEAD_CY, 0.0);
    float t = u.time;
    vec3 qn = normalize(p - centre);
    float d = length(p - centre) - BEAD_R;
    d -= (0.5 * sin(3.0 * qn.x + 3.9 * t) * sin(2.4 * qn.y - 3.1 * t) + 0.3 * sin(3.6 * qn.z + 4.3 * t)) * 0.55 * PXR * u.lv;
    return d;
}
)";

// Each pixel casts BEAD_SS squared rays. The eye is at z = 30 and rays descend by 21.5, so they
// cross z = 0 after 30 / 21.5 = 1.3953 steps; dividing `world` by that makes each ray pass through
// its own point there. Near misses get partial coverage over 1.6 sample widths, which softens the
// rim. Colour is averaged over the covered samples only, then multiplied by alpha: with 3 of 9
// fully covered, alpha is 1/3 and the colour is sum / 3 before tone mapping. Zero alpha leaves
// early, ahead of the division.
constexpr std::string_view beadMainText = R"(
vec4 beadVertex(int vertexIndex) { return fullScreenTriangle(vertexIndex); }
#ifdef MARLET_FRAGMENT
vec4 beadFragment(vec2 pixel) {
    vec3 centre = vec3(0.0, BEAD_CY, 0.0);
    float radius = 1.35 * BEAD_R;
    float w = BEAD_PXS / (u.scale * float(BEAD_SS));
    vec3 sum = vec3(0.0);
    float covered = 0.0;
    for (int sy = 0; sy < BEAD_SS; ++sy) {
        for (int sx = 0; sx < BEAD_SS; ++sx) {
            vec2 offset = (vec2(float(sx), float(sy)) + 0.5) / float(BEAD_SS) - 0.5;
            vec2 pt = (pixel + offset) / u.scale;
            vec2 world = vec2((pt.x - u.resW / (2.0 * u.scale)) * BEAD_PXS, BEAD_CY + (u.resH / (2.0 * u.scale) - pt.y) * BEAD_PXS);
            vec2 uv = world / 1.3953;
            vec3 ro = vec3(0.0, 0.0, 30.0);
            vec3 rd = normalize(vec3(uv, -21.5));
            float bestD, bestT;
            bool hit = marchDrop(ro, rd, centre, radius, 0.0, bestD, bestT);
            float coverage = hit ? 1.0 : (bestD < 1.6 * w ? 1.0 - smoothstep(0.0, 1.6 * w, bestD) : 0.0);
            if (coverage <= 0.0) continue;
            vec3 p = ro + rd * bestT;
            sum += shadeWater(p, normDrop(p), rd) * coverage;
            covered += coverage;
        }
    }
    float count = float(BEAD_SS * BEAD_SS);
    float alpha = covered / count;
    if (alpha <= 0.0) return vec4(0.0);
    vec3 col = sqrt(aces(1.30 * ((sum / count) / alpha)));
    return vec4(col * alpha, alpha);
}
#endif
)";

// The images are kept, and the GPU that drew them is let go: an app at rest holds none of it.
struct BeadCaches {
    // Recursive because `image` holds it while calling `renderImage`, which takes it again; a
    // plain mutex would deadlock.
    std::recursive_mutex lock;
    // Keeps a machine without a usable GPU from logging the same line at every request.
    bool unavailableLogged = false;
    std::map<std::string, std::shared_ptr<const BeadImage>> images;
};

BeadCaches& beadCaches() {
    return platform::Platform::current().shared<BeadCaches>();
}

// The order matters, as GLSL needs names declared before use: the main text comes last because it
// reads BEAD_PXS and BEAD_SS. BEAD_PXS is shader units per point, the ball's diameter over its
// size in points, 68 PXR / 31 for the still bead. The 34 here must match BEAD_R.
std::string beadSource(int samples, const std::string& beadConstants, double bodyPt) {
    const double beadPxs = 2 * 34 * DropShader::PXR / bodyPt;
    return DropShader::header() + "\n" + beadConstants + "\n" + DropShader::optics() + "\n" +
           "const float BEAD_PXS = " + DropShader::decimal(beadPxs) +
           ";\nconst int BEAD_SS = " + std::to_string(samples) + ";\n" + std::string(beadMainText);
}

} // namespace

const std::string& constants() {
    static const std::string text(beadConstantsText);
    return text;
}

std::shared_ptr<const BeadImage> renderImage(int samples, const std::string& beadConstants, double sizePt,
                                             double bodyPt, double scale, float time, float level) {
    auto& caches = beadCaches();
    std::lock_guard lock(caches.lock);
    const auto device = platform::gpu::Device::systemDefault();
    const auto queue = device ? device->makeCommandQueue() : nullptr;
    if (!queue) {
        if (!std::exchange(caches.unavailableLogged, true)) {
            Log::write("bead: Metal unavailable - staying with the drawn one");
        }
        return nullptr;
    }
    auto library = device->makeLibrary(beadSource(samples, beadConstants, bodyPt));
    // A failed library passes its error on, so the one check below covers both compile and
    // pipeline failures.
    auto pipeline = library ? device->makeRenderPipeline(**library, "beadVertex", "beadFragment",
                                                         platform::gpu::PixelFormat::rgba8Unorm)
                            : std::unexpected(library.error());
    if (!pipeline) {
        Log::write("bead: shader did not compile - " + pipeline.error().localizedDescription());
        return nullptr;
    }
    // Rounds to whole pixels: 35 points at scale 2 give 70, and at 1.5 the 52.5 becomes 53.
    const int n = static_cast<int>(std::lround(sizePt * scale));
    auto texture = device->makeTexture(n, n, platform::gpu::PixelFormat::rgba8Unorm);
    if (!texture) {
        return nullptr;
    }
    DropUniforms u;
    u.resW = static_cast<float>(n);
    u.resH = static_cast<float>(n);
    u.scale = static_cast<float>(scale);
    u.time = time;
    u.lv = level;
    u.emerge = 1;
    auto commands = queue->makeCommandBuffer();
    auto& pass = commands->renderPass(texture, {0, 0, 0, 0});
    pass.setPipeline(*pipeline);
    // The struct is copied as raw bytes, so its layout must agree with the uniforms the shader
    // declares.
    pass.setFragmentBytes(&u, sizeof u, 0);
    pass.drawTriangles(3);
    // The copy back to the CPU has to be recorded before the commit, and the wait must end before
    // `readBytes`, or the pixels may not be there yet.
    commands->synchronize(texture);
    commands->commit();
    commands->waitUntilCompleted();
    if (commands->error()) {
        return nullptr;
    }
    return std::make_shared<const BeadImage>(BeadImage{n, n, sizePt, texture->readBytes()});
}

std::shared_ptr<const BeadImage> image(double scale) {
    auto& caches = beadCaches();
    std::lock_guard lock(caches.lock);
    const std::string key = "img/" + DropShader::decimal(scale);
    if (auto found = caches.images.find(key); found != caches.images.end()) {
        return found->second;
    }
    auto made = renderImage(supersampling, constants(), imageSize, bodySize, scale, stillTime, stillLevel);
    // Only a success is kept, so a failed render is tried again at the next request.
    if (made) {
        caches.images[key] = made;
    }
    return made;
}

void prewarm() {
    // A set, so two screens with the same scale cost one render. The scales are gathered before
    // the hop and copied into the task.
    std::set<double> scales;
    for (const auto& screen : platform::Desktop::current().screens().screens()) {
        scales.insert(screen.backingScaleFactor);
    }
    platform::DispatchQueue::global(platform::QualityOfService::utility).async([scales] {
        for (double scale : scales) {
            image(scale);
        }
    });
}

} // namespace marlet::BeadDrop
