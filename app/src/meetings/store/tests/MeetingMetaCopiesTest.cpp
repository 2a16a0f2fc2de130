// Two copies of the app over one meeting's record (a handover runs them side by side), each in a
// process of its own, while another program holds meta.json open emptied and then writes it back.
#include "meetings/store/MeetingMeta.hpp"

#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using MeetingStore::Meta;
using platform::Json;
using platform::SettledRead;

constexpr const char* copyBody = "a copy of the app over one meeting's record";

MeetingStore::Folder meetingFolder() {
    return MeetingStore::Folder{MeetingStore::rootPath() / "2026-03-05 14-07"};
}

fs::path heldFile() {
    return SettledRead::heldChangesOf(meetingFolder().url / MeetingStore::metaFileName);
}

// "title", "ownerTitle", "otherName", or a voice's name as "voiceNames.<label>".
void setMember(Meta& meta, const std::string& member, const std::string& value) {
    if (member == "title") {
        meta.title = value;
    } else if (member == "ownerTitle") {
        meta.ownerTitle = value;
    } else if (member == "otherName") {
        meta.otherName = value;
    } else if (member.starts_with("voiceNames.")) {
        meta.voiceNames[member.substr(member.find('.') + 1)] = value;
    }
}

// A copy of the app taking the test's steps: "set <member> <value>", the window's change on the
// main thread, answered "written" or "held" once its work is done; "settles", the other program's
// write reaching this copy's watch, answered "written" once nothing is held beside the record;
// "looks", a launch's update that changes nothing, answered as "settles".
[[maybe_unused]] const bool aCopy = testing::registerChildBody(copyBody, [](const auto&) {
    auto& clock = static_cast<platform::ManualClock&>(platform::Platform::current().clock());
    const auto folder = meetingFolder();
    const auto nothingHeld = [&] {
        return testing::runMainUntil([&] {
            clock.runUntilIdle();
            return !platform::Files::exists(heldFile());
        });
    };
    while (auto step = testing::nextStep()) {
        if (step->starts_with("set ")) {
            const auto space = step->find(' ', 4);
            const std::string member = step->substr(4, space - 4), value = step->substr(space + 1);
            const bool updated =
                MeetingStore::updateMeta(folder, [&](Meta& meta) { setMember(meta, member, value); });
            clock.runUntilIdle();
            testing::answerStep(!updated                                  ? "not updated"
                                : platform::Files::exists(heldFile()) ? "held"
                                                                        : "written");
        } else if (*step == "settles" || *step == "looks") {
            if (*step == "settles") {
                clock.advance(4 * SettledRead::quiet);
            } else if (!MeetingStore::updateMeta(folder, [](Meta&) {})) {
                testing::answerStep("not updated");
                continue;
            }
            testing::answerStep(nothingHeld() ? "written" : "held");
        }
    }
    return 0;
});

class MeetingMetaCopiesTest : public testing::MeetingStoreTest {};

