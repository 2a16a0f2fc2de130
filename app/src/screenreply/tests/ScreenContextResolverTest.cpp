/*
 * Pins the ladder by which ScreenContextResolver finds the text to answer: a long enough
 * selection, then the window's accessibility text, then a snapshot read by WindowOCR, and at last
 * a short selection or an error that says why. Blocked and closed applications end it early, and
 * browsers don't reach the snapshot. Text that is found has its secrets hidden and is then capped
 * by category and route. The fixture builds an application, puts text or a selection in it and
 * waits for the answer; tests about timing call the resolver directly and move the clock
 * themselves.
 */
#include "screenreply/ScreenContextResolver.hpp"

#include "ai/CloudConsent.hpp"
#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "screenreply/WindowOCR.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/SecretMarks.hpp"
#include "tests/support/SecretTexts.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Route = ScreenCommandRoute;
constexpr double recognitionBound = 600;
using ScreenContextResolver::Result;

// Repeats a whole string and not a char, since the default letter takes two bytes in UTF-8. The
// limits under test count characters, so `count` is characters too.
std::string letters(std::size_t count, const std::string& letter = "ж") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += letter;
    }
    return text;
}

class ScreenContextResolverTest : public testing::AppTest {
protected:
    struct App {
        std::shared_ptr<platform::StandInApp> app;
        std::shared_ptr<platform::AXNode> window;
        ReplyTarget target;
    };
    // The window has no title, so only text added later counts towards the limits.
    App open(const std::string& bundleID, const std::string& name) {
        auto app = launch(bundleID, name);
        auto window = app->addWindow("", platform::Rect{{0, 0}, {900, 600}});
        return App{app, window, ReplyTarget{app->pid(), bundleID, name}};
    }
    void addText(App& app, const std::string& text) {
        app.app->modify([&] {
            auto node = platform::AXNode::make("AXStaticText");
            node->set("AXValue", platform::AXValue(text));
            // Lines are 24 points high and start at y = 60, 100, 140 and so on, so they don't
            // overlap in a window that is drawn for a snapshot.
            node->setFrame(
                platform::Rect{{40, 60.0 + 40 * double(app.window->children().size())}, {820, 24}});
            app.window->addChild(node);
        });
    }
    // The field goes inside the window and has to be focused, because the resolver looks for a
    // selection in the focused element.
    void select(App& app, const std::string& text) {
        auto field = app.app->addField(platform::TextField::Options{.value = text}, app.window);
        app.app->focus(field);
        app.app->modify([&] { field->selectAll(); });
    }
    // Makes the asynchronous answer synchronous by running the main loop until the completion has
    // filled `result`. The completion refers to that local variable, so the wait has to come
    // before the return.
    Result resolve(const ReplyTarget& target, bool ocrAllowed = false, Route route = Route::currentCloud,
                   std::string_view request = "ответь") {
        std::optional<Result> result;
        ScreenContextResolver::resolve(target, ocrAllowed, route, request,
                                       [&](Result r) { result = std::move(r); });
        // A snapshot's recognition on a loaded machine can take long; the bound only stops a broken test.
        EXPECT_TRUE(testing::runMainUntil([&] { return result.has_value(); }, recognitionBound));
        return std::move(*result);
    }
    // The message a failure shows, with the reason last. An empty reason leaves the space before
    // it in place.
    static std::string noText(const std::string& app, const std::string& reason) {
        return "Не нашла текст, на который отвечать. «" + app +
               "» не отдал ни выделения, ни текста окна через Accessibility. " + reason;
    }
};

