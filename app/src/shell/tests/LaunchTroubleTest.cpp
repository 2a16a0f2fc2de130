#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "settings/InterfaceLanguage.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppState.hpp"
#include "shell/LaunchNotice.hpp"
#include "shell/SingleInstanceClaim.hpp"
#include "shell/SingleInstanceLock.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/FullDisk.hpp"

#include <gmock/gmock.h>
#include <regex>
#include <sstream>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const std::string diskFull =
    "Диск заполнен — Marlet не может сохранять свои файлы, пока не освободится место";

std::string launchNotice() {
    auto row = AppState::shared().warningRow(AppState::WarningRow::launchNotice);
    return row && !row->isHidden() ? row->title() : std::string();
}

// A launch on a disk that took a day's settings and a line of the log and then filled up: the app
// comes up and says so in the menu, every line of its log is whole, and the settings file is the one it
// was. Ends with the number of the first of these that failed; 0 when all held.
[[maybe_unused]] const bool fullDiskLaunch = testing::registerChildBody(
    "a launch on a full disk",
    [](const std::vector<std::string>&) {
        const fs::path home = std::getenv("HOME");
        testing::FullDisk disk(home / "Library");
        auto clockPtr = std::make_shared<platform::ManualClock>();
        platform::Platform platform{clockPtr};
        testing::useTestsBundle();
        platform::gpu::GpuSwitches::current().noDevice = true;
        testing::finishFirstRun();
        auto& defaults = platform::Defaults::standard();
        (void)defaults.set("launchTroubleTest", "before");
        (void)defaults.flush(); // in the file, as a day's settings are
        Log::write("a line before the disk filled");
        disk.fill();
        (void)defaults.set("launchTroubleTest", "after");
        AppDelegate::shared().setArguments({"Marlet"});
        AppDelegate::shared().finishLaunching();
        clockPtr->runUntilIdle();
        if (!AppDelegate::shared().ownsRuntimeInstance()) {
            return 1;
        }
        if (launchNotice() != diskFull) {
            return 2;
        }
        const std::string log = testing::readBack(Log::filePath()).value_or("");
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            if (!std::regex_match(line, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2} .*"))) {
                return 3;
            }
        }
        if (!log.ends_with("\n") || log.find(" a line before the disk filled\n") == std::string::npos) {
            return 4;
        }
        // What still fits in the log's last block is logged: the claim's line comes first.
        if (disk.hasVolume() &&
            log.find(" ⚠ single-instance lock: held, but its owner could not be written (errno "
                     "28: No space left on device)") == std::string::npos) {
            return 6;
        }
        const auto settings =
            platform::parseJson(testing::readBack(home / "Library/Preferences" /
                                                  (std::string(testing::FixtureBundle::identifier) + ".json"))
                                    .value_or(""));
        return settings && settings->value("launchTroubleTest", "") == "before" ? 0 : 5;
    },
    testing::ChildPlatform::byTheBody);

class LaunchTroubleTest : public testing::ShellTest {
protected:
    fs::path lock = SingleInstanceLock::defaultURL();

    // As the settings window picks it: stored, then given to every window.
    void pickLanguage(const char* code) {
        ASSERT_TRUE(AppLanguage::store(code, platform::Defaults::standard()));
        InterfaceLanguage::apply();
        clock.runUntilIdle();
    }

    std::vector<std::string> statusMenu() {
        std::vector<std::string> titles;
        desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
            titles = open.titles();
            open.dismiss();
        });
        AppState::shared().statusItem()->click();
        return titles;
    }
};

TEST_F(LaunchTroubleTest, ALaunchOnAFullDiskComesUpSaysSoAndTearsNothing) {
    EXPECT_TRUE(testing::exitedWith(testing::endOfChild("a launch on a full disk"), 0));
}

