#include "quick/QuickMenuKeys.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyLayoutTable.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>
#include <utility>

namespace marlet {
namespace {

using MenuCommand = QuickMenuKeyboard::Command;
using MenuDecision = QuickMenuKeyboard::Decision;
using MenuFlyout = QuickPanelState::FlyoutKind;

MenuDecision menuPass() {
    return {MenuDecision::Kind::pass, std::nullopt};
}

// What a key types in a chord of Command where the person types.
std::string commandCharacter(std::uint16_t keyCode) {
    return platform::ChordKeys::current().character(keyCode, platform::EventFlags::command);
}

struct SharedQuickMenuKeyboard {
    QuickMenuKeyboard keyboard;
};

} // namespace

std::optional<MenuCommand> QuickMenuKeyboard::commandOf(std::int64_t keyCode) {
    if (keyCode == QuickMenuKeys::escapeKeyCode) {
        return MenuCommand{MenuCommand::Kind::close};
    }
    if (!std::in_range<std::uint16_t>(keyCode)) {
        return std::nullopt;
    }
    const auto key = static_cast<std::uint16_t>(keyCode);
    if (const auto digit = platform::layouts::digitOf(key); digit && *digit > 0) {
        return MenuCommand{MenuCommand::Kind::row, MenuFlyout::history, *digit};
    }
    static const std::map<std::string, MenuCommand, std::less<>> byCharacter = {
        {"h", {MenuCommand::Kind::open, MenuFlyout::history}},
        {"a", {MenuCommand::Kind::open, MenuFlyout::cloudActions}},
        {"c", {MenuCommand::Kind::open, MenuFlyout::clips}},
        {"m", {MenuCommand::Kind::open, MenuFlyout::meetings}},
        {"v", {MenuCommand::Kind::insertLast}},
        {",", {MenuCommand::Kind::settings}},
    };
    const auto found = byCharacter.find(commandCharacter(key));
    return found == byCharacter.end() ? std::nullopt : std::optional(found->second);
}

bool QuickMenuKeyboard::isEditingKey(std::int64_t keyCode) {
    if (!std::in_range<std::uint16_t>(keyCode)) {
        return false;
    }
    const std::string character = commandCharacter(static_cast<std::uint16_t>(keyCode));
    return character == "v" || character == "c" || character == "a";
}

QuickMenuKeyboard::Decision QuickMenuKeyboard::decide(std::int64_t keyCode, Flags flags) {
    if (flags.synthetic) {
        return menuPass();
    }
    std::lock_guard lock(mutex_);
    if (flags.keyUp) {
        return held_.contains(keyCode) ? MenuDecision{MenuDecision::Kind::consume, std::nullopt} : menuPass();
    }
    held_.erase(keyCode);
    const auto command = commandOf(keyCode);
    if (!flags.active || flags.passThrough || !command) {
        return menuPass();
    }
    if (keyCode == QuickMenuKeys::escapeKeyCode
            ? flags.commandHeld
            : !flags.commandHeld || (flags.textEditing && isEditingKey(keyCode))) {
        return menuPass();
    }
    held_.insert(keyCode);
    return {MenuDecision::Kind::run, *command};
}

void QuickMenuKeyboard::keyUp(std::int64_t keyCode, bool synthetic) {
    if (synthetic) {
        return;
    }
    std::lock_guard lock(mutex_);
    held_.erase(keyCode);
}

bool QuickMenuKeyboard::isHeld(std::int64_t keyCode) const {
    std::lock_guard lock(mutex_);
    return held_.contains(keyCode);
}

QuickMenuKeyboard& QuickMenuKeys::keyboard() {
    return platform::Platform::current().shared<SharedQuickMenuKeyboard>().keyboard;
}

void QuickMenuKeys::noteKeyUp(std::int64_t keyCode) {
    keyboard().keyUp(keyCode, false);
}

std::optional<std::string> QuickMenuKeys::rowText(int row, std::optional<QuickPanelState::FlyoutKind> flyout,
                                                  const std::vector<std::string>& historyTexts,
                                                  const std::vector<std::string>& cloudActionTexts,
                                                  const std::vector<std::string>& clipTexts) {
    const std::vector<std::string>* texts = nullptr;
    if (flyout == MenuFlyout::history) {
        texts = &historyTexts;
    } else if (flyout == MenuFlyout::cloudActions) {
        texts = &cloudActionTexts;
    } else if (flyout == MenuFlyout::clips) {
        texts = &clipTexts;
    }
    if (row < 1 || !texts || texts->size() < static_cast<std::size_t>(row)) {
        return std::nullopt;
    }
    return (*texts)[static_cast<std::size_t>(row - 1)];
}

} // namespace marlet
