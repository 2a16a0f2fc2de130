/*
 * Answers what each home feature looks like and where it leads, mostly from one compile-time table
 * indexed by the enumerator's value. Titles come from a switch instead, and the tint is worked out
 * from the table's colour or taken from the palette. The table's order is checked while compiling,
 * so a lookup is a plain index without a search, which holds only for declared enumerators.
 */
#include "settings/home/V4HomeFeature.hpp"

#include "common/V4Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

struct Facts {
    V4HomeFeature feature;
    std::string_view symbol;
    std::optional<V4Rgb> rgb;
    V4Page page;
};

constexpr std::array<Facts, 7> catalogue{{
    {V4HomeFeature::dictation, "waveform", V4Rgb{0.91, 0.66, 0.16}, V4Page::dictation},
    {V4HomeFeature::polish, "text.badge.checkmark", V4Rgb{0.22, 0.68, 0.47}, V4Page::improve},
    {V4HomeFeature::commands, "sparkles", V4Rgb{0.16, 0.64, 0.92}, V4Page::commands},
    {V4HomeFeature::selection, "text.cursor", V4Rgb{0.42, 0.45, 0.90}, V4Page::commands},
    {V4HomeFeature::meetings, "person.2.wave.2.fill", V4Rgb{0.96, 0.52, 0.20}, V4Page::meetings},
    {V4HomeFeature::layout, "keyboard", V4Rgb{0.89, 0.37, 0.53}, V4Page::layout},
    {V4HomeFeature::clipboard, "doc.on.clipboard", std::nullopt, V4Page::privacy},
}};

// Compares every row's feature with its index, so a row out of place stops the build instead of
// giving a feature another one's icon and page. The array's size is written by hand: a new feature
// needs a row and a larger count.
constexpr bool inFeatureOrder() {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (static_cast<std::size_t>(catalogue[i].feature) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inFeatureOrder(), "the catalogue is read by the feature's place in the enumeration");

const Facts& factsOf(V4HomeFeature feature) {
    return catalogue[static_cast<std::size_t>(feature)];
}

} // namespace

std::string_view symbolName(V4HomeFeature feature) {
    return factsOf(feature).symbol;
}

V4Text title(V4HomeFeature feature) {
    switch (feature) {
    case V4HomeFeature::dictation:
        return V4Text("Dictation");
    case V4HomeFeature::polish:
        return V4Text("Proofreading");
    case V4HomeFeature::commands:
        return V4Text("Voice commands");
    case V4HomeFeature::selection:
        return V4Text("Actions for selected text");
    case V4HomeFeature::meetings:
        return V4Text("Meeting transcripts");
    case V4HomeFeature::layout:
        return V4Text("Auto-fix layout");
    // Leaves the switch for the final return, which also gives the function a result for a value
    // outside the enumeration.
    case V4HomeFeature::clipboard:
        break;
    }
    return V4Text("Clipboard history");
}

std::optional<V4Rgb> rgb(V4HomeFeature feature) {
    return factsOf(feature).rgb;
}

platform::ui::Color tint(V4HomeFeature feature, const V4Palette& p) {
    const std::optional<V4Rgb> base = rgb(feature);
    if (!base) {
        return p.accentColor();
    }
    // Lightness is the mean of the largest and smallest components, and pulling each component
    // toward it leaves that mean unchanged. Dictation's 0.91, 0.66, 0.16 has lightness 0.535 and
    // becomes about 0.816, 0.629, 0.254.
    const double lightness =
        (std::max({base->red, base->green, base->blue}) + std::min({base->red, base->green, base->blue})) / 2;
    auto muted = [lightness](double c) { return lightness + (c - lightness) * 0.75; };
    return platform::ui::Color::rgb(muted(base->red), muted(base->green), muted(base->blue));
}

V4Page page(V4HomeFeature feature) {
    return factsOf(feature).page;
}

} // namespace marlet
