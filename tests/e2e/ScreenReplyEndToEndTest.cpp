// A spoken screen reply from the command key to the reply: the app launched in this process on the
// stand-in desktop, a mail application in front with a letter in its window and an empty reply field,
// the stand-in gateway or the stand-in Codex answering for a person who agreed to send.
#include "ai/ScreenCommandRoute.hpp"
#include "ai/tests/SignedInGateway.hpp"
#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "quick/CloudResultWindow.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// The first test searches the request body for "переносим встречу", so that phrase has to stay in
// this text.
const std::string letter =
    "Здравствуйте! Мы переносим встречу по проекту на пятницу, на то же время. Пожалуйста, подтвердите, "
    "что вам удобно, и пришлите список вопросов, которые хотите обсудить. Если пятница не подходит, "
    "предложите другой день на следующей неделе. С уважением, отдел планирования.";

// The member order matters: the gateway takes its folder from the desk's home, so the desk is
// built first and destroyed last. Googletest builds a new fixture object for each test, so each
// starts with its own mail application and field.
class ScreenReplyEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
        cloud.signIn(desk.clock);
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = "com.apple.mail";
        profile.localizedName = "Mail";
        mail = desk.desktop.workspace().launch(std::move(profile));
        auto window = mail->addWindow("Письмо", platform::Rect{{0, 0}, {900, 600}});
        // The window's contents are changed inside modify, the same call fieldText reads through.
        // The text spans x 40 to 860 and y 60 to 180, which lies within the 900 by 600 window.
        mail->modify([&] {
            auto text = platform::AXNode::make("AXStaticText");
            text->set("AXValue", platform::AXValue(letter));
            text->setFrame(platform::Rect{{40, 60}, {820, 120}});
            window->addChild(text);
        });
        field = mail->addField(platform::TextField::Options{}, window);
        mail->focus(field);
        // Work queued by the launch and the focus change runs out first and the log is marked
        // after it, so the later log checks look at the dictation and not at this set-up.
        desk.clock.runUntilIdle();
        desk.markLog();
    }
    // A wait that runs out is reported through the return value and fails nothing here, so a
    // caller that depends on the condition wraps the call in ASSERT_TRUE.
    bool until(const std::function<bool()>& done, double clockSeconds = 30) {
        return desk.pace(done, clockSeconds);
    }
    // A line counts when it begins with the prefix, so a check can leave out a varying tail such
    // as the number after "verified UTF16=".
    bool logged(std::string_view prefix) {
        for (const auto& line : desk.logSinceMark()) {
            if (line.starts_with(prefix)) {
                return true;
            }
        }
        return false;
    }
    std::string log() const {
        std::string all;
        for (const auto& line : desk.logSinceMark()) {
            all += line + "\n";
        }
        return all;
    }
    // The value is copied out within modify and returned afterwards, so the caller compares a
    // string of its own and not the live field.
    std::string fieldText() {
        std::string value;
        mail->modify([&] { value = field->value(); });
        return value;
    }

    marlet::testing::DictationDesk desk;
    marlet::testing::SignedInGateway cloud{desk.home() / "gateway"};
    std::shared_ptr<platform::StandInApp> mail;
    std::shared_ptr<platform::TextField> field;
};

