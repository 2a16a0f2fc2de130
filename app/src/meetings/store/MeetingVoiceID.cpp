/*
 * Keeps a JSON list of named voice embeddings and uses it to put names to the voices of a meeting.
 * Reading goes through settledPrints, which waits for the file to settle and decides what a
 * damaged or unreadable one yields: load hands that to matching, remember takes it as the base of
 * a change, and save writes the whole list back. The matching functions, similarity, best and
 * match, work on their arguments alone and touch neither file nor settings. remember holds one
 * lock for the whole process from its read to its save. The last two functions leave the prints
 * alone and turn an old free-text label list into voice names in a meeting's record.
 */
#include "meetings/store/MeetingVoiceID.hpp"

#include "common/Log.hpp"
#include "common/StoredList.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace marlet::MeetingVoiceID {

using platform::Files;
using platform::Json;
using platform::Text;

namespace {

constexpr std::size_t voiceprintsReadLimit = 64 * 1024 * 1024;

// Every change of the file, in this process, one after another.
struct VoiceprintWrites {
    // Without it two calls of remember could start from the same list, and the later save would
    // drop the voice the earlier one added. It holds off this process only.
    std::mutex lock;
};

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return Text::lowercased(a) == Text::lowercased(b);
}

double sumOfSquares(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) {
        sum += x * x;
    }
    return sum;
}

// Gives none when a field is missing or does not convert. An empty embedding array still decodes;
// similarity then scores that print 0 against everything.
std::optional<Print> decodedPrint(const Json& value) {
    auto name = platform::jsonString(value, "name");
    auto added = platform::jsonString(value, "added").and_then(MeetingStore::isoDate);
    auto meeting = platform::jsonString(value, "meeting");
    const Json* embedding = platform::jsonArray(value, "embedding");
    if (!name || !added || !meeting || !embedding) {
        return std::nullopt;
    }
    Print print{*name, {}, *added, *meeting};
    // One element that is not a number rejects the whole print: leaving it out would shift the
    // values after it and change the length that similarity compares.
    for (const auto& number : *embedding) {
        if (!number.is_number()) {
            return std::nullopt;
        }
        print.embedding.push_back(number.get<double>());
    }
    return print;
}

// The prints that decode, each on its own: a damaged one costs only itself.
struct DecodedFile {
    std::vector<Print> prints;
    bool damaged = false;
};
// A single damaged item sets the flag, though the items that did decode are still returned beside
// it.
DecodedFile decodedFile(std::string_view bytes) {
    auto decoded = StoredList::decode(bytes, decodedPrint);
    return {std::move(decoded.items), decoded.damage.any()};
}

// Tells SettledRead how to judge the text: good only when nothing in it is damaged, and worth as
// many values as prints decode. Reading and saving both take their options here, so they judge the
// file by the same rules.
platform::SettledRead::Options printsFileOptions(const std::filesystem::path& path) {
    platform::SettledRead::Options options{path, voiceprintsReadLimit,
                                           [](std::string_view text) { return !decodedFile(text).damaged; }};
    options.values = [](std::string_view text) { return decodedFile(text).prints.size(); };
    return options;
}