// The lock is the flock; the owner in the file is a courtesy: a copy that cannot write it still holds
// the lock, and a second copy closes without forwarding, as it does for an owner it cannot read.
TEST_F(LaunchTroubleTest, AnOwnerThatCannotBeWrittenLeavesTheLockHeldAndTheMenuSaysTheDiskIsFull) {
    std::optional<testing::FileSizeLimit> none(std::in_place, 0);
    std::unique_ptr<SingleInstanceLock> held;
    const bool goesOn = SingleInstanceClaim::claim(LaunchPresentationRequest::automatic, held);
    auto second = SingleInstanceLock::acquire(lock, 5000, "com.marlet.dev", [](double) {});
    const auto notice = LaunchNotice::menuTitle();
    none.reset();
    EXPECT_TRUE(goesOn);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->ownerNotWritten(), EFBIG);
    ASSERT_TRUE(std::holds_alternative<SingleInstanceLock::Contended>(second));
    EXPECT_EQ(std::get<SingleInstanceLock::Contended>(second).owner, std::nullopt);
    EXPECT_EQ(read(lock), "");
    EXPECT_EQ(notice, diskFull) << "the owner does not go in when the menu looks either";
    // Once there is room the owner goes in when the menu looks, and the notice goes.
    EXPECT_EQ(LaunchNotice::menuTitle(), std::nullopt);
    EXPECT_EQ(read(lock), "pid=" + std::to_string(::getpid()) + "\nbundle=com.marlet\n");
}

// The status menu shows the full disk while the writes it kept out fail again, and lets it go once
// they go in.
TEST_F(LaunchTroubleTest, TheMenuShowsTheFullDiskUntilTheWritesItKeptOutGoIn) {
    bool room = false;
    LaunchNotice::noteDiskFull([&] { return room; });
    AppState::shared().buildStatusMenu(false);
    AppState::shared().installStatusItem();
    EXPECT_EQ(launchNotice(), diskFull);
    const auto openMenu = [&] {
        desktop.menus().whenNextMenuOpens([](platform::OpenMenu& open) { open.dismiss(); });
        AppState::shared().statusItem()->click(platform::MouseButton::right);
    };
    openMenu();
    EXPECT_EQ(launchNotice(), diskFull);
    room = true;
    openMenu();
    EXPECT_EQ(launchNotice(), "");
}

// An update's new copy that could not take the place of the installed one names both places: where the
// installed version stays and where the new one runs; what the log could not take still comes first.
TEST_F(LaunchTroubleTest, AnUpdateThatCouldNotTakeItsPlaceSaysWhereEachVersionIs) {
    LaunchNotice::noteUpdateNotInPlace("/Applications/.marlet-update-1/unpacked/Marlet.app",
                                       "/Applications/Marlet.app");
    EXPECT_EQ(LaunchNotice::menuTitle(),
              "Обновление не встало на место /Applications/Marlet.app — там осталась прежняя версия; новая "
              "Marlet работает из /Applications/.marlet-update-1/unpacked/Marlet.app");
    LaunchNotice::noteLogOff(platform::FileError{ENOSPC, "/x", "write"}, [] { return false; });
    EXPECT_THAT(LaunchNotice::menuTitle().value_or(""),
                ::testing::StartsWith("Marlet работает без своего журнала"));
}

// Without the lock the runtime does not start: the status item says why and offers only Quit, which
// ends the process as the failure it is.
TEST_F(LaunchTroubleTest, SomethingElseAtTheLocksPathStopsTheLaunchAndTheMenuSaysWhy) {
    fs::create_directories(lock);
    testing::finishFirstRun();
    AppDelegate::shared().setArguments({"Marlet"});
    AppDelegate::shared().finishLaunching();
    clock.runUntilIdle();
    EXPECT_FALSE(AppDelegate::shared().ownsRuntimeInstance());
    EXPECT_FALSE(AppDelegate::shared().hasTerminated()) << "the person learns why first";
    const std::string why = "Marlet не запустился: на месте его файла блокировки " + lock.string() +
                            " лежит что-то другое — уберите это и запустите Marlet снова";
    EXPECT_THAT(statusMenu(), ElementsAre(why, "-", "Выход"));
    EXPECT_THAT(
        logLinesStarting("⛔"),
        ElementsAre("⛔ single-instance lock is unavailable (errno 21: Is a directory); Marlet will not "
                    "start its runtime"));
    desktop.menus().whenNextMenuOpens([](platform::OpenMenu& open) { open.click("Выход"); });
    AppState::shared().statusItem()->click();
    clock.runUntilIdle();
    EXPECT_TRUE(AppDelegate::shared().hasTerminated());
    EXPECT_EQ(AppQuit::exitStatus(), 1);
    EXPECT_TRUE(fs::is_directory(lock)) << "what stands there is left";
}

