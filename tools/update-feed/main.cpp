// update-feed key --out FILE: makes an Ed25519 key, writes its private half to FILE and prints the
// public half, the bundle's update key.
// update-feed sign --bundle APP --key FILE --base-url URL --out FOLDER [--channel NAME]
//     [--notes FILE] [--notes-format FORMAT] [--minimum-system VERSION]:
// archives the built bundle APP, signs it and adds it to the signed feed in FOLDER, as the update
// framework reads it from URL, with the daily check's downloads/latest.json beside it.
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "tools/common/CommandOptions.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/update-feed/UpdateFeed.hpp"

#include <cstdio>
#include <fstream>
#include <string>

using namespace marlet;

namespace {

constexpr const char* toolName = "update-feed";

const tools::ProgramUsage
    usage("usage: update-feed key --out FILE\n"
          "       update-feed sign --bundle APP --key FILE --base-url URL --out FOLDER"
          " [--channel NAME] [--notes FILE] [--notes-format FORMAT] [--minimum-system VERSION]\n");

std::string option(const std::map<std::string, std::string>& options, const std::string& name) {
    auto found = options.find(name);
    return found == options.end() ? "" : found->second;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    auto options = argc >= 2 ? tools::commandOptions(argc, argv) : std::nullopt;
    if (!options) {
        return usage.refuse();
    }
    const std::string command = argv[1];
    if (!tools::ProgramUsage::onlyKnown(
            *options, command == "key"
                          ? std::vector<std::string_view>{"out"}
                          : std::vector<std::string_view>{"bundle", "key", "base-url", "out", "channel",
                                                          "notes", "notes-format", "minimum-system"})) {
        return usage.refuse();
    }
    if (command == "key" && options->contains("out")) {
        const auto key = platform::Crypto::ed25519GenerateKey();
        if (!platform::OwnFile::write(option(*options, "out"),
                                      platform::Crypto::base64Encode(key.privateKey) + "\n")) {
            return tools::failRun(toolName, "cannot write " + option(*options, "out"));
        }
        std::printf("%s\n", platform::Crypto::base64Encode(key.publicKey).c_str());
        return 0;
    }
    if (command != "sign") {
        return usage.refuse();
    }
    for (const char* required : {"bundle", "key", "base-url", "out"}) {
        if (!options->contains(required)) {
            return usage.refuse();
        }
    }
    auto key = tools::UpdateFeed::readPrivateKey(option(*options, "key"));
    if (!key) {
        return tools::failRun(toolName, key.error());
    }
    tools::UpdateFeed::Release release;
    release.bundle = option(*options, "bundle");
    release.privateKey = *key;
    release.baseURL = option(*options, "base-url");
    release.out = option(*options, "out");
    if (options->contains("channel")) {
        release.channel = option(*options, "channel");
    }
    if (options->contains("notes")) {
        std::ifstream in(option(*options, "notes"), std::ios::binary);
        if (!in) {
            return tools::failRun(toolName, "cannot read " + option(*options, "notes"));
        }
        release.notes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (options->contains("notes-format")) {
        release.notesFormat = option(*options, "notes-format");
    }
    release.minimumSystemVersion = option(*options, "minimum-system");
    auto version = tools::UpdateFeed::publish(release);
    if (!version) {
        return tools::failRun(toolName, version.error());
    }
    std::printf("%s\n", version->c_str());
    return 0;
}
