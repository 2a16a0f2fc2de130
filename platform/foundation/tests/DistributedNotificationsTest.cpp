/*
 * Exercises notifications sent as datagrams to sockets that share one folder, first inside one
 * process and then between this process and a helper program it starts. What arrives is handed to
 * observers on the main queue, so a test has to let that queue run, through the clock or
 * runMainUntil, before it looks at what was heard. Failures come back from post or listenError
 * with a kind to compare. Cases that need a second user run under root and are passed over
 * otherwise.
 */
#include "platform/foundation/DistributedNotifications.hpp"

#include "platform/foundation/Process.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/FullDatagramSocket.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace marlet::platform;
using marlet::testing::modeOf;
using marlet::testing::runMainUntil;
namespace fs = std::filesystem;

namespace {

// Within one process, on the manual clock.
class DistributedNotificationsTest : public marlet::testing::PlatformTest {
protected:
    marlet::testing::TempFolder temp{"marlet-dn-test"};
    fs::path root = temp.path();
    fs::path folder = root / "dn";
};

// Between processes: the main loop waits for the other process's answer.
class DistributedAcrossProcesses : public marlet::testing::PlatformTest {
protected:
    // Puts the shared folder ahead of the test's own arguments, so that both processes meet at the
    // same sockets. A launch that fails is recorded as a test failure and gives null.
    std::shared_ptr<Process> spawn(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), folder.string());
        Process::Options options;
        options.executable = MARLET_DISTRIBUTED_PEER;
        options.arguments = std::move(arguments);
        options.environment = Environment::current().all();
        auto launched = Process::launch(options);
        EXPECT_TRUE(launched);
        return launched ? launched->process : nullptr;
    }
    // Any end but a plain exit gives -1, so a helper killed by a signal cannot pass for one that
    // returned 0.
    static int exitStatus(const std::shared_ptr<Process>& process) {
        auto ended = process->waitUntilExit();
        return ended.reason == Process::Termination::Reason::exit ? ended.status : -1;
    }

    marlet::testing::TempFolder temp{"marlet-dn-test"};
    fs::path root = temp.path();
    fs::path folder = root / "dn";
    // Declared last, so it is built once the folder's path is known and destroyed before temp.
    DistributedNotifications center{folder};
};

} // namespace

TEST_F(DistributedNotificationsTest, OwnPostsReachOwnObserversOnTheMainQueue) {
    DistributedNotifications center(folder);
    std::vector<Json> heard;
    auto token = center.observe("com.apple.accessibility.api", [&](const Notification& n) {
        EXPECT_TRUE(Thread::isMainThread());
        heard.push_back(n.userInfo);
    });
    auto other = center.observe("com.marlet.showPrefs", [&](const Notification&) { ADD_FAILURE(); });
    EXPECT_EQ(center.listenError(), std::nullopt);
    EXPECT_EQ(modeOf(folder), 0700u);

    // A post returns before its observer runs, so heard stays empty until the clock runs the main
    // queue. The second post carries no userInfo and arrives as a null Json.
    ASSERT_TRUE(center.post("com.apple.accessibility.api", {{"n", 1}}));
    ASSERT_TRUE(center.post("com.apple.accessibility.api"));
    EXPECT_TRUE(heard.empty());
    clock.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<Json>{Json{{"n", 1}}, Json(nullptr)}));

    EXPECT_EQ(center.post("").error().kind, DistributedNotifications::Error::Kind::invalidName);
    // The payload alone is as long as the limit, so the name and the JSON around it put the whole
    // over it.
    std::string big(DistributedNotifications::maxDatagram, 'x');
    EXPECT_EQ(center.post("com.apple.accessibility.api", {{"big", big}}).error().kind,
              DistributedNotifications::Error::Kind::tooLarge);
    clock.runUntilIdle();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DistributedNotificationsTest, TheSocketFolderMustBeAPrivateFolderOfThisUser) {
    // The umask cuts mkdir's mode, so the chmod makes sure of 0755. A folder of the user's own
    // that is too open is tightened and used, not refused.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ::chmod(folder.c_str(), 0755);
    {
        DistributedNotifications center(folder);
        auto token = center.observe("n", [](const Notification&) {});
        EXPECT_EQ(center.listenError(), std::nullopt);
        EXPECT_EQ(modeOf(folder), 0700u);
    }
    fs::remove_all(folder);

    fs::path elsewhere = root / "elsewhere";
    fs::create_directory(elsewhere);
    // The link leads to a folder this same user made and is refused even so: the path has to hold
    // the folder itself.
    fs::create_directory_symlink(elsewhere, folder);
    DistributedNotifications linked(folder);
    auto token = linked.observe("n", [](const Notification&) {});
    ASSERT_TRUE(linked.listenError());
    EXPECT_EQ(linked.listenError()->kind, DistributedNotifications::Error::Kind::unsafeFolder);
    EXPECT_EQ(linked.post("n").error().kind, DistributedNotifications::Error::Kind::unsafeFolder);

    if (::geteuid() == 0) {
        fs::remove(folder);
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        DistributedNotifications foreign(folder);
        EXPECT_EQ(foreign.post("n").error().kind, DistributedNotifications::Error::Kind::unsafeFolder);
    }
}

