#include "platform/update/BundleInstaller.hpp"

#include "platform/update/tests/UpdateCopies.hpp"

#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace marlet::platform::update {
namespace {

namespace fs = std::filesystem;

class BundleInstallerTest : public UpdateCopiesTest {};

// Whatever the update holds, the running copy starts it from where it was staged and nothing moves
// until that copy came up: one that cannot run, runs but never says so, or names a program outside
// itself leaves the installed bundle at the place, its staging folder gone and nothing of it unreaped;
// a whole one takes the place itself, and the old bundle goes with the staging folder.
TEST_F(BundleInstallerTest, OnlyANewCopyThatCameUpTakesThePlace) {
    struct Form {
        const char* name;
        std::function<void(const fs::path& executable)> make;
        std::function<void(const fs::path& bundle)> then = [](const fs::path&) {};
    };
    const Form forms[] = {
        {"whole", whole},
        {"its executable missing",
         [](const fs::path& executable) { fs::create_directories(executable.parent_path()); }},
        {"its executable empty", [](const fs::path& executable) { writeFile(executable, "", 0755); }},
        {"its executable half copied",
         [](const fs::path& executable) { writeFile(executable, standIn().substr(0, 4096), 0755); }},
        {"its executable not executable",
         [](const fs::path& executable) { writeFile(executable, standIn(), 0644); }},
        {"its executable a link out of the bundle",
         [](const fs::path& executable) {
             fs::create_directories(executable.parent_path());
             fs::create_symlink(MARLET_RELAUNCHED_COPY, executable);
         }},
        {"another architecture's header",
         [](const fs::path& executable) {
             std::string program = standIn();
             auto* header = reinterpret_cast<Elf64_Ehdr*>(program.data());
             header->e_machine = header->e_machine == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
             writeFile(executable, program, 0755);
         }},
    };
    const fs::path source = home.path() / "build/Marlet.app";
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        fs::remove_all(place.parent_path());
        fs::remove_all(source);
        fs::remove(record);
        makeBundle(place, "1.2");
        makeBundle(source, "1.3", form.make);
        form.then(source);

        install(source);
        ASSERT_TRUE(everyCopyEnded());
        const bool cameUp = std::string_view(form.name) == "whole";
        EXPECT_EQ(versionAt(place), cameUp ? "1.3" : "1.2");
        const auto old = said("old");
        ASSERT_FALSE(old.empty());
        if (cameUp) {
            EXPECT_EQ(old, std::vector<std::string>{"handed over"});
            EXPECT_EQ(said("new"), std::vector<std::string>{cameUpAt(place, "1.3") + " placed"});
        } else {
            EXPECT_TRUE(old.back() == "stays, zombies 0" || old.back().starts_with("refused ")) << old.back();
        }
        EXPECT_TRUE(stagingFolders().empty()) << "the staging folder goes either way";
        EXPECT_EQ(launchPlace(), cameUpAt(place, cameUp ? "1.3" : "1.2")) << "what stands at the place runs";
    }
}

// The new copy's bundle and the installed one change places in one step; when they cannot (the volume
// fails the exchange), both stay whole where they were and the reason names the error.
TEST_F(BundleInstallerTest, TheNewBundleTakesThePlaceInOneStepOrNeitherMoves) {
    const fs::path staged = place.parent_path() / ".marlet-update-1/unpacked/Marlet.app";
    makeBundle(place, "1.2");
    makeBundle(staged, "1.3");
    BundleInstaller::failTakePlaceForTesting(EIO);
    auto refused = BundleInstaller::takePlace(staged, place);
    BundleInstaller::failTakePlaceForTesting(0);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find(std::strerror(EIO)), std::string::npos) << refused.error();
    EXPECT_EQ(versionAt(place), "1.2");
    EXPECT_EQ(versionAt(staged), "1.3");

    ASSERT_TRUE(BundleInstaller::takePlace(staged, place));
    EXPECT_EQ(versionAt(place), "1.3");
    EXPECT_EQ(versionAt(staged), "1.2") << "the old bundle stands where the new one was staged";
    EXPECT_FALSE(BundleInstaller::takePlace(staged, place.parent_path() / "Missing.app"));
}

// Every staging folder beside the place goes, what it held named, but the one the running copy runs
// from; what only looks like one (a file, a link to a folder elsewhere) and everything else beside the
// place is left as it is.
TEST_F(BundleInstallerTest, WhatUpdatesLeftBesideThePlaceGoesButTheRunningCopysOwn) {
    const fs::path beside = place.parent_path();
    makeBundle(place, "1.2");
    makeBundle(beside / ".marlet-update-staged/unpacked/Marlet.app", "1.3");
    fs::create_directories(beside / ".marlet-update-downloading");
    writeFile(beside / ".marlet-update-downloading/archive.tar", "part", 0600);
    makeBundle(beside / ".marlet-update-running/unpacked/Marlet.app", "1.4");
    writeFile(beside / ".marlet-update-file", "the person's", 0600);
    fs::create_directories(home.path() / "elsewhere");
    fs::create_directory_symlink(home.path() / "elsewhere", beside / ".marlet-update-link");
    makeBundle(beside / "Other.app", "9");

    const auto found =
        BundleInstaller::clearLeftovers(place, beside / ".marlet-update-running/unpacked/Marlet.app");
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& leftover : found) {
        EXPECT_FALSE(leftover.failure) << *leftover.failure;
        named.emplace_back(leftover.folder.filename().string(), leftover.version.value_or("none"));
    }
    std::ranges::sort(named);
    EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{{".marlet-update-downloading", "none"},
                                                                       {".marlet-update-staged", "1.3"}}));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(beside)) {
        left.push_back(entry.path().filename().string());
    }
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{".marlet-update-file", ".marlet-update-link",
                                              ".marlet-update-running", "Marlet.app", "Other.app"}));
    EXPECT_TRUE(fs::exists(home.path() / "elsewhere"));
}

} // namespace
} // namespace marlet::platform::update
