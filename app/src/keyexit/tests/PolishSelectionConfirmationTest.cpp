// The proof record of a paste over another application's selection, and the write rule of a
// field's security metadata.
#include "keyexit/PolishSelectionConfirmation.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Confirmation = PolishSelectionConfirmation;
using Verdict = Confirmation::Verdict;
using Meta = Confirmation::SecurityMetadata;

constexpr platform::AXRange expectedRange{3, 5};

Confirmation::Sample exact() {
    return {expectedRange, true, true};
}

TEST(PolishSelectionConfirmationTest, OnlyTheSecondSampleDecidesAndADecidedRecordStaysRefusedAfter) {
    const Confirmation::Authority granted = Confirmation::Authority::granted();
    struct Row {
        const char* name;
        Confirmation::Sample first;
        Confirmation::Sample second;
        double secondAt;
        Verdict verdict;
    };
    const Row rows[] = {
        {"two exact samples", exact(), exact(), 0.04, Verdict::ready},
        {"a first sample that is not exact", Confirmation::Sample::unavailable(), exact(), 0.08, Verdict::ready},
        {"at the end of the window", exact(), exact(), 0.4, Verdict::ready},
        {"past the window", exact(), exact(), 0.41, Verdict::refused},
        {"another range", exact(), {platform::AXRange{3, 4}, true, true}, 0.04, Verdict::refused},
        {"the selected text differs", exact(), {expectedRange, false, true}, 0.04, Verdict::refused},
        {"the value differs", exact(), {expectedRange, true, false}, 0.04, Verdict::refused},
        {"an unreadable second sample", exact(), Confirmation::Sample::unavailable(), 0.04, Verdict::refused},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Confirmation record(expectedRange);
        EXPECT_EQ(record.observe(row.first, granted, 0), Verdict::waiting);
        EXPECT_EQ(record.observe(row.second, granted, row.secondAt), row.verdict);
        EXPECT_EQ(record.observe(exact(), granted, row.secondAt), Verdict::refused);
        EXPECT_EQ(record.verdict(), Verdict::refused);
    }
}

TEST(PolishSelectionConfirmationTest, EveryAuthorityFactRefusesAtObservationAndAtConsumption) {
    bool Confirmation::Authority::*const facts[] = {
        &Confirmation::Authority::operation, &Confirmation::Authority::physicalInput,
        &Confirmation::Authority::typed,     &Confirmation::Authority::cursor,
        &Confirmation::Authority::focus,     &Confirmation::Authority::field,
        &Confirmation::Authority::nonsecureEditable, &Confirmation::Authority::clipboard};
    for (auto fact : facts) {
        Confirmation::Authority failing = Confirmation::Authority::granted();
        failing.*fact = false;
        EXPECT_FALSE(failing.allTrue());

        Confirmation observed(expectedRange);
        EXPECT_EQ(observed.observe(exact(), failing, 0), Verdict::refused);

        Confirmation ready(expectedRange);
        ready.observe(exact(), Confirmation::Authority::granted(), 0);
        ASSERT_EQ(ready.observe(exact(), Confirmation::Authority::granted(), 0.04), Verdict::ready);
        EXPECT_FALSE(ready.consume(exact(), failing, 0.05));
        EXPECT_EQ(ready.verdict(), Verdict::refused);
        EXPECT_FALSE(ready.consume(exact(), Confirmation::Authority::granted(), 0.05)) << "refused stays refused";
    }
}

TEST(PolishSelectionConfirmationTest, AReadyRecordIsConsumedOnceWithinTheWindow) {
    const auto granted = Confirmation::Authority::granted();
    Confirmation waiting(expectedRange);
    EXPECT_FALSE(waiting.consume(exact(), granted, 0));
    EXPECT_EQ(waiting.verdict(), Verdict::waiting) << "a record not ready is left as it is";

    Confirmation record(expectedRange);
    record.observe(exact(), granted, 0);
    record.observe(exact(), granted, 0.04);
    EXPECT_TRUE(record.consume(exact(), granted, 0.4));
    EXPECT_TRUE(record.consumed());
    EXPECT_FALSE(record.consume(exact(), granted, 0.4));
    EXPECT_EQ(record.verdict(), Verdict::refused);
    EXPECT_EQ(record.observe(exact(), granted, 0.4), Verdict::refused);

    struct Row {
        const char* name;
        Confirmation::Sample sample;
        double elapsed;
    };
    for (const Row& row : {Row{"late", exact(), 0.41}, Row{"moved", {platform::AXRange{4, 5}, true, true}, 0.1},
                           Row{"text changed", {expectedRange, false, true}, 0.1},
                           Row{"value changed", {expectedRange, true, false}, 0.1}}) {
        SCOPED_TRACE(row.name);
        Confirmation late(expectedRange);
        late.observe(exact(), granted, 0);
        late.observe(exact(), granted, 0.04);
        EXPECT_FALSE(late.consume(row.sample, granted, row.elapsed));
        EXPECT_EQ(late.verdict(), Verdict::refused);
    }
}

TEST(PolishSelectionConfirmationTest, AFieldIsWritableOnlyWithAKnownPlainRoleAndASubroleThatIsNotSecure) {
    using Kind = Meta::Kind;
    const Meta field = Meta::known("AXTextField");
    const Meta secure = Meta::known("AXSecureTextField");
    struct Row {
        Meta role;
        Meta subrole;
        bool writable;
    };
    const Row rows[] = {
        {field, Meta::of(Kind::absent), true},
        {field, Meta::of(Kind::unsupported), true},
        {field, Meta::known("AXSearchField"), true},
        {field, secure, false},
        {field, Meta::of(Kind::unavailable), false},
        {secure, Meta::of(Kind::absent), false},
        {Meta::of(Kind::unavailable), Meta::of(Kind::absent), false},
        {Meta::of(Kind::absent), Meta::of(Kind::absent), false},
        {Meta::of(Kind::unsupported), Meta::of(Kind::absent), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Confirmation::isNonsecure(row.role, row.subrole), row.writable)
            << row.role.value << "/" << row.subrole.value << " " << static_cast<int>(row.subrole.kind);
    }
}

} // namespace
} // namespace marlet
