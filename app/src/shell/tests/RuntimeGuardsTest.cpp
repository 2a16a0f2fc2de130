/*
 * Checks small helpers that need no running shell: the runtime safety switches, the counter of
 * accessibility calls, the conversion of exceptions to values, the developer root lookup and the
 * strings parser. Most inputs are passed as arguments; the call counter keeps static state, so its
 * test resets it.
 */
#include "accessibility/AXCallSite.hpp"
#include "common/DeveloperRoot.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "common/ObjCException.hpp"
#include "common/StringsTable.hpp"
#include "tests/support/PlatformTest.hpp"

#include <stdexcept>

namespace marlet {
namespace {

using RuntimeGuardsTest = testing::PlatformTest;

TEST_F(RuntimeGuardsTest, SmokeModeOnlyForExactlyOneAndGlobalInputNeedsNeitherGuard) {
    for (auto [value, smoke] :
         std::vector<std::pair<std::string, bool>>{{"1", true}, {"true", false}, {"yes", false}}) {
        EXPECT_EQ(MarletRuntimeSafety::isQuickActionsSmoke({{"MARLET_QUICK_ACTIONS_SMOKE", value}}), smoke);
    }
    // Either flag alone is enough to refuse global input.
    EXPECT_TRUE(MarletRuntimeSafety::allowsGlobalInput(false, false));
    EXPECT_FALSE(MarletRuntimeSafety::allowsGlobalInput(true, false));
    EXPECT_FALSE(MarletRuntimeSafety::allowsGlobalInput(false, true));
}

TEST_F(RuntimeGuardsTest, CallSitesPrintAndCountApart) {
    AXCallSite site{"Marlet/SecureInput", "probeFocusedField()", 123};
    EXPECT_EQ(site.description(), "Marlet/SecureInput:123 probeFocusedField()");
    AXMainThreadTripwire::record(site);
    AXMainThreadTripwire::record(site);
    // Same file and function but another line, so it is a separate entry: two sites, the first
    // counted twice.
    AXMainThreadTripwire::record({"Marlet/SecureInput", "probeFocusedField()", 124});
    EXPECT_EQ(AXMainThreadTripwire::snapshot().size(), 2u);
    EXPECT_EQ(AXMainThreadTripwire::snapshot().at(site), 2);
    AXMainThreadTripwire::reset();
    EXPECT_TRUE(AXMainThreadTripwire::snapshot().empty());
}

TEST_F(RuntimeGuardsTest, ExceptionsBecomeErrorValues) {
    EXPECT_TRUE(ObjCException::catching([] {}));
    auto raised = ObjCException::catching([] { throw std::runtime_error("engine stopped"); });
    ASSERT_FALSE(raised);
    EXPECT_EQ(raised.error().name, "std::runtime_error");
    EXPECT_EQ(raised.error().reason, "engine stopped");
    EXPECT_EQ(raised.error().localizedDescription(), "Objective-C exception std::runtime_error");
    // An int carries no message, so the reason stays empty and only the type's name is reported.
    auto unnamed = ObjCException::catching([] { throw 42; });
    ASSERT_FALSE(unnamed);
    EXPECT_EQ(unnamed.error().name, "int");
    EXPECT_EQ(unnamed.error().reason, "");
}

TEST_F(RuntimeGuardsTest, DeveloperRootLookupOrder) {
    platform::Json info{{"MarletDeveloperRoot", "/from/info"}};
    // The empty variable counts as unset. The calls below then give the order:
    // MARLET_DEVELOPER_ROOT, the info entry, MARLET_REPO_ROOT. With the last argument false even a
    // set variable yields nothing.
    DeveloperRoot::Variables environment{{"MARLET_DEVELOPER_ROOT", ""}, {"MARLET_REPO_ROOT", "/repo"}};
    EXPECT_EQ(DeveloperRoot::root(environment, platform::Json::object(), true), "/repo");
    EXPECT_EQ(DeveloperRoot::root(environment, info, true), "/from/info");
    EXPECT_EQ(DeveloperRoot::root({{"MARLET_DEVELOPER_ROOT", "/dev"}}, info, true), "/dev");
    EXPECT_EQ(DeveloperRoot::root({{"MARLET_DEVELOPER_ROOT", "/dev"}}, info, false), std::nullopt);
    EXPECT_EQ(DeveloperRoot::repositoryRoot({{"MARLET_TEST_REPO_ROOT", "/test"}}, true), "/test");
}

TEST(StringsTableTest, ParsesEntriesCommentsAndEscapes) {
    auto table = StringsTable::parse("\xEF\xBB\xBF/* header */\n\"a\" = \"one \\\"two\\\"\\n\";\n"
                                     "// note\n\"b\"=\"\\u0416\\uD83D\\uDE00\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->value("a"), "one \"two\"\n");
    EXPECT_EQ(table->value("b"), "Ж😀");
    EXPECT_EQ(table->value("c"), std::nullopt);
    // In turn: no closing semicolon, no equals sign, half a surrogate pair, and a string that
    // never ends.
    for (const char* broken : {"\"a\" = \"b\"", "\"a\" \"b\";", "\"a\" = \"\\uD83D\";", "\"open"}) {
        EXPECT_FALSE(StringsTable::parse(broken)) << broken;
    }
}

} // namespace
} // namespace marlet
