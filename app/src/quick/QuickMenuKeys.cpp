#include "quick/QuickMenuKeys.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

using MenuCommand = QuickMenuKeyboard::Command;
using MenuDecision = QuickMenuKeyboard::Decision;
using MenuFlyout = QuickPanelState::FlyoutKind;

MenuDecision menuPass() {
    return {MenuDecision::Kind::pass, std::nullopt};
}

struct SharedQuickMenuKeyboard {
    QuickMenuKeyboard keyboard;
};

} // namespace

const std::map<std::int64_t, MenuCommand>& QuickMenuKeyboard::commandTable() {
    static const std::map<std::int64_t, MenuCommand> table = [] {
        std::map<std::int64_t, MenuCommand> built = {
            {4, {MenuCommand::Kind::open, MenuFlyout::history}},
            {0, {MenuCommand::Kind::open, MenuFlyout::cloudActions}},
            {8, {MenuCommand::Kind::open, MenuFlyout::clips}},
            {46, {MenuCommand::Kind::open, MenuFlyout::meetings}},
            {9, {MenuCommand::Kind::insertLast}},
            {43, {MenuCommand::Kind::settings}},
            {QuickMenuKeys::escapeKeyCode, {MenuCommand::Kind::close}},
        };
        const std::int64_t mainRow[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
        const std::int64_t keypad[] = {83, 84, 85, 86, 87, 88, 89, 91, 92};
        for (int row = 1; row <= 9; ++row) {
            built.emplace(mainRow[row - 1], MenuCommand{MenuCommand::Kind::row, MenuFlyout::history, row});
            built.emplace(keypad[row - 1], MenuCommand{MenuCommand::Kind::row, MenuFlyout::history, row});
        }
        return built;
    }();
    return table;
}

const std::set<std::int64_t>& QuickMenuKeyboard::editingKeys() {
    static const std::set<std::int64_t> keys = {9, 8, 0};
    return keys;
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
    const auto command = commandTable().find(keyCode);
    if (!flags.active || flags.passThrough || command == commandTable().end()) {
        return menuPass();
    }
    if (keyCode == QuickMenuKeys::escapeKeyCode
            ? flags.commandHeld
            : !flags.commandHeld || (flags.textEditing && editingKeys().contains(keyCode))) {
        return menuPass();
    }
    held_.insert(keyCode);
    return {MenuDecision::Kind::run, command->second};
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