TEST_F(ScreenContextResolverTest, ASelectionOfFortyCharactersIsTakenAtOnce) {
    auto mail = open("com.apple.mail", "Mail");
    // Enough window text to be taken by itself, so the selection wins by its rank and not for lack
    // of a rival.
    addText(mail, letters(250, "m"));
    select(mail, letters(40));
    auto context = resolve(mail.target);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->source, ScreenContextSource::axSelection);
    EXPECT_EQ(context->text, letters(40));
    EXPECT_EQ(context->category, QuickActionAppCategory::mail);
    EXPECT_EQ(context->caption(), "Mail · выделение");
    EXPECT_EQ(logCount("Screen context: selection, 40 chars — Mail"), 1);

    // One character below the limit. The new value is selected again, so the selection covers
    // exactly these 39 characters.
    mail.app->modify([&] { mail.app->focusedField()->setValue(letters(39)); });
    mail.app->modify([&] { mail.app->focusedField()->selectAll(); });
    context = resolve(mail.target);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->source, ScreenContextSource::axWindow) << "39 characters lead to the window";
}

// A selection goes on as its one reading made it: each secret hidden whole and counted, however
// brackets stand in it, and a program's references as written.
TEST_F(ScreenContextResolverTest, ASelectionGoesOnWithEachSecretHiddenWholeAndCounted) {
    auto mail = open("com.apple.mail", "Mail");
    select(mail, letters(40));
    // Enough of the person's own words after it that the selection is taken at once.
    const std::string words = "\n\n" + letters(40);
    for (const auto& marked : testing::pathTexts()) {
        // `text` is what gets selected, `sent` what must come out, and `taken` has one entry for
        // each secret to be counted.
        const auto marks = testing::readMarks(marked);
        mail.app->modify([&] { mail.app->focusedField()->setValue(marks.text + words); });
        mail.app->modify([&] { mail.app->focusedField()->selectAll(); });
        const auto context = resolve(mail.target);
        ASSERT_TRUE(context) << marks.text;
        EXPECT_EQ(context->text, marks.sent + words);
        EXPECT_EQ(context->redactedSecrets, marks.taken.size()) << marks.text;
    }
}

TEST_F(ScreenContextResolverTest, WindowTextNeedsTwoHundredCharactersAndABrowserPageForty) {
    struct Case {
        std::string bundleID;
        std::size_t length;
        std::optional<ScreenContextSource> source;
    };
    // Each limit is tried at its exact value and one below it: 200 and 199 for a window, 40 and 39
    // for a browser page. No selection exists and the snapshot is off, so a text that is too short
    // ends in an error.
    for (const auto& c :
         {Case{"com.apple.mail", 200, ScreenContextSource::axWindow}, Case{"com.apple.mail", 199, {}},
          Case{"com.apple.Safari", 40, ScreenContextSource::axWindow}, Case{"com.apple.Safari", 39, {}}}) {
        auto app = open(c.bundleID, "App");
        if (c.bundleID == "com.apple.Safari") {
            platform::StandInWebPage page(app.app);
            page.addStaticText(letters(c.length));
        } else {
            addText(app, letters(c.length));
        }
        auto context = resolve(app.target);
        EXPECT_EQ(context ? std::optional(context->source) : std::nullopt, c.source)
            << c.bundleID << " " << c.length;
        // Two cases share each identifier, so the application quits before the next case launches
        // it again.
        desktop.workspace().terminate(app.app->pid());
    }
}

TEST_F(ScreenContextResolverTest, ABlockedApplicationIsRefusedBeforeItsProcessIsLookedUp) {
    auto vault = open("com.bitwarden.desktop", "Bitwarden");
    // With the process gone, a resolver that looked it up first would answer that the application
    // is closed. Getting the refusal proves that the identifier in the target is judged first; the
    // second half shows the other answer for an application that isn't blocked.
    desktop.workspace().terminate(vault.app->pid());
    auto context = resolve(vault.target);
    ASSERT_FALSE(context);
    EXPECT_EQ(context.error().kind, ScreenContextError::Kind::blockedApp);
    EXPECT_EQ(context.error().errorDescription(),
              "«Bitwarden» — менеджер паролей, текст оттуда я не беру. Вернитесь в "
              "окно, на которое отвечаете, и повторите.");
    EXPECT_EQ(logCount("Screen context: Bitwarden — password manager, ladder not started"), 1);

    auto notes = open("com.apple.Notes", "Notes");
    desktop.workspace().terminate(notes.app->pid());
    context = resolve(notes.target);
    ASSERT_FALSE(context);
    EXPECT_EQ(context.error().errorDescription(), "Не нашла текст, на который отвечать. Notes уже закрыто.");
}

