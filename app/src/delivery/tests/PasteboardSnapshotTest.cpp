/*
 * Checks the two halves of borrowing the clipboard: copying what is on it, with a verdict on
 * whether all of it can come back, and writing that copy back. The change count links them. A
 * snapshot must leave it alone and notices when it moves during the copy, while a restore compares
 * it with the expected count before overwriting anything. Copies from another device get separate
 * flags because they may still be arriving.
 */
#include "clipboard/PasteboardSnapshot.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using platform::Pasteboard;
using platform::PasteboardItem;

namespace {

constexpr int ownerApp = 4242;

struct Entry {
    std::string type;
    std::optional<std::string> data; // none: declared without data
};

// Keeps two kinds of emptiness apart: an empty string is data of zero length, while an absent
// value declares the type with nothing behind it. The snapshot rows depend on the difference.
std::shared_ptr<PasteboardItem> item(const std::vector<Entry>& entries) {
    auto out = PasteboardItem::make();
    for (const Entry& entry : entries) {
        if (entry.data) {
            out->setData(entry.type, *entry.data);
        } else {
            out->declareUnavailable(entry.type);
        }
    }
    return out;
}

const std::string string(Pasteboard::stringType);
const std::string png(Pasteboard::pngType);
const std::string fileURL(Pasteboard::fileURLType);
const std::string remote(Pasteboard::remoteClipboardType);
const std::string utf16(Pasteboard::utf16PlainTextType);

class PasteboardSnapshotTest : public marlet::testing::AppTest {
protected:
    Pasteboard& pasteboard = desktop.pasteboard();
};

} // namespace

// Completeness depends on which type is empty. An empty picture beside text makes the copy
// incomplete, since the picture may still be coming. An empty plain-text flavour next to a real
// string, or an empty custom type, loses nothing.
TEST_F(PasteboardSnapshotTest, TheCopyIsCompleteOnlyWhenEverythingCanComeBack) {
    struct Row {
        const char* name;
        std::vector<Entry> entries;
        bool complete;
        bool remoteFound;
        bool remotePreserved;
        std::size_t items;
    };
    // The last two rows separate finding a remote copy from preserving it. With its text readable
    // it is preserved though still not complete; with the text missing, no item is kept at all.
    const Row rows[] = {
        {"a string and a picture", {{string, "text"}, {png, "PNG"}}, true, false, false, 1},
        {"a pending screenshot", {{string, "text"}, {png, ""}}, false, false, false, 1},
        {"an empty plain-text flavour beside the string",
         {{string, "text"}, {utf16, std::nullopt}},
         true,
         false,
         false,
         1},
        {"only an empty custom type", {{"com.example.marker", ""}}, true, false, false, 1},
        {"a file from another device",
         {{remote, ""}, {string, "text"}, {fileURL, "file:///x"}},
         false,
         true,
         true,
         1},
        {"a copy from another device still arriving",
         {{remote, ""}, {string, std::nullopt}},
         false,
         true,
         false,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pasteboard.writeFrom(ownerApp, {item(row.entries)});
        const auto before = pasteboard.changeCount();
        PasteboardSnapshot snapshot = Paste::snapshotPasteboard(pasteboard);
        EXPECT_EQ(snapshot.isComplete, row.complete);
        EXPECT_EQ(snapshot.remoteFound, row.remoteFound);
        EXPECT_EQ(snapshot.remotePreserved, row.remotePreserved);
        EXPECT_EQ(snapshot.items.size(), row.items);
        EXPECT_EQ(pasteboard.changeCount(), before) << "the snapshot never writes";
    }
    // One line for all six rows: the last is the only one that finds a remote copy without
    // preserving it.
    EXPECT_EQ(
        logCount("clipboard: copy from another device not fully read before replacing - cannot restore it "
                 "after paste"),
        1);
}

TEST_F(PasteboardSnapshotTest, AWriteDuringTheCopyMakesItIncomplete) {
    auto lazy = PasteboardItem::make();
    // The provider runs when the snapshot asks for the text, so the second write lands in the
    // middle of the copy. The text does arrive, yet the pasteboard has moved on and the result
    // must be incomplete.
    lazy->setDataProvider({string}, [this](PasteboardItem& asked, const std::string& type) {
        asked.setData(type, "late");
        pasteboard.writeStringFrom(ownerApp, "written meanwhile");
    });
    pasteboard.writeFrom(ownerApp, {lazy});
    EXPECT_FALSE(Paste::snapshotPasteboard(pasteboard).isComplete);
}

TEST_F(PasteboardSnapshotTest, RestoreWritesBackOnlyOverWhatItExpects) {
    pasteboard.writeFrom(ownerApp, {item({{string, "mine"}, {png, "PNG"}})});
    auto snapshot = Paste::snapshotPasteboard(pasteboard);
    // The count after clearing identifies this process's own write; one less is a stale
    // expectation, as if someone else had written since.
    const auto own = pasteboard.clearContents();
    pasteboard.setString("pasted");

    EXPECT_EQ(Paste::restorePasteboard(pasteboard, snapshot.items, own - 1, false),
              PasteboardRestore::changedSince);
    EXPECT_EQ(pasteboard.string(), "pasted");
    // With the current count expected, the restore goes through and brings back both types, not
    // just the text.
    EXPECT_EQ(Paste::restorePasteboard(pasteboard, snapshot.items, pasteboard.changeCount(), false),
              PasteboardRestore::written);
    EXPECT_EQ(pasteboard.string(), "mine");
    EXPECT_EQ(pasteboard.items().front()->data(png), "PNG");

    EXPECT_EQ(Paste::restorePasteboard(pasteboard, {}, pasteboard.changeCount(), false),
              PasteboardRestore::written);
    EXPECT_TRUE(pasteboard.types().empty()) << "no items leave the pasteboard empty";

    // No count is expected this time, so the remote copy itself is what stops the restore, and its
    // text stays in place.
    pasteboard.writeFrom(ownerApp, {item({{remote, ""}, {string, "from the phone"}})});
    EXPECT_EQ(Paste::restorePasteboard(pasteboard, snapshot.items, std::nullopt, true),
              PasteboardRestore::remoteCopyWon);
    EXPECT_EQ(pasteboard.string(), "from the phone");
}
