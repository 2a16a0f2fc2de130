/*
 * Exercises how a launched copy of the app decides whether to eject the disk image it was
 * installed from. The pure verdict is tried on hand-made facts, then the mount filter and the file
 * readers on their own, and last the whole check on folders that stand for mounted volumes. Those
 * folders count as images through two things a test sets up before it checks: a row in a mount
 * table under the test's home, and a device attached to the fake desktop. Outcomes are read from
 * the desktop's list of ejected volumes and from the log.
 */
#include "shell/InstallerVolume.hpp"

#include "platform/foundation/Environment.hpp"
#include "shell/tests/ShellTest.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Kind = InstallerVolume::Verdict::Kind;
namespace fs = std::filesystem;

class InstallerVolumeTest : public testing::ShellTest {
protected:
    // The mount table is looked up under this root, so a check reads the file writeMountTable()
    // writes and not the machine's own mounts. It has to be set before a test calls check() or
    // scheduleCheck().
    InstallerVolumeTest() {
        platform::Environment::current().set("MARLET_SYSTEM_ROOT", (home() / "system").string());
    }

    // A read-only image mounted at `name` under the home's Volumes folder, holding the app's
    // executable with `contents` modified at `modified`, and the Applications link when given.
    fs::path mountImage(std::string_view name, std::string_view contents, std::time_t modified,
                        std::optional<std::string> link = std::string(InstallerVolume::applicationsTarget)) {
        // This makes just the folder. It becomes a mounted image once a test also names it in the
        // mount table and attaches its device, and tests leave out one of these steps on purpose.
        auto root = home() / "Volumes" / name;
        writeExecutable(root / "Marlet.app/Contents/MacOS/Marlet", contents, modified);
        if (link) {
            fs::create_symlink(*link, root / "Applications");
        }
        return root;
    }
    static void writeExecutable(const fs::path& path, std::string_view contents, std::time_t modified) {
        write(path, contents);
        // Access and modification times are both set, to whole seconds. It follows the write
        // because writing moves the modification time to now, and the stamps compared in these
        // tests need a fixed one.
        struct timespec times[2] = {{modified, 0}, {modified, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    void writeMountTable(std::string_view table) { write(home() / "system/proc/mounts", table); }
    // A mount point as the mount table writes it.
    static std::string escaped(const fs::path& path) {
        // Spaces separate the fields of a mount table row, so a space inside a path is written as
        // its octal code: "Marlet Installer" becomes "Marlet\040Installer". Unescaped, the path
        // would end at "Marlet" and the next field would be read from the middle of the name.
        std::string out;
        for (char c : path.string()) {
            out += c == ' ' ? std::string("\\040") : std::string(1, c);
        }
        return out;
    }
    fs::path installed() const { return home() / "Applications/Marlet.app"; }
    // `bundle` is the copy that counts as running. Its executable is derived from it, so a test
    // picks where the app runs from with one path.
    void check(const fs::path& bundle) {
        InstallerVolume::check("Marlet.app", "Marlet", bundle, bundle / "Contents/MacOS/Marlet", home());
    }
};

TEST_F(InstallerVolumeTest, VerdictOfOneVolume) {
    // A stamp is a size in bytes and a modification time in seconds. Two builds count as the same
    // when both agree.
    const InstallerVolume::FileStamp stamp{1000, 1700000000};
    // A volume that passes each condition, so with a matching stamp and an installed bundle it is
    // ejected. The rows below change one thing at a time, which ties each expected verdict to that
    // one change.
    const InstallerVolume::Facts image{"/Volumes/Marlet", true, true, true, stamp, "/Applications"};
    // Changes a copy, so `image` stays as it is for the rows that follow.
    auto with = [&](auto change) {
        auto facts = image;
        change(facts);
        return facts;
    };
    const std::string home = "/Users/ada";
    struct Case {
        std::string name;
        InstallerVolume::Facts facts;
        std::optional<InstallerVolume::FileStamp> own;
        std::string bundle;
        InstallerVolume::Verdict expected;
    };
    // Some rows also pin the order of the reasons. A bundle at /Volumes/Marlet/Marlet.app is
    // outside both Applications folders too, yet the expected reason is that the copy runs from
    // the image. "/Users/ada/ApplicationsOld" begins with the letters of the real folder, so
    // comparing plain prefixes would wrongly accept it. An own stamp that could not be read counts
    // as another build, so doubt keeps the volume mounted.
    const std::vector<Case> cases = {
        {"installed in the home's Applications",
         image,
         stamp,
         home + "/Applications/Marlet.app",
         {Kind::eject, {}}},
        {"installed in /Applications", image, stamp, "/Applications/Marlet.app", {Kind::eject, {}}},
        {"run from the image",
         image,
         stamp,
         "/Volumes/Marlet/Marlet.app",
         {Kind::keep, "this copy runs from it"}},
        {"run from Downloads",
         image,
         stamp,
         home + "/Downloads/Marlet.app",
         {Kind::keep, "this copy does not run from an Applications folder"}},
        {"a folder named like Applications",
         image,
         stamp,
         home + "/ApplicationsOld/Marlet.app",
         {Kind::keep, "this copy does not run from an Applications folder"}},
        {"a newer build, larger",
         image,
         InstallerVolume::FileStamp{1001, 1700000000},
         "/Applications/Marlet.app",
         {Kind::keep, "it carries another build"}},
        {"a newer build, later",
         image,
         InstallerVolume::FileStamp{1000, 1700000001},
         "/Applications/Marlet.app",
         {Kind::keep, "it carries another build"}},
        {"own executable unreadable",
         image,
         std::nullopt,
         "/Applications/Marlet.app",
         {Kind::keep, "it carries another build"}},
        {"no link",
         with([](auto& f) { f.applicationsLink.reset(); }),
         stamp,
         "/Applications/Marlet.app",
         {Kind::keep, "it has no Applications link, so it is not an installer image"}},
        {"link with a trailing slash",
         with([](auto& f) { f.applicationsLink = "/Applications/"; }),
         stamp,
         "/Applications/Marlet.app",
         {Kind::keep, "it has no Applications link, so it is not an installer image"}},
        {"another product",
         with([](auto& f) { f.executable.reset(); }),
         stamp,
         "/Applications/Marlet.app",
         {Kind::notOurs, {}}},
        {"writable",
         with([](auto& f) { f.isReadOnly = false; }),
         stamp,
         "/Applications/Marlet.app",
         {Kind::notOurs, {}}},
        {"hidden",
         with([](auto& f) { f.isBrowsable = false; }),
         stamp,
         "/Applications/Marlet.app",
         {Kind::notOurs, {}}},
        {"not an image",
         with([](auto& f) { f.isDiskImage = false; }),
         stamp,
         "/Applications/Marlet.app",
         {Kind::notOurs, {}}},
        {"the root volume",
         with([](auto& f) { f.mountPath = "/"; }),
         stamp,
         "/Applications/Marlet.app",
         {Kind::notOurs, {}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstallerVolume::verdict(c.facts, c.own, c.bundle, home), c.expected) << c.name;
    }
}

TEST_F(InstallerVolumeTest, CandidateMountsAreLocalReadOnlyBrowsableDisks) {
    using platform::Volumes;
    // Both flags are required together; the two refusals below each drop one of them.
    const auto flags = Volumes::local | Volumes::readOnly;
    EXPECT_TRUE(InstallerVolume::isCandidateMount(flags, "/dev/disk4s1", "/Volumes/Marlet"));
    EXPECT_FALSE(InstallerVolume::isCandidateMount(Volumes::local, "/dev/disk4s1", "/Volumes/Marlet"));
    EXPECT_FALSE(InstallerVolume::isCandidateMount(Volumes::readOnly, "/dev/disk4s1", "/Volumes/Marlet"));
    EXPECT_FALSE(
        InstallerVolume::isCandidateMount(flags | Volumes::dontBrowse, "/dev/disk4s1", "/Volumes/Marlet"));
    // The flags are right here, so the refusal comes from the device's name alone. In the next
    // line flags and device name would both pass, and the root path is what refuses it.
    EXPECT_FALSE(InstallerVolume::isCandidateMount(flags, "/dev/sda1", "/Volumes/Marlet"));
    EXPECT_FALSE(InstallerVolume::isCandidateMount(flags, "/dev/disk1s1", "/"));

    // A device is a disk image when the desktop describes it as one. The name alone is not enough,
    // as disk9s9 shows.
    desktop.volumes().attachDiskImage("/dev/disk4s1");
    EXPECT_TRUE(InstallerVolume::isDiskImage("/dev/disk4s1"));
    EXPECT_FALSE(InstallerVolume::isDiskImage("/dev/disk9s9"));
}

TEST_F(InstallerVolumeTest, StampsAndLinksAreReadWithoutFollowingLinks) {
    auto root = mountImage("Marlet", "build 7", 1700000000);
    auto executable = root / "Marlet.app/Contents/MacOS/Marlet";
    // "build 7" is seven bytes long, hence the size 7 in the stamp.
    EXPECT_EQ(InstallerVolume::fileStamp(executable), (InstallerVolume::FileStamp{7, 1700000000}));
    EXPECT_EQ(InstallerVolume::symlinkTarget(root / "Applications"), "/Applications");
    // The link leads to a file that has a stamp, so nullopt shows that the link itself was
    // examined. Folders and missing paths give nullopt as well, which callers treat as no
    // executable.
    fs::create_symlink(executable, root / "link-to-executable");
    EXPECT_EQ(InstallerVolume::fileStamp(root / "link-to-executable"), std::nullopt);
    EXPECT_EQ(InstallerVolume::fileStamp(root / "Marlet.app"), std::nullopt);
    EXPECT_EQ(InstallerVolume::fileStamp(root / "missing"), std::nullopt);
    EXPECT_EQ(InstallerVolume::symlinkTarget(executable), std::nullopt);
    // The byte ff cannot occur in UTF-8. The target comes back with U+FFFD, the bytes ef bf bd, in
    // its place, so the text can be compared and logged as valid UTF-8.
    fs::create_symlink("/Appl\xff", root / "odd");
    EXPECT_EQ(InstallerVolume::symlinkTarget(root / "odd"), "/Appl\xef\xbf\xbd");
}

// The copy installed in the home's Applications folder ejects the image it came from and leaves
// the others, saying why for each that holds an app of its name.
TEST_F(InstallerVolumeTest, TheCheckEjectsOnlyTheImageOfThisBuild) {
    auto installer = mountImage("Marlet Installer", "build 7", 1700000000);
    // "build 8" has as many bytes as "build 7", so the modification time alone tells this build
    // from the installed one.
    auto newer = mountImage("Marlet 8", "build 8", 1700009999);
    // Same stamp as the installed copy but no Applications link, so the missing link is the one
    // thing that keeps it mounted.
    auto plain = mountImage("Marlet Backup", "build 7", 1700000000, std::nullopt);
    auto other = home() / "Volumes/Other";
    fs::create_directories(other);
    auto hidden = mountImage("Hidden", "build 7", 1700000000);
    // The rows cover the ways a volume is passed over. The root is writable, Other holds no app
    // and the last is marked nobrowse; none of these three gets a log line. The images that do
    // hold an app of this name are logged in the order of their rows.
    writeMountTable("/dev/disk1s1 / apfs rw 0 0\n"
                    "/dev/disk4s1 " +
                    escaped(installer) +
                    " hfs ro 0 0\n"
                    "/dev/disk5s1 " +
                    escaped(newer) +
                    " hfs ro 0 0\n"
                    "/dev/disk6s1 " +
                    escaped(plain) +
                    " hfs ro 0 0\n"
                    "/dev/disk7s1 " +
                    other.string() +
                    " hfs ro 0 0\n"
                    "/dev/disk8s1 " +
                    hidden.string() + " hfs ro,nobrowse 0 0\n");
    for (auto device : {"/dev/disk4s1", "/dev/disk5s1", "/dev/disk6s1", "/dev/disk7s1", "/dev/disk8s1"}) {
        desktop.volumes().attachDiskImage(device);
    }
    // Same seven bytes and same time as the first image, so their stamps are equal and that image
    // is taken for the one this copy came from.
    writeExecutable(installed() / "Contents/MacOS/Marlet", "build 7", 1700000000);

    check(installed());
    auto mount = [](const fs::path& p) { return p.string(); };
    EXPECT_THAT(desktop.volumes().ejected(), ElementsAre(mount(installer)));
    EXPECT_THAT(
        logLinesStarting("installer volume: "),
        ElementsAre("installer volume: ejected " + mount(installer),
                    "installer volume: " + mount(newer) + " stays mounted - it carries another build",
                    "installer volume: " + mount(plain) +
                        " stays mounted - it has no Applications link, so it is not an installer image"));
}

TEST_F(InstallerVolumeTest, ACopyRunningElsewhereOrARefusedEjectLeavesTheImageMounted) {
    auto installer = mountImage("Marlet", "build 7", 1700000000);
    writeMountTable("/dev/disk4s1 " + installer.string() + " hfs ro 0 0\n");
    desktop.volumes().attachDiskImage("/dev/disk4s1");

    // Three checks of the same image, each stopped at a later point: the copy runs from the image,
    // then from Downloads, then from Applications with the eject itself refused. The log lines
    // below come in this order.
    check(installer / "Marlet.app");
    auto downloads = home() / "Downloads/Marlet.app";
    writeExecutable(downloads / "Contents/MacOS/Marlet", "build 7", 1700000000);
    check(downloads);
    writeExecutable(installed() / "Contents/MacOS/Marlet", "build 7", 1700000000);
    // Set just before the last check, the one that gets as far as ejecting. The desktop's own
    // words are expected in the log as the reason.
    desktop.volumes().refuseEject("The volume is in use.");
    check(installed());

    EXPECT_TRUE(desktop.volumes().ejected().empty());
    const auto stays = "installer volume: " + installer.string() + " stays mounted - ";
    EXPECT_THAT(logLinesStarting("installer volume: "),
                ElementsAre(stays + "this copy runs from it",
                            stays + "this copy does not run from an Applications folder",
                            stays + "The volume is in use."));
}

TEST_F(InstallerVolumeTest, NoReadableMountTableOrNoImageChecksQuietly) {
    writeExecutable(installed() / "Contents/MacOS/Marlet", "build 7", 1700000000);
    // No mount table has been written yet, so this check has no volumes to look at. It must end
    // without an eject and without a log line.
    check(installed());
    auto installer = mountImage("Marlet", "build 7", 1700000000);
    writeMountTable("/dev/disk4s1 " + installer.string() + " hfs ro 0 0\n");
    check(installed()); // a disk that is not described as an image
    EXPECT_TRUE(desktop.volumes().ejected().empty());
    EXPECT_TRUE(logLinesStarting("installer volume: ").empty());
}

// The launch's check runs off the main thread with this build's names, its bundle and its home.
TEST_F(InstallerVolumeTest, TheLaunchChecksInTheBackgroundForTheRunningBuild) {
    bundle.setInfo(platform::Json{{"CFBundleIdentifier", "com.marlet"}, {"CFBundleExecutable", "Marlet"}});
    // scheduleCheck() takes no arguments, so the running build is described through the bundle:
    // its info names the executable, and the file written here gives the stamp to compare with the
    // image's.
    writeExecutable(bundle.path() / "Contents/MacOS/Marlet", "build 7", 1700000000);
    auto installer = mountImage("Marlet", "build 7", 1700000000);
    writeMountTable("/dev/disk4s1 " + installer.string() + " hfs ro 0 0\n");
    desktop.volumes().attachDiskImage("/dev/disk4s1");

    InstallerVolume::scheduleCheck();
    // The check is queued rather than run inside scheduleCheck(), so the test lets the queued work
    // finish before it looks at what was ejected.
    clock.runUntilIdle();
    EXPECT_THAT(desktop.volumes().ejected(), ElementsAre(installer.string()));
}

} // namespace
} // namespace marlet