TEST_F(ScreenContextResolverTest, ABrowserFallsBackToAShortSelectionAndNeverToASnapshot) {
    auto safari = open("com.apple.Safari", "Safari");
    // 10 characters, well under the 40 that are taken at once, so this is used only after the page
    // has given nothing.
    select(safari, "коротко ок");
    auto context = resolve(safari.target, true);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->source, ScreenContextSource::axSelection);
    EXPECT_EQ(context->text, "коротко ок");

    safari.app->modify([&] { safari.app->focusedField()->setValue(""); });
    context = resolve(safari.target, true);
    ASSERT_FALSE(context);
    EXPECT_EQ(context.error().errorDescription(), noText("Safari", "")) << "the reason is empty";
    // The snapshot was allowed in both calls, so its absence comes from the application being a
    // browser.
    EXPECT_TRUE(desktop.screenCapture().captures().empty());
}

TEST_F(ScreenContextResolverTest, WithTheSnapshotOffTheFailureSaysWhetherPermissionIsMissingToo) {
    auto notes = open("com.apple.Notes", "Notes");
    for (bool granted : {true, false}) {
        desktop.permissions().setScreenCaptureGranted(granted);
        auto context = resolve(notes.target, false);
        ASSERT_FALSE(context);
        EXPECT_EQ(context.error().errorDescription(),
                  noText("Notes", granted ? "Снимок окна выключен в настройках."
                                          : "Снимок окна выключен, и разрешения «Запись экрана» тоже нет."));
    }
    // The permission is still refused from the loop's last round; even so, two selected characters
    // are enough to avoid the error.
    select(notes, "да");
    auto context = resolve(notes.target, false);
    ASSERT_TRUE(context) << "a short selection beats the failure";
    EXPECT_EQ(context->text, "да");
}

TEST_F(ScreenContextResolverTest, ASnapshotReadsTheWindowWhenAccessibilityGivesTooLittle) {
    platform::ui::WindowCaptureDrawer::install();
    desktop.permissions().setScreenCaptureGranted(true);
    struct Case {
        std::string line;
        bool taken;
    };
    // Both lines are far below the 200 characters a window needs, which sends the resolver on to
    // the snapshot. There the limit is 40: the line of 39 is above WindowOCR's own minimum of 20
    // and is still refused.
    for (const auto& c : {Case{"Meeting moved to 14:30 in room 55 today", false},
                          Case{"Meeting moved to 14:30 in room 555 today", true}}) {
        ASSERT_EQ(platform::Text::graphemeCount(c.line), c.taken ? 40u : 39u);
        auto notes = open("com.apple.Notes", "Notes");
        addText(notes, c.line);
        auto context = resolve(notes.target, true);
        if (c.taken) {
            ASSERT_TRUE(context) << context.error().errorDescription();
            EXPECT_EQ(context->source, ScreenContextSource::ocr);
            EXPECT_EQ(context->text, c.line);
        } else {
            ASSERT_FALSE(context);
            EXPECT_EQ(context.error().errorDescription(),
                      noText("Notes", "На снимке окна почти нет текста."));
        }
        desktop.workspace().terminate(notes.app->pid());
    }
    auto vaultish = open("com.example.notes", "Notes");
    desktop.permissions().setScreenCaptureGranted(false);
    auto context = resolve(vaultish.target, true);
    ASSERT_FALSE(context);
    // Taken from WindowOCR itself, so this check follows its wording. The resolver passes the
    // reason on unchanged to both the message and the log.
    const std::string reason =
        WindowOCR::Failure{WindowOCR::FailureKind::noPermission, ""}.errorDescription();
    EXPECT_EQ(context.error().errorDescription(), noText("Notes", reason));
    EXPECT_EQ(logCount("Screen context: OCR failed — " + reason), 1);
}