// Whatever the order in which the two copies change the record while it is being written, quit, and
// are told that it settled, every change either made is in meta.json once both are done, or held
// beside it and laid in by the next launch: each member one copy changed keeps its change, a member
// both changed keeps the later one (values name the copy and the step), a voice named by each keeps
// both names, a change an older build held is laid in first, and the other program's change stays.
// A copy told of the settled file after another copy wrote its changes in and changed the record
// again lays none of them a second time. Every step's answer says the order played as written: a
// change made while the file is held is held, any other is written at once.
TEST_F(MeetingMetaCopiesTest, EveryChangeEitherCopyMadeIsInTheRecordOnceBothAreDone) {
    const std::vector<std::vector<std::string>> orders = {
        {"A launches", "B launches", "the file is held", "A sets title", "B sets otherName", "A quits",
         "B quits", "the file settles"},
        {"A launches", "B launches", "the file is held", "A sets title", "B sets title", "the file settles",
         "A quits", "B quits"},
        {"A launches", "B launches", "the file is held", "B sets title", "A sets title", "B quits",
         "the file settles", "A quits"},
        {"A launches", "the file is held", "A sets title", "A quits", "B launches", "B sets title",
         "B sets ownerTitle", "the file settles", "B quits"},
        {"A launches", "B launches", "the file is held", "A sets voiceNames.S1", "B sets voiceNames.S2",
         "A sets ownerTitle", "B quits", "A quits", "the file settles"},
        {"A launches", "B launches", "the file is held", "A sets ownerTitle", "B sets ownerTitle",
         "A sets ownerTitle", "B sets ownerTitle", "A quits", "the file settles", "B sets title", "B quits"},
        {"A launches", "B launches", "the file is held", "A sets title", "the file settles",
         "the file is held", "B sets title", "A sets otherName", "A quits", "B quits", "the file settles"},
        {"an older build held", "A launches", "B launches", "the file is held", "B sets otherName",
         "A sets title", "A quits", "B quits", "the file settles"},
        {"A launches", "the file is held", "A sets title", "A quits", "A launches", "A sets otherName",
         "B launches", "B sets title", "the file settles", "A quits", "B quits"},
        {"A launches", "the file is held", "A sets title", "B launches", "the file settles",
         "B sets otherName", "B quits", "A quits"},
        {"the file is held", "A launches", "B launches", "B sets voiceNames.S1", "A sets voiceNames.S1",
         "B quits", "the file settles", "A sets title", "A quits"},
        {"A launches", "B launches", "the file is held", "B sets title", "A sets otherName",
         "the file is written back", "A sees it settle", "A sets title", "B sees it settle", "A quits",
         "B quits"},
    };
    const auto folder = meetingFolder();
    const fs::path file = folder.url / MeetingStore::metaFileName;
    for (const auto& order : orders) {
        std::string name;
        for (const auto& step : order) {
            name += (name.empty() ? "" : ", ") + step;
        }
        SCOPED_TRACE(name);
        fs::remove_all(folder.url);
        ASSERT_TRUE(MeetingStore::ensureRoot() && platform::Files::createPrivateFolder(folder.url));
        MeetingStore::writeMeta(Meta::fresh(clock.now(), std::string("Zoom")), folder);
        std::string before; // the file as the other program read it
        testing::ForeignWriter writer;
        bool holding = false;
        std::map<char, std::unique_ptr<testing::ChildThatMayWait>> copies;
        std::map<std::string, std::string> changed; // each member's last change, as the person made it
        const auto quit = [&](char copy) {
            copies[copy]->endSteps();
            EXPECT_TRUE(testing::exitedWith(copies[copy]->waitForEnd(), 0));
            copies.erase(copy);
        };
        for (std::size_t index = 0; index < order.size(); ++index) {
            const std::string& step = order[index];
            SCOPED_TRACE(step);
            const char copy = step[0];
            if (step == "the file is held") {
                before = testing::readBack(file).value();
                ASSERT_TRUE(writer.hold(file));
                holding = true;
            } else if (step == "the file settles" || step == "the file is written back") {
                auto record = platform::parseJson(before).value();
                record["language"] = "de";
                ASSERT_TRUE(writer.writeHeld(platform::dumpJson(record, 2)) && writer.closeHeld());
                holding = false;
                for (auto& [running, child] : copies) {
                    if (step == "the file settles") {
                        EXPECT_EQ(child->ask("settles"), "written") << "copy " << running;
                    }
                }
            } else if (step.ends_with("sees it settle")) {
                EXPECT_EQ(copies[copy]->ask("settles"), "written");
            } else if (step == "an older build held") {
                ASSERT_TRUE(platform::Files::writeAtomically(heldFile(), R"([{"otherName":"older"}])"));
                changed["otherName"] = "older";
            } else if (step.ends_with("launches")) {
                copies[copy] = std::make_unique<testing::ChildThatMayWait>(copyBody, std::vector<std::string>{},
                                                                           testing::ChildSteps::asked);
            } else if (step.ends_with("quits")) {
                quit(copy);
            } else {
                const std::string member = step.substr(step.rfind(' ') + 1);
                const std::string value = std::string(1, copy) + std::to_string(index);
                EXPECT_EQ(copies[copy]->ask("set " + member + " " + value), holding ? "held" : "written");
                changed[member] = value;
            }
        }
        ASSERT_TRUE(copies.empty());
        copies['N'] = std::make_unique<testing::ChildThatMayWait>(copyBody, std::vector<std::string>{},
                                                                  testing::ChildSteps::asked);
        EXPECT_EQ(copies['N']->ask("looks"), "written") << "the next launch";
        quit('N');

        const Json record = platform::parseJson(testing::readBack(file).value_or("")).value_or(Json());
        ASSERT_TRUE(record.is_object());
        for (const auto& [member, value] : changed) {
            const auto dot = member.find('.');
            const Json& object = dot == std::string::npos ? record : record["voiceNames"];
            EXPECT_EQ(object.value(member.substr(dot == std::string::npos ? 0 : dot + 1), ""), value) << member;
        }
        EXPECT_EQ(record["app"], "Zoom");
        EXPECT_EQ(record.value("language", ""), "de") << "the other program's change";
        EXPECT_FALSE(platform::Files::exists(heldFile()));
    }
}

} // namespace
} // namespace marlet