TEST_F(ScreenReplyEndToEndTest, TheStreamedReplyLandsInTheFieldPieceByPieceAndIsVerified) {
    const std::string reply = "Да, пятница мне подходит. Список вопросов пришлю сегодня вечером. Спасибо!";
    const auto end = desk.home() / "answer-ends";
    // The three pieces joined give exactly `reply`. Its last space stands before "Спасибо!", so
    // while the answer is held open the field shows the first 65 UTF-16 units and that word waits
    // for the end.
    cloud.answerWithStream(
        {"Да, пятница мне ", "подходит. Список вопросов ", "пришлю сегодня вечером. Спасибо!"},
        {{"action_title", "Ответ"},
         {"reply", reply},
         {"output_language", "ru"},
         {"needs_confirmation", false},
         {"warning", ""}},
        end);
    ASSERT_TRUE(desk.dictate("ответь на это письмо: да", "rightoption")) << log();
    // While the answer streams the field grows up to its last whitespace.
    ASSERT_TRUE(until([&] {
        return fieldText() == "Да, пятница мне подходит. Список вопросов пришлю сегодня вечером.";
    })) << fieldText()
        << "\n"
        << log();
    std::ofstream{end};
    ASSERT_TRUE(until([&] { return logged("Screen reply draft: complete, verified UTF16="); }))
        << log() << cloud.gateway.program().standardError();
    EXPECT_EQ(fieldText(), reply);
    // The intent is "да", what was said after the colon, hence "[2 chars]" and not the length of
    // the whole phrase.
    EXPECT_THAT(desk.logSinceMark(),
                Contains("Screen reply: intent [2 chars], reply, collecting context in Mail"));
    EXPECT_THAT(desk.logSinceMark(), Contains("Screen reply draft: empty readable field armed=true"));
    // The length is counted in UTF-16 units: the reply has 74 of them but takes 135 bytes in
    // UTF-8, because its 61 Cyrillic letters need two bytes apiece. A plain size() would not match
    // the log.
    EXPECT_THAT(desk.logSinceMark(), Contains("Screen reply draft: complete, verified UTF16=" +
                                              std::to_string(platform::Text::utf16Length(reply))));
    std::size_t confirmed = 0;
    for (const auto& line : desk.logSinceMark()) {
        // The comparison adds 1 for a matching line and 0 otherwise. A total of one would also fit
        // a single paste of the whole text, so at least two are asked for.
        confirmed += line.starts_with("Screen reply draft: confirmed UTF16=");
    }
    EXPECT_GE(confirmed, 2u) << "piece by piece\n" << log();
    EXPECT_FALSE(CloudResultWindow::shared().isShowingResult()) << "nothing is shown";
    EXPECT_FALSE(ScreenReplyActivity::shared().hasOwner());
    EXPECT_FALSE(ScreenReplyCoordinator::shared().isGenerating());
    const auto journal = cloud.gateway.journal();
    ASSERT_EQ(journal.size(), 1u);
    // The journal keeps the request body as a string, so it is parsed once more before its fields
    // can be read.
    const auto body = nlohmann::json::parse(journal[0]["body"].get<std::string>());
    EXPECT_EQ(body["mode"], "reply");
    EXPECT_EQ(body["intent"], "да");
    EXPECT_THAT(body["context"]["text"].get<std::string>(), HasSubstr("переносим встречу"));
}

// The first pass cancels before any text has streamed, the second with "Да, пятница подходит."
// already in the field. Both let the answer end after the cancel, which is when a late result
// could still reach the field or a window.
TEST_F(ScreenReplyEndToEndTest, TheCardsCancelWhileWaitingOrStreamingLeavesNoPasteNoCardAndNoWindow) {
    const nlohmann::json result = {{"action_title", "Ответ"},
                                   {"reply", "Да, пятница подходит. До встречи."},
                                   {"output_language", "ru"},
                                   {"needs_confirmation", false},
                                   {"warning", ""}};
    auto& card = ScreenReplyActivity::shared();
    auto& results = CloudResultWindow::shared();
    int run = 0;
    for (const bool streamed : {false, true}) {
        // The name differs for each pass, "answer-ends-1" and then "answer-ends-2", because the
        // first file still exists in the second pass and would end that answer at once.
        const auto end = desk.home() / ("answer-ends-" + std::to_string(++run));
        cloud.answerWithStream(streamed ? std::vector<std::string>{"Да, пятница ", "подходит. "}
                                        : std::vector<std::string>{},
                               result, end);
        desk.markLog();
        ASSERT_TRUE(desk.dictate("ответь на это письмо: да", "rightoption")) << log();
        // The journal grows over both passes, so its size is compared with the pass number.
        // Waiting for the request makes the cancel meet an answer under way and not a command
        // still being prepared.
        ASSERT_TRUE(until([&] { return cloud.gateway.journal().size() == std::size_t(run); })) << log();
        if (streamed) {
            ASSERT_TRUE(until([&] { return fieldText() == "Да, пятница подходит."; })) << fieldText();
        }
        const std::string before = fieldText();
        ASSERT_TRUE(card.hasOwner()) << "the waiting card";
        card.cancel();
        std::ofstream{end};
        // The condition is never true, so this simply lets two clock seconds go by in which a late
        // answer could be acted on. The result says nothing and is dropped.
        until([] { return false; }, 2);
        EXPECT_FALSE(ScreenReplyCoordinator::shared().isGenerating());
        EXPECT_FALSE(card.hasOwner());
        EXPECT_FALSE(results.isVisible());
        EXPECT_EQ(fieldText(), before) << "nothing more is pasted";
        EXPECT_FALSE(logged("Screen reply draft: complete")) << log();
        EXPECT_FALSE(logged("Screen reply: pasting straight into the field")) << log();
        // The cancel leaves already streamed text in place, so the field is emptied here; the
        // streamed pass compares it with an exact text.
        mail->modify([&] { field->setValue(""); });
    }
}