// The resolver gives the window walk 1.5 s: a window that takes longer to read is read as far as
// that, and the reply goes on from there.
TEST_F(ScreenContextResolverTest, TheWindowWalkHasOneAndAHalfSeconds) {
    auto mail = open("com.apple.mail", "Mail");
    // Each line has at least 39 characters, so six of them already pass the 200 a window needs and
    // the cut-off walk still gives a usable text.
    for (int i = 0; i < 400; ++i) {
        addText(mail, "строка " + std::to_string(i) + " " + letters(30, "п"));
    }
    mail.app->setAccessibilityLatency(0.002);
    std::optional<Result> result;
    double answeredAfter = 0;
    const double start = clock.uptime();
    ScreenContextResolver::resolve(mail.target, false, Route::currentCloud, "ответь", [&](Result r) {
        // Taken inside the completion, because the clock is moved on by 5 s in one go and would
        // read too late afterwards.
        answeredAfter = clock.uptime() - start;
        result = std::move(r);
    });
    clock.advance(5);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->source, ScreenContextSource::axWindow);
    EXPECT_GE(answeredAfter, 1.5);
    EXPECT_LT(answeredAfter, 1.55) << "one element's reads past the budget at most";
    EXPECT_EQ(logLinesStarting("Screen context: window walk hit the 1.5 s cap at ").size(), 1u);
    EXPECT_EQ((*result)->text.find("строка 399"), std::string::npos) << "read as far as the budget went";
}

// A snapshot that does not come within its deadline (a busy capture, a recogniser busy with the
// meeting's track) leaves the reply to what accessibility gave, with a line; its late answer is
// dropped.
TEST_F(ScreenContextResolverTest, ASnapshotPastItsDeadlineLeavesTheReplyToTheAccessibilityText) {
    platform::ui::WindowCaptureDrawer::install();
    desktop.permissions().setScreenCaptureGranted(true);
    desktop.screenCapture().delayCaptures(30);
    auto notes = open("com.apple.Notes", "Notes");
    // 55 characters, too few for the window step, so the snapshot is tried while the short
    // selection waits as the fallback.
    addText(notes, "Meeting moved to 14:30 in room 555 today, see you there");
    select(notes, "да");
    int answers = 0;
    std::optional<Result> result;
    const double start = clock.uptime();
    ScreenContextResolver::resolve(notes.target, true, Route::currentCloud, "ответь", [&](Result r) {
        ++answers;
        result = std::move(r);
    });
    // The clock is moved only once the capture has begun; otherwise the deadline could pass before
    // there is a snapshot to be late.
    ASSERT_TRUE(testing::runMainUntil([&] { return !desktop.screenCapture().captures().empty(); }));
    clock.advanceTo(start + ScreenContextResolver::snapshotDeadline - 0.01);
    EXPECT_EQ(answers, 0) << "the snapshot still has time";
    clock.advanceTo(start + ScreenContextResolver::snapshotDeadline);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(*result) << result->error().errorDescription();
    EXPECT_EQ((*result)->source, ScreenContextSource::axSelection);
    EXPECT_EQ((*result)->text, "да");
    EXPECT_EQ(logCount("Screen context: OCR passed its 10 s limit — going on with the accessibility text"),
              1);

    clock.advance(30); // the capture ends and the recognition runs to its answer
    clock.runUntilIdle();
    // The counter catches a second call of the completion, which comparing `result` alone could
    // miss if the answer were the same.
    EXPECT_EQ(answers, 1) << "the late snapshot is dropped";

    // Without a selection the failure says the snapshot was too slow.
    desktop.screenCapture().delayCaptures(30);
    auto wordless = open("com.example.pad", "Pad");
    addText(wordless, "короткий текст окна");
    std::optional<Result> failed;
    ScreenContextResolver::resolve(wordless.target, true, Route::currentCloud, "ответь",
                                   [&](Result r) { failed = std::move(r); });
    // The first application's capture is still in the list, so the second one brings it to 2.
    ASSERT_TRUE(testing::runMainUntil([&] { return desktop.screenCapture().captures().size() == 2; }));
    clock.advance(ScreenContextResolver::snapshotDeadline);
    // The outer optional says that an answer came, the inner check that it is an error.
    ASSERT_TRUE(failed && !*failed);
    EXPECT_EQ(failed->error().errorDescription(), noText("Pad", "Снимок окна читался слишком долго."));
}

