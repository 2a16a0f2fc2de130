/*
 * Reads the table of contents of an archive by running tar in listing mode, and judges from it
 * whether the archive may be unpacked. read() launches tar, collects its output and hands each
 * line to parseLine(), which yields a type, a size and a name. safeToUnpack() then goes over the
 * collected members, so nothing has to be written to disk before the decision.
 */
#include "recognition/ModelArchiveListing.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/SystemPrograms.hpp"

#include <charconv>
#include <ranges>

namespace marlet {

namespace {

// Mode, owner, size, date and time come before the name.
constexpr int fieldsBeforeName = 5;

// Compares whole parts between slashes: "a/../b" is caught, while "a..b" is an ordinary name.
bool hasParentPart(std::string_view name) {
    for (const auto part : std::views::split(name, '/')) {
        if (std::string_view(part.begin(), part.end()) == "..") {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<ModelArchiveListing::Member> ModelArchiveListing::parseLine(std::string_view line) {
    std::string_view rest = line;
    std::string_view fields[fieldsBeforeName];
    for (auto& field : fields) {
        // Columns are padded with a varying number of spaces, so all of them are skipped before a
        // field.
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(start);
        const auto end = rest.find(' ');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        field = rest.substr(0, end);
        // Exactly one space is removed after a field. After the last one, whatever follows belongs
        // to the name, including spaces at its start or inside it.
        rest.remove_prefix(end + 1);
    }
    if (fields[0].empty() || rest.empty()) {
        return std::nullopt;
    }
    // The first letter of the mode column gives the type: '-' for a regular file, 'd' for a
    // directory.
    Member member{fields[0].front(), 0, std::string(rest)};
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), size);
    // The number must fill the whole field. For "1,3" parsing stops at the comma, and a value too
    // large for 64 bits reports an error; both count as no size.
    if (error == std::errc() && end == fields[2].data() + fields[2].size()) {
        member.size = size;
    } else if (member.type == '-' || member.type == 'd') {
        return std::nullopt;
    } // a device's size column holds its numbers ("1,3"); it is refused by its type anyway
    return member;
}

std::expected<ModelArchiveListing, ModelArchiveListing::Failure>
ModelArchiveListing::read(const std::filesystem::path& archive) {
    platform::Process::Options options;
    options.executable = platform::SystemPrograms::tar().string();
    // These options keep each line easy to split: numeric owners contain no spaces, the full time
    // always takes two columns, and escaped names can't break a line in two.
    options.arguments = {
        "--list", "--verbose",     "--numeric-owner", "--full-time", "--quoting-style=escape",
        "--file", archive.string()};
    options.environment = platform::Environment::current().all();
    options.environment["LC_ALL"] =
        std::string("C"); // a string, not a literal: g++ 12 warns wrongly on the literal
    options.standardOutput = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return std::unexpected(Failure{Failure::Kind::launch, launched.error().message()});
    }
    // The output is read to its end before waiting. The other way round, tar could block on a full
    // pipe and never exit.
    const auto output = launched->output.readToEnd();
    const auto termination = launched->process->waitUntilExit();
    // A listing cut short by a failed run is refused as a whole.
    if (!output ||
        termination != platform::Process::Termination{platform::Process::Termination::Reason::exit, 0}) {
        return std::unexpected(Failure{});
    }
    ModelArchiveListing listing;
    for (const auto line : std::views::split(std::string_view(*output), '\n')) {
        const std::string_view text(line.begin(), line.end());
        if (text.empty()) {
            continue;
        }
        auto member = parseLine(text);
        if (!member) {
            // One unreadable line rejects the archive, as skipping it would hide a member from the
            // later check.
            return std::unexpected(Failure{});
        }
        listing.members.push_back(std::move(*member));
    }
    return listing;
}

bool ModelArchiveListing::safeToUnpack(std::uint64_t memberCap, std::uint64_t freeSpace) const {
    std::uint64_t total = 0;
    for (const auto& member : members) {
        // Links, devices and other special types are refused along with absolute names, names that
        // climb to a parent and members above the cap.
        if ((member.type != '-' && member.type != 'd') || member.name.starts_with('/') ||
            hasParentPart(member.name) || member.size > memberCap) {
            return false;
        }
        // The total never exceeds the free space, so the subtraction can't wrap, whereas adding
        // first could overflow. With 100 free and 60 taken, a member of 50 is more than the 40
        // left and is refused.
        if (member.size > freeSpace - total) {
            return false;
        }
        total += member.size;
    }
    return true;
}

} // namespace marlet
