#pragma once

#include "accessibility/ComposeStage.hpp"
#include "polish/tests/PolishLaunchTest.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet::testing {

// The polish launch with a compose stage's corrector standing in for the correction server: it
// answers `answer` to every text it is sent, `correctorDelay` seconds later. Tests launch the app
// themselves.
class PolishStageTest : public PolishLaunchTest {
protected:
    void SetUp() override {
        PolishLaunchTest::SetUp();
        stage->corrector = [this](const std::string& text) -> std::optional<std::string> {
            std::lock_guard lock(sentLock);
            sent.push_back(text);
            return answer;
        };
        ComposeStage::setCurrent(stage);
    }
    void TearDown() override {
        ComposeStage::setCurrent(nullptr);
        PolishLaunchTest::TearDown();
    }
    std::vector<std::string> sentTexts() {
        std::lock_guard lock(sentLock);
        return sent;
    }
    void forgetSent() {
        std::lock_guard lock(sentLock);
        sent.clear();
    }

    std::shared_ptr<ComposeStage> stage = std::make_shared<ComposeStage>(std::string(platform::InputSources::usID));
    std::mutex sentLock;
    std::vector<std::string> sent;
    std::optional<std::string> answer = "привет, как делишки ещё раз шёл.";
};

} // namespace marlet::testing