// Capping works on plain strings and needs no desktop. The suite has its own name because
// GoogleTest doesn't allow TEST and TEST_F to share one.
TEST(ScreenContextCap, LongTextsKeepTheirStartAndEndOrAChatItsLastMessages) {
    const std::string head = letters(3592, "h");
    const std::string exact = letters(12000, "a");
    auto kept = ScreenContextResolver::capText(exact, QuickActionAppCategory::mail, Route::currentCloud);
    EXPECT_FALSE(kept.wasTruncated);
    EXPECT_EQ(kept.text, exact);

    // 3592 + 27 + 8382 = 12001, one over the cap. The marker takes 26 characters, so 11974 are
    // left for text, about 30 % of it from the start and 70 % from the end: 3592 + 26 + 8382 =
    // 12000, and just the 27 middle letters go.
    const std::string longer = head + letters(8409 - 8382, "m") + letters(8382, "t");
    ASSERT_EQ(platform::Text::graphemeCount(longer), 12001u);
    auto cut = ScreenContextResolver::capText(longer, QuickActionAppCategory::document, Route::currentCloud);
    EXPECT_TRUE(cut.wasTruncated);
    EXPECT_EQ(platform::Text::graphemeCount(cut.text), 12000u);
    EXPECT_EQ(cut.text, head + "\n\n[…середина пропущена…]\n\n" + letters(8382, "t"));

    // A chat keeps its end and gets no marker, so here only the very first character is lost.
    auto chat = ScreenContextResolver::capText(longer, QuickActionAppCategory::chat, Route::currentCloud);
    EXPECT_TRUE(chat.wasTruncated);
    EXPECT_EQ(chat.text, longer.substr(longer.size() - 12000)) << "ASCII: one byte a character";

    // More than four times the 12000 at which the other route cuts, and it passes whole.
    const std::string whole = letters(50000);
    auto personal =
        ScreenContextResolver::capText(whole, QuickActionAppCategory::document, Route::personalCodex);
    EXPECT_FALSE(personal.wasTruncated);
    EXPECT_EQ(personal.text, whole);
}

TEST_F(ScreenContextResolverTest, SecretsAreHiddenBeforeTheCapAndBothAreLogged) {
    auto mail = open("com.apple.mail", "Mail");
    // 13025 characters with the card number at the start, in the part a cut keeps. Hiding comes
    // first because a cut through the middle of a secret could leave a piece that is no longer
    // recognised.
    addText(mail, "card 4111 1111 1111 1111 " + letters(13000));
    auto context = resolve(mail.target);
    ASSERT_TRUE(context);
    EXPECT_TRUE(context->wasTruncated);
    EXPECT_EQ(context->redactedSecrets, 1u);
    EXPECT_EQ(context->text.find("4111"), std::string::npos);
    // The logged length is the one after the cap, while the secret is still counted from the full
    // text.
    EXPECT_EQ(
        logCount("Screen context: window text, 12000 chars (truncated to the cap), secrets hidden: 1 — Mail"),
        1);
}

} // namespace
} // namespace marlet
