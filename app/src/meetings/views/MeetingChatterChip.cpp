/*
 * Turns a name and a reply into one inline image and keeps it in a map shared across the process,
 * so equal requests get the same image back. The rail shortens the name with shortName and passes
 * the result to image, which looks up a key made of the words, the resolved colour and two flags
 * of the Water value. On a miss it lays the text out once and stores a closure that paints the
 * capsule and the text. The map has no lock, so calls must stay on one thread.
 */
#include "meetings/views/MeetingChatterChip.hpp"

#include "meetings/views/MeetingSpeakers.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Environment.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <cmath>
#include <map>

namespace marlet::MeetingChatterChip {
namespace {

namespace ui = platform::ui;

constexpr double fontSize = 11;
constexpr double outlineInset = 0.25;
constexpr double cornerRadius = 7.5;
constexpr double strokeWidth = 0.5;

struct ChipCache {
    std::map<std::string, std::shared_ptr<const ui::InlineImage>, std::less<>> images;
};

ChipCache& cache() {
    return platform::Platform::current().shared<ChipCache>();
}

ui::Rgba resolved(const ui::Color& color, bool dark) {
    return color.resolve(dark ? ui::ColorScheme::dark : ui::ColorScheme::light,
                         ui::Environment{}.accentColor);
}

// Wraps components that are already resolved, so the paint closure does not depend on the scheme
// at drawing time.
ui::Color concrete(const ui::Rgba& c) {
    return ui::Color::rgb(c.r, c.g, c.b, c.a);
}

} // namespace

std::string shortName(std::string_view name) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < name.size();) {
        // A missing space gives npos, capped here to the size, so the last piece ends the loop.
        // Runs of spaces add no pieces.
        const auto end = std::min(name.find(' ', at), name.size());
        if (end > at) {
            pieces.push_back(name.substr(at, end - at));
        }
        at = end + 1;
    }
    if (pieces.size() >= 2 && !MeetingSpeakers::voiceNumber(name)) {
        return std::string(pieces.front());
    }
    return std::string(name);
}

std::shared_ptr<const ui::InlineImage> image(const std::string& name, const std::string& text,
                                             const ui::Color& color, const Water& w) {
    // The \x01 between parts keeps "ab" + "c" apart from "a" + "bc".
    const std::string key = name + '\x01' + text + '\x01' + resolved(color, w.dark).hex() + '\x01' +
                            (w.dark ? "true" : "false") + '\x01' + (w.unified() ? "true" : "false");
    auto& images = cache().images;
    if (auto found = images.find(key); found != images.end()) {
        return found->second;
    }
    const std::vector<ui::StyledRun> runs{
        {name, ui::Font::system(fontSize, ui::FontWeight::semibold), resolved(color, w.dark)},
        {" " + text, ui::Font::system(fontSize, ui::FontWeight::regular), resolved(w.ink3(), w.dark)}};
    auto string = std::make_shared<ui::TextLayout>(runs, ui::TextStyle{}, std::nullopt);
    // A text 80.3 wide gives 81 + 12 = 93 by 15.
    const ui::Size size{std::ceil(string->size().width) + 2 * padding, height};
    const ui::Color fill = concrete(resolved(w.hairline(), w.dark));
    const ui::Color stroke = concrete(resolved(w.wash(), w.dark));
    auto made = std::make_shared<ui::InlineImage>(ui::InlineImage{
        size, lowered,
        [string, fill, stroke](ui::Canvas& canvas, ui::Rect r) {
            // The inset is half the stroke width, so the stroke's outer edge meets the rectangle
            // instead of crossing it.
            ui::Path outline;
            outline.addRoundedRect({{r.origin.x + outlineInset, r.origin.y + outlineInset},
                                    {r.size.width - 2 * outlineInset, r.size.height - 2 * outlineInset}},
                                   cornerRadius);
            canvas.fill(outline, fill, r);
            canvas.stroke(outline, stroke, ui::StrokeStyle{.lineWidth = strokeWidth}, r);
            canvas.drawText(*string,
                            {r.origin.x + padding, r.origin.y + (r.size.height - string->size().height) / 2},
                            ui::Color::black(), r);
        },
        name + ": " + text});
    // Tested before the insert, so the map may reach 2001 entries. Images already handed out
    // survive the clearing through their shared pointers.
    if (images.size() > cacheLimit) {
        images.clear();
    }
    images.emplace(key, made);
    return made;
}

} // namespace marlet::MeetingChatterChip
