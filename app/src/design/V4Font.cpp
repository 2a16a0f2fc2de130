/*
 * Places text in a line box of a chosen height by padding it above and below. Both styling
 * functions take the font's measures from a process-wide cache behind a mutex, filled on the first
 * request for a size and platform weight. Ascent and descent come from the platform font and
 * position the glyphs, while the height comes from the font the text is drawn with and sets what
 * padding remains.
 */
#include "design/V4Font.hpp"

#include "design/F.hpp"
#include "platform/ui/FontMetrics.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace marlet::V4Font {
namespace {

// Writes the shortest digits that read back as the same double, whatever the locale, so equal
// sizes share a key: 13.5 gives "13.5".
std::string decimal(double value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

struct MetricsCache {
    std::mutex mutex;
    std::map<std::string, Metrics, std::less<>> entries;
};

MetricsCache& cache() {
    static MetricsCache shared; // process-wide: the fonts never change
    return shared;
}

Metrics measure(double size, ui::FontWeight weight) {
    const ui::FontMetrics& platform = ui::FontMetrics::of(nsSystemFont(size, platformWeight(weight)));
    Metrics metrics{std::round(platform.ascent), std::round(platform.descent), 0};
    double height = ui::FontMetrics::of(F::system(size, weight)).lineHeight;
    metrics.height = height > 0 ? height : metrics.ascent + metrics.descent;
    return metrics;
}

} // namespace

double platformWeight(ui::FontWeight weight) {
    switch (weight) {
    case ui::FontWeight::medium:
        return NSFontWeight::medium;
    case ui::FontWeight::semibold:
        return NSFontWeight::semibold;
    case ui::FontWeight::bold:
        return NSFontWeight::bold;
    case ui::FontWeight::heavy:
        return NSFontWeight::heavy;
    default:
        return NSFontWeight::regular;
    }
}

Metrics metrics(double size, ui::FontWeight weight) {
    std::string key = decimal(size) + "-" + decimal(platformWeight(weight));
    MetricsCache& shared = cache();
    {
        std::lock_guard lock(shared.mutex);
        if (auto found = shared.entries.find(key); found != shared.entries.end()) {
            return found->second;
        }
    }
    // Measured with the lock released, so callers that find their entry need not wait for it. Two
    // callers missing the same key would both measure, and the later store replaces the earlier.
    Metrics measured = measure(size, weight);
    std::lock_guard lock(shared.mutex);
    shared.entries[key] = measured;
    return measured;
}

ui::View styled(ui::Text text, Style style) {
    Metrics m = metrics(style.size, style.weight);
    ui::Font font = F::system(style.size, style.weight);
    if (style.monospacedDigits) {
        font = font.withMonospacedDigits();
    }
    double line = style.size * style.lineHeight;
    double top = (line - (m.ascent + m.descent)) * 0.5;
    // With size 13, factor 1.4, ascent 12, descent 3 and height 16, the line is 18.2, the top 1.6
    // and the bottom 0.6, and 1.6 + 16 + 0.6 is 18.2 again.
    double bottom = (line - m.height) - top;
    return text.font(font)
        .tracking(style.size * style.tracking)
        .lineSpacing(std::max(0.0, line - m.height))
        .padding({.top = top})
        .padding({.bottom = bottom});
}

ui::View styledOnCompanionLine(ui::Text text, double size, ui::FontWeight weight, double companionSize,
                               double lineHeight) {
    Metrics own = metrics(size, weight);
    Metrics companion = metrics(companionSize, ui::FontWeight::regular);
    double ownLine = size * lineHeight;
    double companionLine = companionSize * lineHeight;
    double ownBaseline = own.ascent + (ownLine - (own.ascent + own.descent)) * 0.5;
    double companionBaseline =
        companion.ascent + (companionLine - (companion.ascent + companion.descent)) * 0.5;
    // The larger distance above the baseline and the larger one below it are chosen separately, so
    // neither line box is cut. With baselines at 11.7 and 14.45 the text moves down until its own
    // baseline sits at 14.45.
    double baseline = ownBaseline > companionBaseline ? ownBaseline : companionBaseline;
    double below = ownLine - ownBaseline > companionLine - companionBaseline
                       ? ownLine - ownBaseline
                       : companionLine - companionBaseline;
    double top = baseline - own.ascent;
    return text.font(F::system(size, weight))
        .padding({.top = top})
        .padding({.bottom = baseline + below - top - own.height});
}

} // namespace marlet::V4Font