// The prints of the file once it settled (off the main thread this waits for another program's
// write to end). One that settled as something else is set aside, and the prints of its last good
// copy, else those that decoded of it, are the base, so a change loses no voice; before a change, one
// that cannot be read is set aside too. None when nothing may be written: the file could not be set
// aside, or has not settled (for a read alone, what is known of it then: its last good copy, else what
// decodes of it).
std::optional<std::vector<Print>> settledPrints(const std::filesystem::path& path, bool forChange) {
    using Kind = platform::SettledRead::Found::Kind;
    auto found = platform::SettledRead(printsFileOptions(path)).settle();
    switch (found.kind) {
    case Kind::decoded:
        return decodedFile(found.text).prints;
    case Kind::missing:
        // A missing file is an empty list and no failure, so the first remember can create it.
        return std::vector<Print>{};
    case Kind::setAside:
        // An error here means the move aside failed and the damaged file still stands at its path.
        // Returning none keeps remember from writing over it.
        if (found.error) {
            Log::write("⚠ meeting/voices: voiceprints.json does not read and cannot be set aside - " +
                       found.error->reason() + "; nothing remembered");
            return std::nullopt;
        }
        (void)Files::setMode(found.setAside, Files::privateFileMode);
        {
            // If two of five voices still decode, a last good copy gives back all five; without
            // one the change goes on from the two.
            auto prints = decodedFile(found.lastGood.value_or(found.text)).prints;
            Log::write("⚠ meeting/voices: voiceprints.json does not read - kept as " +
                       found.setAside.filename().string() + ", " + std::to_string(prints.size()) +
                       " voices read " + (found.lastGood ? "from its last good copy" : "from it"));
            return prints;
        }
    case Kind::unreadable: {
        // A plain read moves nothing here. Without a last good copy the text "[]" decodes to no
        // prints.
        if (!forChange) {
            return decodedFile(found.lastGood.value_or("[]")).prints;
        }
        const std::string why = "cannot be read (" + found.error->reason() + ")";
        // Another user's link is refused, as the folder walk refuses one: neither followed nor moved.
        if (found.error->standing == platform::FileError::Standing::otherUsersLink) {
            Log::write("⚠ meeting/voices: voiceprints.json " + why + " - left as it is; nothing remembered");
            return std::nullopt;
        }
        // Kept aside, as a file that does not read is: the voices of a later change go in its place.
        auto aside = Files::setAside(path);
        if (!aside) {
            Log::write("⚠ meeting/voices: voiceprints.json " + why + " and cannot be set aside - " +
                       aside.error().reason() + "; nothing remembered");
            return std::nullopt;
        }
        (void)Files::setMode(*aside, Files::privateFileMode);
        Log::write("⚠ meeting/voices: voiceprints.json " + why + " - kept as " + aside->filename().string() +
                   ", 0 voices read from it");
        return std::vector<Print>{};
    }
    case Kind::unsettled:
    case Kind::undecodable:
        // A read can make do with what is known now. A change would replace a file that another
        // program is still writing, so it gives up and the new voice is not stored.
        if (!forChange) {
            return decodedFile(found.lastGood.value_or(found.text)).prints;
        }
        Log::write(
            "⚠ meeting/voices: voiceprints.json is being written by another program; nothing remembered");
        return std::nullopt;
    }
    // Each case above returns, so this is reached only by a kind outside the list.
    return std::nullopt;
}

} // namespace

// An absent setting counts as off. Here only remember asks; load and match work whatever it says.
bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(false);
}

std::filesystem::path url() {
    auto folder = platform::Environment::current().value(locationVariable);
    if (!folder) {
        return MeetingStore::rootPath() / fileName;
    }
    // The rest after "~" is appended as text because joining paths would go wrong: "/voices" is
    // absolute, and the path operator would let it replace the home.
    if (folder->starts_with("~")) {
        return std::filesystem::path(Files::home().string() + folder->substr(1)) / fileName;
    }
    return std::filesystem::path(*folder) / fileName;
}

// Takes no lock and turns none into an empty list, so a caller cannot tell a missing file from one
// that gave nothing. Even this call may end with a damaged file set aside, since that happens
// while the read settles.
std::vector<Print> load() {
    return settledPrints(url(), false).value_or(std::vector<Print>{});
}

// Replaces the whole file, so the list passed must hold every print that is to stay. It takes no
// lock of its own; remember calls it under the shared one.
void save(const std::vector<Print>& prints) {
    Json list = Json::array();
    for (const auto& print : prints) {
        // JSON has no number for NaN or infinity, so such a value could not be read back as one. A
        // single one ends the save before anything is written, and the file keeps its earlier
        // list.
        if (!std::ranges::all_of(print.embedding, [](double x) { return std::isfinite(x); })) {
            return;
        }
        list.push_back(Json{{"name", print.name},
                            {"embedding", print.embedding},
                            {"added", MeetingStore::isoDateText(print.added)},
                            {"meeting", print.meeting}});
    }
    // The folder is made before the write, as it may not exist yet on a first save.
    auto path = url();
    (void)Files::createPrivateFolder(path.parent_path());
    auto wrote = platform::SettledRead(printsFileOptions(path)).write(platform::dumpJson(list, 2) + "\n");
    if (!wrote) {
        Log::write("⚠ meeting/voices: voiceprints not saved - " + wrote.error().reason());
    }
}

