#include "platform/foundation/DistributedNotifications.hpp"
#include "platform/foundation/Files.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppQuit.hpp"
#include "shell/LaunchNotice.hpp"
#include "shell/SingleInstanceClaim.hpp"
#include "shell/SingleInstanceLock.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FullDatagramSocket.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Lock = SingleInstanceLock;

class SingleInstanceTest : public testing::ShellTest {
protected:
    std::filesystem::path url = Lock::defaultURL();
    double uptime = 0;
    // The scan's clock: each pause moves it on, so the 0.75 s pass without waiting.
    SingleInstanceClaim::Clock testClock{[this] { return uptime; },
                                         [this](double seconds) { uptime += seconds; }};
    int holder = -1;

    ~SingleInstanceTest() override {
        if (holder >= 0) {
            ::close(holder);
        }
    }

    // Another copy's hold on the lock, with `contents` in the file.
    void holdLock(std::string_view contents) {
        std::filesystem::create_directories(url.parent_path());
        holder = ::open(url.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        ASSERT_EQ(::write(holder, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    }
    std::shared_ptr<platform::StandInApp> launchCopy(std::string bundleIdentifier) {
        return launch(std::move(bundleIdentifier), "Marlet Dev");
    }
    bool claim(LaunchPresentationRequest presentation = LaunchPresentationRequest::automatic) {
        std::unique_ptr<Lock> lock;
        bool goesOn = SingleInstanceClaim::claim(presentation, lock, testClock);
        held = std::move(lock);
        return goesOn;
    }
    std::unique_ptr<Lock> held;
};

TEST_F(SingleInstanceTest, BundleIdentifiersAndOwnerLinesFollowTheirRules) {
    for (auto [identifier, valid] : std::vector<std::pair<std::string, bool>>{{"com.marlet", true},
                                                                              {"A-z_0.9", true},
                                                                              {std::string(255, 'a'), true},
                                                                              {std::string(256, 'a'), false},
                                                                              {"", false},
                                                                              {"com/marlet", false},
                                                                              {"com marlet", false},
                                                                              {"com.marlét", false}}) {
        EXPECT_EQ(Lock::isValidBundleIdentifier(identifier), valid) << identifier;
        if (!valid) {
            EXPECT_THAT(Lock::acquire(url, 4211, identifier),
                        ::testing::VariantWith<Lock::Unavailable>(
                            ::testing::Field(&Lock::Unavailable::error, EINVAL)));
        }
    }
    using Owner = Lock::Owner;
    for (auto [text, owner] : std::vector<std::pair<std::string, std::optional<Owner>>>{
             {"pid=4211\nbundle=com.marlet\n", Owner{4211, "com.marlet"}},
             {"bundle=com.marlet\n\n\npid=4211", Owner{4211, "com.marlet"}},
             {"pid=12\npid=34\nbundle=com.marlet\n", Owner{34, "com.marlet"}},
             {"pid=34\npid=x\nbundle=com.marlet\n", Owner{34, "com.marlet"}},
             {"pid=1\nbundle=com.marlet\n", std::nullopt},
             {"pid=0\nbundle=com.marlet\n", std::nullopt},
             {"pid=-5\nbundle=com.marlet\n", std::nullopt},
             {"pid=2147483648\nbundle=com.marlet\n", std::nullopt},
             {"pid=4211\nbundle=com/marlet\n", std::nullopt},
             {"pid=4211\n", std::nullopt}}) {
        EXPECT_EQ(Lock::parseOwner(text), owner) << text;
    }
}

TEST_F(SingleInstanceTest, TheHolderWritesItselfIntoAPrivateFileAndASecondTakerSeesIt) {
    auto first = Lock::acquire(url, 4211, "com.marlet", testClock.pause);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Lock>>(first));
    EXPECT_EQ(read(url), "pid=4211\nbundle=com.marlet\n");
    EXPECT_EQ(mode(url), 0600u);
    EXPECT_EQ(mode(url.parent_path()), 0700u);
    EXPECT_TRUE(::fcntl(std::get<std::unique_ptr<Lock>>(first)->fileDescriptor(), F_GETFD) & FD_CLOEXEC);

    auto second = Lock::acquire(url, 5000, "com.marlet.local", testClock.pause);
    ASSERT_TRUE(std::holds_alternative<Lock::Contended>(second));
    EXPECT_EQ(std::get<Lock::Contended>(second).owner, (Lock::Owner{4211, "com.marlet"}));
    EXPECT_EQ(read(url), "pid=4211\nbundle=com.marlet\n");

    first = Lock::Unavailable{}; // the holder goes, and with it the lock
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Lock>>(Lock::acquire(url, 5000, "com.marlet.local")));
    EXPECT_EQ(read(url), "pid=5000\nbundle=com.marlet.local\n");
}

// What is at the lock's path is checked before a byte of it changes: a link is not followed, and a
// file with a second name or of another kind is refused.
TEST_F(SingleInstanceTest, ALinkASecondNameOrAnotherKindOfFileIsRefusedUntouched) {
    auto victim = home() / "victim";
    struct Case {
        std::string name;
        std::function<void()> plant;
        int error;
    };
    for (const Case& c : std::vector<Case>{
             {"symbolic link", [&] { std::filesystem::create_symlink(victim, url); }, ELOOP},
             {"second hard link", [&] { std::filesystem::create_hard_link(victim, url); }, EPERM},
             {"fifo", [&] { ::mkfifo(url.c_str(), 0600); }, EPERM},
             {"folder", [&] { std::filesystem::create_directory(url); }, EISDIR}}) {
        std::filesystem::remove_all(url.parent_path());
        std::filesystem::create_directories(url.parent_path());
        write(victim, "precious");
        ::chmod(victim.c_str(), 0644);
        c.plant();
        auto acquired = Lock::acquire(url, 4211, "com.marlet", testClock.pause);
        ASSERT_TRUE(std::holds_alternative<Lock::Unavailable>(acquired)) << c.name;
        EXPECT_EQ(std::get<Lock::Unavailable>(acquired).error, c.error) << c.name;
        EXPECT_EQ(read(victim), "precious") << c.name;
        EXPECT_EQ(mode(victim), 0644u) << c.name;
    }
}

TEST_F(SingleInstanceTest, ALaunchThatCannotTakeTheLockDoesNotStart) {
    std::filesystem::create_directories(url.parent_path());
    std::filesystem::create_symlink(home() / "elsewhere", url);
    EXPECT_FALSE(claim());
    EXPECT_THAT(
        logLines(),
        ElementsAre("⛔ single-instance lock is unavailable (errno 40: Too many levels of symbolic links); "
                    "Marlet will not start its runtime",
                    "service exit: single-instance lock unavailable"));
    EXPECT_FALSE(std::filesystem::exists(home() / "elsewhere"));
    EXPECT_EQ(AppQuit::exitStatus(), 1);
    EXPECT_TRUE(LaunchNotice::stopsLaunch()) << "the launch stops with its notice, for the person's quit";
}

TEST_F(SingleInstanceTest, ADuplicateForwardsOnlyAnOnboardingPreviewToTheLiveCopy) {
    auto copy = launchCopy("com.marlet.dev");
    launch("com.apple.TextEdit", "TextEdit");
    holdLock("pid=" + std::to_string(copy->pid()) + "\nbundle=com.marlet.dev\n");
    int previews = 0;
    auto observer = platform::DistributedNotifications::shared().observe(
        "com.marlet.dev.showOnboardingPreview", [&](const platform::Notification&) { ++previews; });

    EXPECT_FALSE(claim(LaunchPresentationRequest::automatic));
    clock.runUntilIdle();
    EXPECT_EQ(previews, 0);
    EXPECT_NE(desktop.workspace().frontmostPid(), copy->pid());
    EXPECT_EQ(logCount("regular repeat launch leaves the live Marlet windows unchanged"), 1);

    EXPECT_FALSE(claim(LaunchPresentationRequest::onboardingPreview));
    clock.runUntilIdle();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(desktop.workspace().frontmostPid(), copy->pid());
    EXPECT_EQ(held, nullptr);
    const std::string duplicate = "⚠ Marlet is already running (pid " + std::to_string(copy->pid()) +
                                  ", identity com.marlet.dev); closing duplicate instance";
    EXPECT_EQ(logCount(duplicate), 2);
    EXPECT_EQ(
        logCount("forwarding an explicit presentation request to the live Marlet identity com.marlet.dev"),
        1);
    EXPECT_EQ(logCount("service exit: duplicate instance"), 2);
    EXPECT_EQ(AppQuit::exitStatus(), 0) << "a duplicate is no failure";
}

TEST_F(SingleInstanceTest, AForwardThatDoesNotReachTheLiveCopySaysSo) {
    auto copy = launchCopy("com.marlet.dev");
    holdLock("pid=" + std::to_string(copy->pid()) + "\nbundle=com.marlet.dev\n");
    auto& notifications = platform::DistributedNotifications::shared();
    ASSERT_TRUE(platform::Files::createPrivateFolder(notifications.folder()));
    testing::FullDatagramSocket live(notifications.folder() / "0-0");
    ASSERT_TRUE(live.isFull());

    const std::string missed =
        "⚠ duplicate launch: the presentation request did not reach the live Marlet (pid " +
        std::to_string(copy->pid()) +
        "): notification not delivered: " + (notifications.folder() / "0-0").string() +
        " (Resource temporarily unavailable)";
    EXPECT_FALSE(claim(LaunchPresentationRequest::onboardingPreview));
    EXPECT_EQ(logCount(missed), 1);

    live.drain();
    EXPECT_FALSE(claim(LaunchPresentationRequest::onboardingPreview));
    EXPECT_EQ(logCount(missed), 1);
}

TEST_F(SingleInstanceTest, AnOwnerThatIsNotALiveCopyIsNotForwardedTo) {
    auto stranger = launch("com.apple.TextEdit", "TextEdit");
    struct Case {
        std::string contents;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {"pid=" + std::to_string(stranger->pid()) + "\nbundle=com.marlet\n",
              "duplicate launch: lock owner does not match a live Marlet process; presentation forwarding "
              "skipped"},
             {"pid=" + std::to_string(stranger->pid()) + "\nbundle=com.other\n",
              "duplicate launch: lock owner identity could not be verified; presentation forwarding skipped"},
             {"pid=99999\nbundle=com.marlet\n",
              "duplicate launch: lock owner identity could not be verified; presentation forwarding skipped"},
             {"", "⚠ Marlet is already running; closing duplicate instance without presentation forwarding "
                  "because "
                  "lock-owner metadata is unavailable"}}) {
        if (holder >= 0) {
            ::close(holder);
        }
        std::filesystem::remove(url);
        holdLock(c.contents);
        const long before = logCount(c.line);
        uptime = 0;
        EXPECT_FALSE(claim(LaunchPresentationRequest::onboardingPreview));
        EXPECT_EQ(logCount(c.line), before + 1) << c.contents;
    }
    EXPECT_NEAR(uptime, 0.2, 1e-9); // the empty file was read 40 times, 5 ms apart
}

