#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Whether the switcher made an input-source change or someone else did.
enum class InputSourceOrigin { own, external };
std::string_view rawValue(InputSourceOrigin origin);
std::optional<InputSourceOrigin> inputSourceOrigin(std::string_view rawValue);

// One observed change of the selected keyboard input source.
struct InputSourceChange {
    std::optional<std::string> from;
    std::optional<std::string> to;
    InputSourceOrigin origin = InputSourceOrigin::external;
    double at = 0; // when the system announced it (uptime seconds)
};

// The input-source watch's constants and pure functions; its state is `LayoutSourceWatch`'s.
namespace InputSourceWatch {

inline constexpr double settleDelay = 0.06;
inline constexpr double ownWindow = 1.5;
inline constexpr double earlyTolerance = 0.05;
inline constexpr double logGap = 0.4;

// What the watch saw of one announcement: the moments copied when it came, the source read after
// the settle delay.
struct Observation {
    double at = 0;
    std::optional<double> humanKeyAt;
    std::optional<double> humanBackspaceAt;
    std::optional<std::string> frontmostBundleID;
    std::optional<std::string> newID;      // the preferences' view, else the input-source services'
    std::optional<std::string> servicesID; // the input-source services' own view
    std::vector<std::string> rivals;
};

// A source for a log line: its language, else the last piece of its ID, "?" without one.
std::string sourceLabel(const std::optional<std::string>& id);
// U+0401, U+0451 and U+0410 to U+044F.
bool isRussianLetter(char32_t scalar);
// A change counts as own only when it goes to the source the switcher selected last and is
// announced within 1.5 s after that selection (or up to 0.05 s before it).
bool isExternal(const std::optional<std::string>& newID, const std::optional<std::string>& ownSourceID,
                std::optional<double> ownAt, double at);
// "layout/source: <from> -> <to> <origin> app=... rival=... key=... bs=...[ tis=...][ +N unlogged]"
std::string logLine(const InputSourceChange& change, const Observation& observation, long long unlogged);

} // namespace InputSourceWatch
} // namespace marlet
