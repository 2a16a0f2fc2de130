/*
 * Checks the text form of Uuid and the two ways of making one, random and unique. Both makers are
 * held to the version 4 layout and to a round trip through text and parse. Repeats are found by
 * collecting ids in a set, within one thread, across several threads, and between a parent process
 * and its forked child.
 */
#include "platform/foundation/Uuid.hpp"

#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace marlet::platform {
namespace {

TEST(UuidTest, ReadsEitherCaseAndWritesLowerCase) {
    const auto upper = Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    const auto lower = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(upper->text(), "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    // The bytes follow the order of the text: the first digit pair is byte 0 and the last is byte
    // 15.
    EXPECT_EQ(upper->bytes()[0], 0x0A);
    EXPECT_EQ(upper->bytes()[15], 0x4D);
    EXPECT_NE(Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4e"), upper);
}

TEST(UuidTest, RefusesAnythingButTheCanonicalText) {
    // The braced text at the end is also 36 characters with its hyphens in place, so the length
    // and hyphen checks alone would let it through.
    for (const char* text : {
             "",
             "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d",      // no hyphens
             "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4",   // one digit short
             "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4dd", // one too many
             "0a1b2c3d-4e5f-4a6b-8c7d_9e0f1a2b3c4d",  // another separator
             "0a1b2c3d-4e5f-4a6b-8c7d9-e0f1a2b3c4d",  // a hyphen moved
             "0a1b2c3g-4e5f-4a6b-8c7d-9e0f1a2b3c4d",  // not hexadecimal
             "{a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4}",
         }) {
        EXPECT_EQ(Uuid::parse(text), std::nullopt) << text;
    }
}

TEST(UuidTest, RandomOnesAreVersion4AndFresh) {
    std::set<Uuid> seen;
    for (int i = 0; i < 64; ++i) {
        const Uuid uuid = Uuid::random();
        // The version is the high half of byte 6, so 0x4A gives 4. The variant is the top two bits
        // of byte 8, binary 10, so 0x8C gives 2.
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
        EXPECT_EQ(Uuid::parse(uuid.text()), uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(UuidTest, UniqueOnesAreVersion4AndNeverRepeatAcrossThreads) {
    constexpr int threads = 4;
    constexpr int each = 2000;
    // Sized before the threads start: each thread fills its own vector without a lock, and the
    // references they hold stay valid.
    std::vector<std::vector<Uuid>> drawn(threads);
    std::vector<std::thread> drawers;
    for (auto& mine : drawn) {
        drawers.emplace_back([&mine] {
            for (int i = 0; i < each; ++i) {
                mine.push_back(Uuid::unique());
            }
        });
    }
    for (auto& drawer : drawers) {
        drawer.join();
    }
    std::set<Uuid> seen;
    for (const auto& mine : drawn) {
        for (const Uuid& uuid : mine) {
            EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
            EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
            EXPECT_EQ(Uuid::parse(uuid.text()), uuid);
            seen.insert(uuid);
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * each));
}

// A child forked after its parent gave ids goes on from the same count: it must not give them again.
TEST(UuidTest, AForkedChildNeverGivesItsParentsUniqueOnes) {
    // 100 texts of 36 characters are 3600 bytes, which a pipe holds, so the child can finish
    // writing while the parent is still drawing its own ids.
    constexpr int count = 100;
    (void)Uuid::unique();
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        std::string texts;
        for (int i = 0; i < count; ++i) {
            texts += Uuid::unique().text();
        }
        ::_exit(::write(pipe[1], texts.data(), texts.size()) == static_cast<ssize_t>(texts.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::set<Uuid> parents;
    for (int i = 0; i < count; ++i) {
        parents.insert(Uuid::unique());
    }
    std::string texts;
    char buffer[4096];
    // read returns 0 once no write end is open, which is why the parent closed its own copy first.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        texts.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The texts come without a separator, so the loop below relies on an exact multiple of 36.
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(count) * 36);
    for (std::size_t at = 0; at < texts.size(); at += 36) {
        const auto childs = Uuid::parse(std::string_view(texts).substr(at, 36));
        ASSERT_TRUE(childs);
        EXPECT_FALSE(parents.contains(*childs)) << childs->text();
    }
}

} // namespace
} // namespace marlet::platform
