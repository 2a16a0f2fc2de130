/*
 * Keeps the icon artwork in a constant table and answers names, SVG text and parsed paths from it.
 * The numeric value of a `V4Icon` case is its index in the table, so the enum and the table must
 * keep the same order and length. Paths are parsed on first request and then shared through a
 * cache behind a mutex.
 */
#include "settings/kit/V4Icon.hpp"

#include "settings/kit/V4SVG.hpp"

#include <array>
#include <map>
#include <mutex>

namespace marlet::V4Icons {
namespace {

// Both views point at string literals, so what `rawValue` and `svg` hand out stays valid for the
// whole run.
struct Artwork {
    std::string_view name;
    std::string_view svg;
};

// In the order of the cases.
constexpr std::array<Artwork, 23> artwork{{
    {"gear",
     R"(<circle cx="8" cy="8" r="2.2"/><path d="M8 1.8v1.7M8 12.5v1.7M1.8 8h1.7M12.5 8h1.7M3.6 3.6l1.2 1.2M11.2 11.2l1.2 1.2M3.6 12.4l1.2-1.2M11.2 4.8l1.2-1.2"/>)"},
    {"kbd",
     R"(<rect x="1.8" y="4" width="12.4" height="8.2" rx="1.6"/><path d="M4.5 6.6h.01M6.8 6.6h.01M9.2 6.6h.01M11.5 6.6h.01M5 9.6h6"/>)"},
    {"wave", R"(<path d="M2.5 7v2M5 5v6M7.8 3v10M10.6 5v6M13.4 7v2"/>)"},
    {"bubble",
     R"(<path d="M4 2.8h8A1.6 1.6 0 0 1 13.6 4.4v5A1.6 1.6 0 0 1 12 11H8.2L5 13.4V11H4A1.6 1.6 0 0 1 2.4 9.4v-5A1.6 1.6 0 0 1 4 2.8z"/>)"},
    {"wand", R"(<path d="M3 13L11 5M9.5 3.5l3 3M12.5 1.8v1.6M14.2 3.5h-1.6M3.2 3v1.4M4 3.7H2.5"/>)"},
    {"abc",
     R"(<path d="M2.5 11.5L4.6 5l2.1 6.5M3.2 9.4h2.8M9.5 11.5V5h2a1.6 1.6 0 0 1 0 3.2H9.5h2.3a1.7 1.7 0 0 1 0 3.3H9.5"/>)"},
    {"video",
     R"(<rect x="1.8" y="4.3" width="8.8" height="7.4" rx="1.6"/><path d="M10.6 7.1l3.6-2v5.8l-3.6-2"/>)"},
    {"book",
     R"(<path d="M8 4.2C6.9 3.3 5.2 3 2.6 3v9.4c2.6 0 4.3.3 5.4 1.2 1.1-.9 2.8-1.2 5.4-1.2V3C10.8 3 9.1 3.3 8 4.2zM8 4.2v9.4"/>)"},
    {"block", R"(<circle cx="8" cy="8" r="5.6"/><path d="M4 4l8 8"/>)"},
    {"chart", R"(<path d="M3 13.2V8.5M6.3 13.2V5M9.7 13.2V9.5M13 13.2V3"/>)"},
    {"paint",
     R"(<path d="M8 2.4a5.6 5.6 0 1 0 0 11.2c.8 0 1.3-.5 1.3-1.1 0-.9-.8-1.1-.8-1.9 0-.6.5-1.1 1.1-1.1h1.3a2.6 2.6 0 0 0 2.6-2.6c0-2.5-2.5-4.5-5.5-4.5z"/>)"},
    {"lock",
     R"(<rect x="3.3" y="7" width="9.4" height="7" rx="1.6"/><path d="M5.3 7V5a2.7 2.7 0 0 1 5.4 0v2"/>)"},
    {"search", R"(<circle cx="7" cy="7" r="4.3"/><path d="M10.2 10.2l3.2 3.2"/>)"},
    {"chev", R"(<path d="M6 3.5l4.5 4.5L6 12.5"/>)"},
    {"out", R"(<path d="M9 3h4v4M13 3L7.5 8.5M11 9.5V13H3V5h3.5"/>)"},
    {"down", R"(<path d="M3.5 6l4.5 4.5L12.5 6"/>)"},
    {"share", R"(<path d="M8 10V2.5M5 5.3l3-3 3 3M4 8H3.2v5.6h9.6V8H12"/>)"},
    {"spark", R"(<path d="M8 1.8l1.6 4.6 4.6 1.6-4.6 1.6L8 14.2l-1.6-4.6L1.8 8l4.6-1.6z"/>)"},
    {"sun",
     R"(<circle cx="8" cy="8" r="2.8"/><path d="M8 1.6v1.6M8 12.8v1.6M1.6 8h1.6M12.8 8h1.6M3.5 3.5l1.1 1.1M11.4 11.4l1.1 1.1M3.5 12.5l1.1-1.1M11.4 4.6l1.1-1.1"/>)"},
    {"cup",
     R"(<path d="M2.8 6.2h8v3.6a3 3 0 0 1-3 3h-2a3 3 0 0 1-3-3V6.2zM10.8 7.2h.9a1.7 1.7 0 0 1 0 3.4h-1.1M5.3 2.2v2M7.8 2.2v2"/>)"},
    {"clock", R"(<circle cx="8" cy="8" r="5.8"/><path d="M8 4.9V8l2.1 1.4"/>)"},
    {"target", R"(<circle cx="8" cy="8" r="5.6"/><circle cx="8" cy="8" r="2.2"/>)"},
    {"user", R"(<circle cx="8" cy="5" r="2.3"/><path d="M3.2 13v-1.2a4.8 4.8 0 0 1 9.6 0V13"/>)"},
}};

// `paths` is read and written only with `mutex` held; it fills up to one entry per icon.
struct PathCache {
    std::mutex mutex;
    std::map<V4Icon, ui::Path> paths;
};

} // namespace

// The index is not checked, so `icon` must be a declared case. A case added without a table entry
// would index past the end, and one inserted out of order would shift the names and drawings after
// it.
std::string_view rawValue(V4Icon icon) {
    return artwork[static_cast<std::size_t>(icon)].name;
}

// Compares exactly and turns the index back into the case: "chev" is found at index 13, the value
// of `V4Icon::chev`, while "Chev" finds nothing.
std::optional<V4Icon> fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < artwork.size(); ++i) {
        if (artwork[i].name == raw) {
            return static_cast<V4Icon>(i);
        }
    }
    return std::nullopt;
}

std::string_view svg(V4Icon icon) {
    return artwork[static_cast<std::size_t>(icon)].svg;
}

ui::Path cachedPath(V4Icon icon) {
    static PathCache cache; // process-wide: the artwork never changes
    std::lock_guard lock(cache.mutex);
    auto found = cache.paths.find(icon);
    if (found == cache.paths.end()) {
        // Parsing happens under the lock, so two threads asking for the same new icon read its
        // artwork once; the second waits and finds the entry.
        found = cache.paths.emplace(icon, V4SVG::path(svg(icon))).first;
    }
    // The copy for the caller is made before the lock is released.
    return found->second;
}

} // namespace marlet::V4Icons