// Cosine of the angle between the two, from -1 to 1, whatever their lengths as vectors: {3, 4}
// against {6, 8} gives 50 / (5 * 10) = 1, and {1, 0} against {0, 1} gives 0.
double similarity(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 0;
    }
    double aa = sumOfSquares(a), bb = sumOfSquares(b);
    // Written as a negation so that NaN is caught along with 0: NaN > 0 is false. Either would
    // spoil the division below.
    if (!(aa > 0) || !(bb > 0)) {
        return 0;
    }
    double dot = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
    }
    return dot / (std::sqrt(aa) * std::sqrt(bb));
}

// Gives the closest print only when the choice is clear: it must reach `least` and lead the second
// by `margin`. With `least` at 0.7, scores of 0.85 and 0.7 give the first, while 0.85 and 0.8 give
// none. Names are not compared, so two close prints of one person block each other too.
std::optional<Match> best(const std::vector<double>& embedding, const std::vector<Print>& prints,
                          double least) {
    if (embedding.empty() || prints.empty()) {
        return std::nullopt;
    }
    std::vector<Match> scored;
    scored.reserve(prints.size());
    for (const auto& print : prints) {
        scored.push_back(Match{print.name, similarity(embedding, print.embedding)});
    }
    std::ranges::stable_sort(scored, std::greater<>(), &Match::similarity);
    if (scored[0].similarity < least) {
        return std::nullopt;
    }
    // A lone print has no rival, so `least` alone decides for it.
    if (scored.size() > 1 && scored[0].similarity - scored[1].similarity < margin) {
        return std::nullopt;
    }
    return scored[0];
}

// Finds the best print for each voice by itself, then hands out the names from the highest score
// down. If voices scoring 0.9 and 0.8 both point to Anna, the first gets the name and the other is
// left out of the result; it is not offered its second-best print.
std::map<std::string, Match> match(const std::vector<std::pair<std::string, std::vector<double>>>& voices,
                                   const std::vector<Print>& prints, double least) {
    std::vector<std::pair<std::string, Match>> candidates;
    for (const auto& [label, embedding] : voices) {
        if (auto found = best(embedding, prints, least)) {
            candidates.emplace_back(label, std::move(*found));
        }
    }
    std::ranges::stable_sort(candidates, std::greater<>(), [](const auto& c) { return c.second.similarity; });
    std::map<std::string, Match> named;
    std::set<std::string> used;
    for (auto& [label, found] : candidates) {
        // The label test matters when one label comes twice in `voices`: its better score was
        // placed first. The skipped entry does not mark its name as used, so another voice can
        // still take it.
        if (used.contains(found.name) || named.contains(label)) {
            continue;
        }
        used.insert(found.name);
        named.emplace(label, std::move(found));
    }
    return named;
}

// Replaces in two passes: first a print that sounds like this one, whatever its name, then the
// prints under the same name, whatever their sound. The new print goes last, stamped with the
// current time.
void remember(const std::string& name, const std::vector<double>& embedding, const std::string& meeting) {
    std::string trimmed(Text::trimmed(name));
    if (!isEnabled() || embedding.empty() || trimmed.empty()) {
        return;
    }
    std::lock_guard serial(platform::Platform::current().shared<VoiceprintWrites>().lock);
    auto read = settledPrints(url(), true);
    if (!read) {
        return;
    }
    std::vector<Print> prints = std::move(*read);
    double newSquares = sumOfSquares(embedding);
    for (auto it = prints.begin(); it != prints.end(); ++it) {
        // Reaching `threshold` is enough to count as one voice here; the lead that best asks for
        // plays no part.
        if (it->embedding.size() == embedding.size() && newSquares > 0 && sumOfSquares(it->embedding) > 0 &&
            similarity(it->embedding, embedding) >= threshold) {
            if (!sameNameIgnoringCase(it->name, trimmed)) {
                Log::write("meeting/voices: «" + it->name + "» and «" + trimmed + "» - one voice, keeping «" +
                           trimmed + "»");
            }
            // Erasing makes the iterator invalid, so the loop must end here. Only the first print
            // in list order that matches by sound is replaced.
            prints.erase(it);
            break;
        }
    }
    std::erase_if(prints, [&](const Print& print) { return sameNameIgnoringCase(print.name, trimmed); });
    prints.push_back(Print{trimmed, embedding, platform::Clock::active().now(), meeting});
    save(prints);
    Log::write("meeting/voices: remembered voice «" + trimmed + "» (voiceprints total " +
               std::to_string(prints.size()) + ")");
}