TEST_F(DistributedNotificationsTest, APostRemovesTheSocketsOfGoneProcesses) {
    ASSERT_TRUE(Files::createPrivateFolder(folder));
    fs::path stale = folder / "999999-0";
    int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    // Binding makes the socket's file, and closing the descriptor leaves it behind, as a process
    // that ended without tidying up would.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(stale));

    DistributedNotifications center(folder);
    ASSERT_TRUE(center.post("n"));
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(DistributedNotificationsTest, AListenerThatTakesNoMoreMakesThePostFailAndTheOthersStillHearIt) {
    ASSERT_TRUE(Files::createPrivateFolder(folder));
    // Named to come first, so the post goes on past it.
    marlet::testing::FullDatagramSocket full(folder / "0-0");
    ASSERT_TRUE(full.isFull());
    DistributedNotifications other(folder); // a second listener, as another process would be
    int otherHeard = 0;
    auto otherToken = other.observe("n", [&](const Notification&) { ++otherHeard; });
    ASSERT_EQ(other.listenError(), std::nullopt);

    DistributedNotifications center(folder);
    int ownHeard = 0;
    auto ownToken = center.observe("n", [&](const Notification&) { ++ownHeard; });
    // One full socket turns the whole result into an error that names its path, yet the datagram
    // still reaches both observers: undelivered does not mean that nobody heard it.
    auto posted = center.post("n");
    ASSERT_FALSE(posted.has_value());
    EXPECT_EQ(posted.error().kind, DistributedNotifications::Error::Kind::undelivered);
    EXPECT_EQ(posted.error().path, folder / "0-0");
    EXPECT_EQ(posted.error().code, EAGAIN);
    ASSERT_TRUE(runMainUntil([&] { return otherHeard == 1; }));
    EXPECT_EQ(ownHeard, 1);

    full.drain();
    EXPECT_TRUE(center.post("n"));
}

TEST_F(DistributedAcrossProcesses, APostReachesAnotherProcessAndItsAnswerComesBack) {
    bool ready = false;
    std::optional<Json> reply;
    auto readyToken =
        center.observe("com.marlet.test.ping.ready", [&](const Notification&) { ready = true; });
    auto replyToken =
        center.observe("com.marlet.test.ping.reply", [&](const Notification& n) { reply = n.userInfo; });
    ASSERT_EQ(center.listenError(), std::nullopt);

    auto peer = spawn({"echo", "com.marlet.test.ping"});
    // The ping waits for this message; posted sooner, it could go out before the helper has a
    // socket to receive it.
    ASSERT_TRUE(runMainUntil([&] { return ready; }));
    ASSERT_TRUE(center.post("com.marlet.test.ping", {{"n", 7}}));
    ASSERT_TRUE(runMainUntil([&] { return reply.has_value(); }));
    EXPECT_EQ((*reply)["n"], 7);
    EXPECT_EQ((*reply)["pid"], peer->processIdentifier());
    EXPECT_EQ(exitStatus(peer), 0);
}

TEST_F(DistributedAcrossProcesses, DatagramsOfAnotherUserOrNotOfOurFormAreDropped) {
    int bad = 0;
    bool marker = false;
    auto badToken = center.observe("com.marlet.test.bad", [&](const Notification&) { ++bad; });
    auto markerToken = center.observe("com.marlet.test.marker", [&](const Notification&) { marker = true; });
    ASSERT_EQ(center.listenError(), std::nullopt);

    std::string longName(DistributedNotifications::maxNameLength + 1, 'n');
    auto malformed =
        spawn({"raw", "-", "not json", R"({"name": 5})", R"({"name": ""})", R"({"userInfo": {}})",
               R"(["com.marlet.test.bad"])", "{\"name\": \"" + longName + "\"}", "@oversize"});
    EXPECT_EQ(exitStatus(malformed), 0);

    // This datagram has the same form as the marker below and a name that is observed, so only the
    // sender's user can get it dropped.
    if (::geteuid() == 0) {
        auto stranger = spawn({"raw", "65534", R"({"name": "com.marlet.test.bad"})"});
        EXPECT_EQ(exitStatus(stranger), 0);
    }

    // Sent after the other helpers have exited, so it queues behind their datagrams on the same
    // socket. Once it is heard, the earlier ones have been dealt with, and a count of 0 means
    // dropped, not late.
    auto well = spawn({"raw", "-", R"({"name": "com.marlet.test.marker"})"});
    EXPECT_EQ(exitStatus(well), 0);
    ASSERT_TRUE(runMainUntil([&] { return marker; }));
    EXPECT_EQ(bad, 0);
}
