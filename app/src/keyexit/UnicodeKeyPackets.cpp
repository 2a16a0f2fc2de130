#include "keyexit/UnicodeKeyPackets.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

namespace marlet::UnicodeKeyPackets {
namespace {

using platform::Text;

constexpr std::string_view rendererSuffix = " (Renderer).app";

// Bundle path -> it has a renderer helper; kept for the life of the process.
struct RendererCache {
    std::mutex lock;
    std::map<std::string, bool> answers;
};

bool endsWithRenderer(const std::vector<std::string>& entries) {
    return std::ranges::any_of(entries,
                               [](const std::string& entry) { return entry.ends_with(rendererSuffix); });
}

bool listsRenderer(const std::string& path) {
    const auto contents = platform::Desktop::current().workspace().bundleContents(path);
    if (!contents) {
        return false;
    }
    if (endsWithRenderer(contents->frameworks)) {
        return true;
    }
    for (const auto& entry : contents->frameworks) {
        if (!entry.ends_with(".framework")) {
            continue;
        }
        const auto helpers = contents->frameworkHelpers.find(entry);
        if (helpers != contents->frameworkHelpers.end() && endsWithRenderer(helpers->second)) {
            return true;
        }
    }
    return false;
}

bool isLineBreak(const std::string& character) {
    return Text::isLineBreak(std::string_view(character));
}

bool isSpace(const std::string& character) {
    return character == " ";
}

std::size_t utf16Of(const std::vector<std::string>& characters, std::size_t start, std::size_t count) {
    std::size_t units = 0;
    for (std::size_t k = start; k < start + count; ++k) {
        units += Text::utf16Length(characters[k]);
    }
    return units;
}

} // namespace

bool carriesSpacesEnabled() {
    return platform::Defaults::standard().boolValue(carriesSpacesKey).value_or(true);
}

bool hasRendererHelper(const std::optional<std::string>& bundlePath) {
    if (!bundlePath) {
        return false;
    }
    std::filesystem::path standard = std::filesystem::path(*bundlePath).lexically_normal();
    if (!standard.has_filename() && standard != standard.root_path()) {
        standard = standard.parent_path();
    }
    const std::string path = standard.string();
    auto& cache = platform::Platform::current().shared<RendererCache>();
    std::lock_guard guard(cache.lock);
    if (auto known = cache.answers.find(path); known != cache.answers.end()) {
        return known->second;
    }
    const bool found = listsRenderer(path);
    cache.answers.emplace(path, found);
    return found;
}

std::size_t packetLength(const std::vector<std::string>& characters, std::size_t start) {
    const std::size_t n = characters.size();
    const std::size_t end = std::min(start + 4, n);
    const std::size_t window = end > start ? end - start : 0;
    if (window < 2) {
        return window;
    }
    auto at = [&](std::size_t k) -> const std::string& { return characters[start + k]; };
    if (isLineBreak(at(0)) || isLineBreak(at(1))) {
        return 1;
    }
    // A space that ends the text or stands before a line break.
    auto trailingSpace = [&](std::size_t k) {
        if (k >= window || !isSpace(at(k))) {
            return false;
        }
        return k + 1 == window ? end == n : isLineBreak(at(k + 1));
    };
    if (isSpace(at(0))) {
        if (window >= 3 && trailingSpace(2) && utf16Of(characters, start, 3) <= maximumUTF16) {
            return 3;
        }
        return utf16Of(characters, start, 2) <= maximumUTF16 ? 2 : 1;
    }
    return trailingSpace(1) && utf16Of(characters, start, 2) <= maximumUTF16 ? 2 : 1;
}

std::vector<std::string> packets(std::string_view text) {
    const auto characters = Text::graphemes(text);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < characters.size();) {
        const std::size_t length = std::max<std::size_t>(packetLength(characters, at), 1);
        std::string packet;
        for (std::size_t k = at; k < at + length; ++k) {
            packet += characters[k];
        }
        out.push_back(std::move(packet));
        at += length;
    }
    return out;
}

} // namespace marlet::UnicodeKeyPackets