TEST_F(ScreenReplyEndToEndTest, WithAutoInsertOffAReplyNeedingConfirmationIsOfferedForInsert) {
    (void)platform::Defaults::standard().set(ScreenReplyAutoInsertPolicy::key, false);
    const std::string reply = "Да, пятница подходит, вопросы пришлю.";
    cloud.answerWithStream({reply}, {{"action_title", "Ответ"},
                                     {"reply", reply},
                                     {"output_language", "ru"},
                                     {"needs_confirmation", true},
                                     {"warning", ""}});
    ASSERT_TRUE(desk.dictate("ответь на это письмо: да", "rightoption")) << log();
    auto& results = CloudResultWindow::shared();
    ASSERT_TRUE(until([&] { return results.isShowingResult(); })) << log();
    // Stops the test before the dereferences below if the window holds no request.
    ASSERT_TRUE(results.request());
    EXPECT_EQ(results.request()->text, reply);
    EXPECT_TRUE(results.request()->needsConfirmation);
    EXPECT_TRUE(results.request()->showsPrimaryAction);
    EXPECT_EQ(results.request()->primaryTitle.resolved(), "Вставить");
    EXPECT_THAT(desk.logSinceMark(), Contains("Screen reply: preview — setting is off"));
    // The prefix catches the armed, confirmed and complete lines alike. The preview line does not
    // match it, since there the colon follows "reply" directly.
    EXPECT_FALSE(logged("Screen reply draft: ")) << "no draft with the setting off";
    EXPECT_EQ(fieldText(), "");

    // Stands for a press on "Вставить". The field was still empty just before, so the reply that
    // lands now comes from this action.
    results.performPrimary();
    ASSERT_TRUE(until([&] { return fieldText() == reply; })) << log();
}

TEST_F(ScreenReplyEndToEndTest, ABookingOnThePersonsRouteGoesToCodexWithoutADraft) {
    marlet::testing::CodexStandIn codex(desk.home());
    marlet::testing::CodexStandIn::allowChatGPT();
    // SetUp has signed in to the gateway too, so the empty journal below shows that the request
    // took the Codex route although the gateway was there to answer.
    ScreenCommandRouteStore::setPersonalCodex(true);
    const std::string reply = "Нашла столик на пятницу в «Ромашке», бронировать не стала.";
    // The reply travels as JSON dumped into the text of an agent message, followed by the end of
    // the turn. It carries the same five fields as the gateway's result.
    codex.script({{"turn",
                   {marlet::testing::agentCompleted("m1", platform::dumpJson({{"action_title", "Бронь"},
                                                                              {"reply", reply},
                                                                              {"output_language", "ru"},
                                                                              {"needs_confirmation", true},
                                                                              {"warning", ""}})),
                    marlet::testing::turnCompleted()}}});
    ASSERT_TRUE(desk.dictate("ответь на это письмо: забронируй столик", "rightoption")) << log();
    auto& results = CloudResultWindow::shared();
    ASSERT_TRUE(until([&] { return results.isShowingResult(); })) << log();
    EXPECT_EQ(results.request()->text, reply);
    EXPECT_EQ(codex.events("start").size(), 1u);
    EXPECT_TRUE(cloud.gateway.journal().empty()) << "nothing went to the gateway";
    EXPECT_FALSE(logged("Screen reply draft: ")) << "a booking arms no draft\n" << log();
    EXPECT_EQ(fieldText(), "");
}

} // namespace