// Walks the text letter by letter: a number opens a voice, letters gather into a word, and the
// first word of two or more letters after the number becomes its name. "1 - анна петрова" gives
// «Анна», because storing a name clears the number and the second word finds none.
std::map<std::string, std::string> parseLegacyLabels(std::string_view text, std::string_view label) {
    std::map<std::string, std::string> names;
    if (std::ranges::none_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return names;
    }
    std::string replaced(text);
    // The label is made of letters and could pass for a name: in "Собеседник 1, Собеседник 2 -
    // Борис" voice 1 would be called «Собеседник». An empty label must skip the loop, as it is
    // found at every position and the inserted spaces would never end.
    if (!label.empty()) {
        for (std::size_t at = replaced.find(label); at != std::string::npos;
             at = replaced.find(label, at + 1)) {
            replaced.replace(at, label.size(), " ");
        }
    }
    std::optional<int> number;
    std::u32string pending;
    bool inNumber = false;
    auto flush = [&] {
        // A one-letter word is dropped and the number waits for the next: "1 - я анна" gives
        // «Анна». A number outside 1 to 20 names nobody. When a number comes twice, the later name
        // wins.
        if (number && pending.size() >= 2 && *number >= legacyFirstVoice && *number <= legacyLastVoice) {
            std::string first = Text::uppercased(Text::toUtf8(pending.substr(0, 1)));
            names[std::string(label) + " " + std::to_string(*number)] =
                first + Text::toUtf8(pending.substr(1));
            number.reset();
        }
        pending.clear();
    };
    for (char32_t c : Text::codePoints(replaced)) {
        if (Text::isNumber(c)) {
            // Closes a word that runs straight into a digit, as in "1 анна2", while the number it
            // belongs to is still 1.
            flush();
            // Text::isNumber may take characters other than 0 to 9; such a one clears the number,
            // and the word after it names nobody. The cap of 1000 keeps a long run of digits from
            // overflowing int and still lies outside the voices accepted.
            bool digit = c >= U'0' && c <= U'9';
            // Consecutive digits make one number, so voice 12 is not read as voice 2.
            number = !digit ? std::nullopt
                            : std::optional(inNumber && number ? std::min(*number * 10 + int(c - U'0'), 1000)
                                                               : int(c - U'0'));
            inNumber = digit;
            continue;
        }
        inNumber = false;
        if (Text::isLetter(c)) {
            pending += c;
        } else if (!pending.empty()) {
            flush();
        }
    }
    // A word at the very end has no separator after it to flush it.
    flush();
    return names;
}

// Acts only on a record that reads, has an `otherName` and has no voice names yet, so names
// already there are not replaced. Once the parsed names are stored, a further call returns an
// empty map. `otherName` itself is left as it was.
std::map<std::string, std::string> voiceNamesFromLegacyLabels(const MeetingStore::Folder& folder,
                                                              std::string_view label) {
    auto meta = MeetingStore::readMeta(folder);
    if (!meta || !meta->voiceNames.empty() || !meta->otherName) {
        return {};
    }
    auto names = parseLegacyLabels(*meta->otherName, label);
    if (names.empty()) {
        return names;
    }
    MeetingStore::updateMeta(folder, [&](MeetingStore::Meta& record) { record.voiceNames = names; });
    std::string entries;
    for (const auto& [voice, person] : names) {
        entries += (entries.empty() ? "" : ", ") + voice + " = " + person;
    }
    Log::write("meeting/voices: legacy labels «" + *meta->otherName + "» parsed into voice names - " +
               entries);
    return names;
}

} // namespace marlet::MeetingVoiceID