TEST_F(SingleInstanceTest, ALegacyAgentWithKeepAliveIsNamedAsTheSourceOfRepeatLaunches) {
    auto copy = launchCopy("com.marlet");
    holdLock("pid=" + std::to_string(copy->pid()) + "\nbundle=com.marlet\n");
    write(home() / "Library/LaunchAgents/com.local.veltane.plist",
          "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>KeepAlive</key><true/></dict></plist>");
    EXPECT_FALSE(claim());
    EXPECT_EQ(
        logCount("⚠ autostart: legacy agent uses KeepAlive=true and repeatedly launches duplicates; replace "
                 "it with {SuccessfulExit=false} in " +
                 (home() / "Library/LaunchAgents/com.local.veltane.plist").string() +
                 ", see app/README.md -> Autostart"),
        1);
}

// A copy from before the lock existed holds none but owns a key tap: the new copy takes the lock,
// finds it within the scan and closes.
TEST_F(SingleInstanceTest, AnOlderCopyWithoutTheLockClosesTheNewOne) {
    auto older = launchCopy("com.torvane.marlet");
    auto unrelated = launch("com.example.keys", "Key Tool");
    desktop.inputEvents().installForeignTap(unrelated->pid(),
                                            platform::eventMaskBit(platform::EventType::keyDown), true);
    desktop.inputEvents().installForeignTap(older->pid(),
                                            platform::eventMaskBit(platform::EventType::flagsChanged), true);
    EXPECT_FALSE(claim(LaunchPresentationRequest::onboardingPreview));
    ASSERT_NE(held, nullptr); // it holds the lock until it has exited
    EXPECT_GE(uptime, SingleInstanceClaim::olderCopyScan);
    EXPECT_EQ(logCount("⚠ an older Marlet copy without the instance lock is already running (pid " +
                       std::to_string(older->pid()) + "); closing the new copy"),
              1);
    EXPECT_EQ(logCount("service exit: older Marlet instance is already running"), 1);
    EXPECT_EQ(desktop.workspace().frontmostPid(), older->pid());
}

TEST_F(SingleInstanceTest, WithoutAnotherCopyTheLaunchGoesOnHoldingTheLock) {
    auto listening = launchCopy("com.marlet.dev");
    desktop.inputEvents().installForeignTap(listening->pid(),
                                            platform::eventMaskBit(platform::EventType::keyDown), false);
    EXPECT_TRUE(claim());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->owner(), (Lock::Owner{::getpid(), "com.marlet"}));
    EXPECT_TRUE(logLines().empty());
}

} // namespace
} // namespace marlet
