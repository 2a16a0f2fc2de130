// The folders on the way to what the app writes below the home: the log, the single-instance lock, a
// meeting's record, a model's download and the settings file, each written by the app's own writer,
// with the person's own link at each folder on the way, and with what is not theirs there.
#include "common/Log.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "models/Downloader.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "recognition/ServerManager.hpp"
#include "shell/SingleInstanceLock.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;

struct Destination {
    std::string name;
    std::function<fs::path()> folder;
    // Writes with the app's writer; whether it says it wrote.
    std::function<bool()> write;
    // Whether what it wrote stays (a download that fails removes its file).
    bool stays = true;
};

struct Form {
    std::string name;
    // Puts the form at `at`; false when it cannot be made here (another user's things need root).
    std::function<bool(const fs::path& at, const fs::path& elsewhere)> plant;
    // Whether the writer writes through it, into `elsewhere`.
    bool followed;
};

class FoldersOnTheWayTest : public testing::ShellTest {
protected:
    // Whether a download into `folder` opened its file there: nothing answers at its address, so one
    // that did fails only at its transfer.
    static bool downloadOpens(const fs::path& folder) {
        auto downloader = std::make_shared<Downloader>();
        bool done = false;
        downloader->onDone = [&](bool, std::optional<DownloadFailure>) { done = true; };
        downloader->start("http://127.0.0.1:9/ggml-base.bin", folder / "ggml-base.bin", std::nullopt, 1);
        EXPECT_TRUE(testing::runMainUntil([&] { return done; }));
        return downloader->transportError().has_value();
    }
    static bool holdsAnything(const fs::path& folder) { return fs::exists(folder) && !fs::is_empty(folder); }
};

using platform::Files;

TEST_F(FoldersOnTheWayTest, EveryWriterFollowsThePersonsOwnLinksAndNothingElseOnItsWay) {
    std::vector<std::unique_ptr<SingleInstanceLock>> locks;
    const std::vector<Destination> destinations = {
        {"the log", [] { return fs::path(Log::filePath()).parent_path(); },
         [] { return Log::write("a line").has_value(); }},
        {"the single-instance lock", [] { return SingleInstanceLock::defaultURL().parent_path(); },
         [&locks] {
             auto taken = SingleInstanceLock::acquire(SingleInstanceLock::defaultURL(), 4321, "com.marlet",
                                                      [](double) {});
             auto* held = std::get_if<std::unique_ptr<SingleInstanceLock>>(&taken);
             if (held == nullptr) {
                 return false;
             }
             locks.clear(); // the lock of the form before goes with its folder
             locks.push_back(std::move(*held));
             return true;
         }},
        {"a meeting's record", [] { return MeetingStore::rootPath(); },
         [] {
             try {
                 return fs::exists(MeetingStore::create(platform::Date{800000000.0}, "Zoom").url /
                                   "meta.json");
             } catch (const fs::filesystem_error&) {
                 return false;
             }
         }},
        {"a model's download", [] { return fs::path(ServerManager::shared().modelsDir()); },
         [] { return downloadOpens(ServerManager::shared().modelsDir()); }, false},
        {"the settings", [this] { return home() / "Library/Preferences"; },
         [writes = std::make_shared<int>(0)] {
             auto& defaults = platform::Defaults::standard();
             (void)defaults.set("foldersOnTheWay", ++*writes);
             return defaults.flush().has_value(); // written, or not, by the settings' writer
         }},
    };
    const std::vector<Form> forms = {
        {"the person's link to their folder elsewhere",
         [](const fs::path& at, const fs::path& elsewhere) {
             fs::create_directory_symlink(elsewhere, at);
             return true;
         },
         true},
        {"the person's relative link, through a second link of theirs",
         [this](const fs::path& at, const fs::path& elsewhere) {
             fs::create_directory_symlink(elsewhere, home() / "second");
             fs::create_directory_symlink(fs::relative(home() / "second", at.parent_path()), at);
             return true;
         },
         true},
        {"a link to another user's folder",
         [](const fs::path& at, const fs::path& elsewhere) {
             fs::create_directory_symlink(elsewhere, at);
             return ::chown(elsewhere.c_str(), 4242, 4242) == 0;
         },
         false},
        {"a link to a folder others can write in",
         [](const fs::path& at, const fs::path& elsewhere) {
             fs::create_directory_symlink(elsewhere, at);
             return ::chmod(elsewhere.c_str(), 0777) == 0;
         },
         false},
        {"a file",
         [](const fs::path& at, const fs::path&) {
             return Files::createPrivate(at, "the person's").has_value();
         },
         false},
        {"another user's folder",
         [](const fs::path& at, const fs::path&) {
             return fs::create_directory(at) && ::chown(at.c_str(), 4242, 4242) == 0;
         },
         false},
    };
    const fs::path elsewhere = home() / "elsewhere";
    for (const Destination& destination : destinations) {
        const fs::path folder = destination.folder();
        for (fs::path at = folder; at != home(); at = at.parent_path()) {
            for (const Form& form : forms) {
                SCOPED_TRACE(destination.name + ": " + form.name + " at " + at.string());
                const fs::path top = home() / *at.lexically_relative(home()).begin();
                locks.clear();
                fs::remove_all(top);
                fs::remove_all(elsewhere);
                fs::remove(home() / "second");
                fs::create_directories(elsewhere);
                ::chmod(elsewhere.c_str(), 0700);
                fs::create_directories(at.parent_path());
                if (!form.plant(at, elsewhere)) {
                    ASSERT_NE(::geteuid(), 0u) << "only another user's things need root to be made";
                    continue;
                }
                EXPECT_EQ(destination.write(), form.followed);
                EXPECT_EQ(holdsAnything(elsewhere), form.followed && destination.stays)
                    << "written where the person's link leads, and nowhere else";
                if (fs::is_directory(fs::symlink_status(at))) {
                    EXPECT_TRUE(fs::is_empty(at)) << "nothing in the other user's folder";
                } else if (fs::is_regular_file(fs::symlink_status(at))) {
                    EXPECT_EQ(read(at), "the person's");
                }
            }
        }
        // With nothing in the way the same writer writes, in the folder its owner makes.
        locks.clear();
        fs::remove_all(home() / *folder.lexically_relative(home()).begin());
        ASSERT_TRUE(Files::createPrivateFolder(folder));
        EXPECT_TRUE(destination.write()) << destination.name;
    }
}

} // namespace
} // namespace marlet
