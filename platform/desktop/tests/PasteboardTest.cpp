#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/DesktopTest.hpp"

#include <unistd.h>

namespace marlet::platform {
namespace {

class PasteboardTest : public testing::DesktopTest {
protected:
    Pasteboard& pasteboard = desktop.pasteboard();
    std::shared_ptr<StandInApp> editor = launchTextEditor();
};

TEST_F(PasteboardTest, CommandVAfterAPasteboardWriteInsertsTheText) {
    typeKeys("say ");
    std::int64_t before = pasteboard.changeCount();
    // Clearing moves the change count by itself, before any new text is set.
    EXPECT_EQ(pasteboard.clearContents(), before + 1);
    ASSERT_TRUE(pasteboard.setString("привет"));
    tapKey(KeyCode::v, EventFlags::command);
    EXPECT_EQ(editor->fieldValue(), "say привет");
    // The read is logged under the pid of the application that pasted, with the type it asked for.
    EXPECT_EQ(pasteboard.reads(), (std::vector<Pasteboard::Read>{{editor->pid(), "public.utf8-plain-text"}}));
    tapKey(KeyCode::z, EventFlags::command); // the paste is its own undo step
    EXPECT_EQ(editor->fieldValue(), "say ");
}

TEST_F(PasteboardTest, ALazyProviderIsAskedOnTheMainThreadWhenTheTextIsRead) {
    bool onMain = false;
    auto item = PasteboardItem::make();
    item->setData(std::string(Pasteboard::transientType), "");
    // The provider only promises the string type; it captures onMain by reference, so the paste
    // that triggers it has to happen within this test.
    ASSERT_TRUE(item->setDataProvider({std::string(Pasteboard::stringType)},
                                      [&](PasteboardItem& i, const std::string& type) {
                                          onMain = Thread::isMainThread();
                                          i.setString(type, "lazy text");
                                      }));
    pasteboard.clearContents();
    ASSERT_TRUE(pasteboard.writeObjects({item}));
    EXPECT_EQ(item->providerCalls(), 0);
    // Listing the types must not fetch the promised text: the total of one provider call checked
    // after the paste covers this read too. The types come back in the order they were put on the
    // item.
    EXPECT_EQ(pasteboard.types(),
              (std::vector<std::string>{"org.nspasteboard.TransientType", "public.utf8-plain-text"}));
    tapKey(KeyCode::v, EventFlags::command);
    typeKeys("!");
    EXPECT_EQ(editor->fieldValue(), "lazy text!");
    EXPECT_TRUE(onMain);
    EXPECT_EQ(item->providerCalls(), 1);
    // Another application copies: the change count moves and the next paste takes its text.
    std::int64_t count = pasteboard.changeCount();
    editor->modify([&] { editor->focusedField()->selectAll(); });
    tapKey(KeyCode::c, EventFlags::command);
    // A copy by the editor counts as a single change, although it replaces both the contents and
    // the owner.
    EXPECT_EQ(pasteboard.changeCount(), count + 1);
    EXPECT_EQ(pasteboard.owner(), editor->pid());
    EXPECT_EQ(pasteboard.string(), "lazy text!");
}

TEST_F(PasteboardTest, ItemsKeepTheirTypesAndDeclaredButMissingData) {
    auto screenshot = PasteboardItem::make();
    screenshot->setString(std::string(Pasteboard::stringType), "shot");
    // The type is declared without data, so it still appears among the item's types while asking
    // for its data gives nullopt.
    screenshot->declareUnavailable(std::string(Pasteboard::pngType));
    pasteboard.writeFrom(4242, {screenshot});
    auto items = pasteboard.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->types(), (std::vector<std::string>{"public.utf8-plain-text", "public.png"}));
    EXPECT_EQ(items[0]->data(std::string(Pasteboard::pngType)), std::nullopt);
    EXPECT_EQ(pasteboard.owner(), 4242);
    auto refused = PasteboardItem::make();
    refused->refuseProviders(true);
    EXPECT_FALSE(
        refused->setDataProvider({"public.utf8-plain-text"}, [](PasteboardItem&, const std::string&) {}));
    pasteboard.refuseWrites(true);
    EXPECT_FALSE(pasteboard.writeObjects({PasteboardItem::make()}));
}

TEST_F(PasteboardTest, AHookCopiesRightAfterTheNextReadOfTheTypes) {
    pasteboard.writeStringFrom(4242, "first");
    const auto count = pasteboard.changeCount();
    // The hook runs inside the next types() call. Both strings have the same type, so the returned
    // list cannot tell them apart; the change count and the text show that the second write
    // happened. The later types() call leaves the count alone, as the hook is used up.
    pasteboard.afterNextTypesRead([&] { pasteboard.writeStringFrom(4242, "second"); });
    EXPECT_EQ(pasteboard.changeCount(), count) << "not before the read";
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"public.utf8-plain-text"});
    EXPECT_EQ(pasteboard.changeCount(), count + 1);
    EXPECT_EQ(pasteboard.string(), "second");
    pasteboard.types();
    EXPECT_EQ(pasteboard.changeCount(), count + 1) << "once";
}

TEST_F(PasteboardTest, ARemoteDesktopClientReadsThePasteboardLate) {
    auto remote = StandInApps::launchRemoteDesktop(desktop.workspace());
    pasteboard.clearContents();
    pasteboard.setString("to the remote");
    desktop.inputEvents().tapKey(KeyCode::v, EventFlags::command);
    // The remote client reads 0.3 seconds after the key: at 0.29 nothing has been read, and the
    // last 0.01 brings exactly one read. Text replaced within that gap would be what the client
    // gets.
    clock.advance(0.29);
    EXPECT_TRUE(pasteboard.reads().empty());
    clock.advance(0.01);
    EXPECT_EQ(pasteboard.reads().size(), 1u);
    EXPECT_EQ(pasteboard.reads()[0].pid, remote->pid());
    EXPECT_EQ(remote->typedWithoutField(), "to the remote");
}

} // namespace
} // namespace marlet::platform
