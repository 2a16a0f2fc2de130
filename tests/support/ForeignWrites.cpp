#include "tests/support/ForeignWrites.hpp"

namespace marlet::testing {
namespace {

namespace fs = std::filesystem;
using platform::ManualClock;

std::string_view firstHalf(std::string_view text) {
    return text.substr(0, text.size() / 2);
}

std::string_view secondHalf(std::string_view text) {
    return text.substr(text.size() / 2);
}

bool nothing(ForeignWriter&, const fs::path&, std::string_view, ManualClock&) {
    return true;
}

} // namespace

std::vector<ForeignWrite> foreignWrites() {
    return {
        {"empties it by name, then writes it",
         [](ForeignWriter& writer, const fs::path& file, std::string_view, ManualClock&) {
             return writer.empty(file);
         },
         [](ForeignWriter& writer, const fs::path& file, std::string_view text, ManualClock&) {
             return writer.write(file, text);
         }},
        {"empties it by name, then appends to it",
         [](ForeignWriter& writer, const fs::path& file, std::string_view, ManualClock&) {
             return writer.empty(file);
         },
         [](ForeignWriter& writer, const fs::path& file, std::string_view text, ManualClock&) {
             return writer.append(file, text);
         }},
        {"writes it in two halves with a pause, holding nothing open",
         [](ForeignWriter& writer, const fs::path& file, std::string_view text, ManualClock&) {
             return writer.write(file, firstHalf(text));
         },
         [](ForeignWriter& writer, const fs::path& file, std::string_view text, ManualClock& clock) {
             clock.advance(1.0);
             return writer.append(file, secondHalf(text));
         }},
        {"holds it open for 3 s in the middle of its write",
         [](ForeignWriter& writer, const fs::path& file, std::string_view text, ManualClock&) {
             return writer.hold(file) && writer.writeHeld(firstHalf(text));
         },
         [](ForeignWriter& writer, const fs::path&, std::string_view text, ManualClock& clock) {
             clock.advance(3.0);
             return writer.writeHeld(secondHalf(text)) && writer.closeHeld();
         }},
        {"replaces it by a rename",
         [](ForeignWriter& writer, const fs::path& file, std::string_view text, ManualClock&) {
             return writer.replace(file, text);
         },
         nothing},
        {"writes garbage and stops",
         [](ForeignWriter& writer, const fs::path& file, std::string_view, ManualClock&) {
             return writer.write(file, foreignGarbage);
         },
         nothing, true},
    };
}

} // namespace marlet::testing