// What stands on the log's way, by where it stands and how it is made, with why the menu says the
// log is off in Russian and in English; the log keeps the English words.
struct LogFolderForm {
    const char* name;
    const char* at; // below the home
    std::function<bool(const fs::path& at, const fs::path& elsewhere)> plant;
    const char* reason;
    const char* english;
};

const LogFolderForm logFolderForms[] = {
    {"a file as the log folder", "Library/Logs/Marlet",
     [](const fs::path& at, const fs::path&) {
         return platform::Files::createPrivate(at, "mine").has_value();
     },
     "там файл, а не папка этого пользователя", "a file is there, not a folder of this user"},
    {"a file as ~/Library/Logs", "Library/Logs",
     [](const fs::path& at, const fs::path&) {
         return platform::Files::createPrivate(at, "mine").has_value();
     },
     "там файл, а не папка этого пользователя", "a file is there, not a folder of this user"},
    {"another user's link as the log folder", "Library/Logs/Marlet",
     [](const fs::path& at, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, at);
         return ::lchown(at.c_str(), 4242, 4242) == 0;
     },
     "там ссылка другого пользователя, а не папка этого пользователя",
     "a link of another user is there, not a folder of this user"},
    {"a folder a copy run as another user made", "Library/Logs",
     [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         return ::chown(at.c_str(), 4242, 4242) == 0;
     },
     "там папка другого пользователя, а не папка этого пользователя",
     "a folder of another user is there, not a folder of this user"},
};

class LogFolderLaunchTest : public LaunchTroubleTest, public ::testing::WithParamInterface<LogFolderForm> {};

// Marlet runs without its file log when a folder on the log's way cannot be used: the runtime starts,
// the status menu says why and where in the language picked, made again when another is picked, until
// the log takes lines again, and nothing is written where a link leads or into another user's folder.
TEST_P(LogFolderLaunchTest, TheRuntimeStartsWithoutItsLogAndTheMenuSaysWhy) {
    const LogFolderForm& form = GetParam();
    const fs::path at = home() / form.at;
    const fs::path elsewhere = home() / "elsewhere";
    testing::installAppStrings(bundle, {"en", "ru"});
    (void)AppLanguage::store("ru", platform::Defaults::standard());
    fs::remove_all(home() / "Library/Logs");
    fs::create_directories(elsewhere);
    fs::create_directories(at.parent_path());
    if (!form.plant(at, elsewhere)) {
        ASSERT_NE(::geteuid(), 0u) << "only another user's folder needs root to be made";
        GTEST_SKIP() << "another user's folder needs root to be made";
    }
    testing::finishFirstRun();
    AppDelegate::shared().setArguments({"Marlet"});
    ::testing::internal::CaptureStderr();
    AppDelegate::shared().finishLaunching();
    clock.runUntilIdle();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(AppDelegate::shared().ownsRuntimeInstance());
    EXPECT_FALSE(AppDelegate::shared().hasTerminated());
    EXPECT_THAT(told, ::testing::HasSubstr(std::string(": ") + form.english)) << "the log's own words";
    EXPECT_EQ(launchNotice(),
              "Marlet работает без своего журнала: " + at.string() + " недоступен (" + form.reason + ")");
    pickLanguage("en");
    EXPECT_EQ(launchNotice(),
              "Marlet runs without its log: " + at.string() + " is unavailable (" + form.english + ")");
    pickLanguage("ru");
    EXPECT_EQ(launchNotice(),
              "Marlet работает без своего журнала: " + at.string() + " недоступен (" + form.reason + ")");
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written where the link leads";
    if (fs::is_directory(fs::symlink_status(at))) {
        EXPECT_TRUE(fs::is_empty(at)) << "nothing written into the other user's folder";
    }

    fs::remove_all(at);
    if (!AppState::shared().statusItem()) {
        AppState::shared().installStatusItem();
    }
    desktop.menus().whenNextMenuOpens([](platform::OpenMenu& open) { open.dismiss(); });
    AppState::shared().statusItem()->click(platform::MouseButton::right);
    EXPECT_EQ(launchNotice(), "") << "the log takes lines again";
    EXPECT_TRUE(fs::exists(Log::filePath()));
}

INSTANTIATE_TEST_SUITE_P(Forms, LogFolderLaunchTest, ::testing::ValuesIn(logFolderForms),
                         [](const ::testing::TestParamInfo<LogFolderForm>& info) {
                             return "Form" + std::to_string(info.index);
                         });

} // namespace
} // namespace marlet
