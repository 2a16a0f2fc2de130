#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Whether this machine can switch the keyboard: every enabled layout classified by the script
// its base level types, one of four verdicts, the launch line, and the report that
// "--layout-preflight" prints. The layout models the build ships are checked by name.
namespace LayoutReadiness {

enum class Verdict { ready, cyrillicNotApple, latinUnsupported, noCyrillic };
enum class Script { cyrillic, latin, other };
std::string_view rawValue(Verdict verdict);
std::string_view rawValue(Script script);

struct Readiness {
    Verdict verdict = Verdict::noCyrillic;
    std::vector<std::string> cyrillic; // ascending
    std::vector<std::string> latin;    // ascending
    bool operator==(const Readiness&) const = default;
};

// The files of the layout models folder.
inline constexpr std::array<std::string_view, 11> expectedModelFiles{
    "threshold.json", "en.json",     "ru.json",     "en_freq.tsv", "ru_freq.tsv", "ru_open.tsv",
    "ru_typos.tsv",   "uk_freq.tsv", "el_freq.tsv", "ar_freq.tsv", "ru_forms.fst"};

// A fresh read of the layout's base level: more Cyrillic than Latin letters is Cyrillic, a tie
// Latin, neither or no key map other.
Script classify(std::string_view sourceID);
Readiness evaluate(std::vector<std::string> sourceIDs,
                   const std::function<Script(std::string_view)>& classifier);
// The enabled sources now (without the Russian ones when MARLET_NO_CYRILLIC_LAYOUT is "1"),
// classified through a cache that lives for the process.
Readiness current();
// "layout/readiness: <verdict> cyrillic=[...] latin=[...]"
void logAtLaunch();
// The expected model files the folder lacks, in their listed order; all of them when the folder
// is missing.
std::vector<std::string> missingModelFiles(const std::filesystem::path& folder);
std::string report(const Readiness& readiness, const std::vector<std::string>& layoutNames,
                   const std::vector<std::string>& missingModels);
// The report of this machine and of the models folder now.
std::string preflightReport();

} // namespace LayoutReadiness
} // namespace marlet
