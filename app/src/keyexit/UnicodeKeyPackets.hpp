#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// How a text is cut into synthetic Unicode key packets. Applications whose renderer is a helper
// process drop a space typed as a key of its own, so for them a space travels in the same event as a
// neighbouring character; every other character is a packet of its own. Characters are graphemes as
// UTF-8; one event carries at most 20 UTF-16 units.
namespace UnicodeKeyPackets {

inline constexpr std::string_view carriesSpacesKey = "liveTypingCarriesSpaces";
inline constexpr std::size_t maximumUTF16 = 20;

// The setting; a value that is not a flag reads as on.
bool carriesSpacesEnabled();
// Whether the bundle carries a helper application named "... (Renderer).app", in its frameworks
// folder or in a framework's helpers; remembered per bundle path. Any thread.
bool hasRendererHelper(const std::optional<std::string>& bundlePath);
// How many characters, from `start` on, the packet that starts there takes.
std::size_t packetLength(const std::vector<std::string>& characters, std::size_t start);
std::vector<std::string> packets(std::string_view text);

} // namespace UnicodeKeyPackets
} // namespace marlet
