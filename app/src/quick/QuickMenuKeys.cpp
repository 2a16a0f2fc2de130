#include "quick/QuickMenuKeys.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

using Command = QuickMenuKeyboard::Command;
using Decision = QuickMenuKeyboard::Decision;
using Flyout = QuickPanelState::FlyoutKind;

Decision menuPass() {
    return {Decision::Kind::pass, std::nullopt};
}

struct SharedQuickMenuKeyboard {
    QuickMenuKeyboard keyboard;
};

} // namespace

const std::map<std::int64_t, Command>& QuickMenuKeyboard::commandTable() {
    static const std::map<std::int64_t, Command> table = [] {
        std::map<std::int64_t, Command> built = {
            {4, {Command::Kind::open, Flyout::history}},
            {0, {Command::Kind::open, Flyout::cloudActions}},
            {8, {Command::Kind::open, Flyout::clips}},
            {46, {Command::Kind::open, Flyout::meetings}},
            {9, {Command::Kind::insertLast}},
            {43, {Command::Kind::settings}},
            {QuickMenuKeys::escapeKeyCode, {Command::Kind::close}},
        };
        const std::int64_t mainRow[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
        const std::int64_t keypad[] = {83, 84, 85, 86, 87, 88, 89, 91, 92};
        for (int row = 1; row <= 9; ++row) {
            built.emplace(mainRow[row - 1], Command{Command::Kind::row, Flyout::history, row});
            built.emplace(keypad[row - 1], Command{Command::Kind::row, Flyout::history, row});
        }
        return built;
    }();
    return table;
}

const std::set<std::int64_t>& QuickMenuKeyboard::editingKeys() {
    static const std::set<std::int64_t> keys = {9, 8, 0};
    return keys;
}

Decision QuickMenuKeyboard::decide(std::int64_t keyCode, Flags flags) {
    if (flags.synthetic) {
        return menuPass();
    }
    std::lock_guard lock(mutex_);
    if (flags.keyUp) {
        return held_.contains(keyCode) ? Decision{Decision::Kind::consume, std::nullopt} : menuPass();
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
    return {Decision::Kind::run, command->second};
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
    if (flyout == Flyout::history) {
        texts = &historyTexts;
    } else if (flyout == Flyout::cloudActions) {
        texts = &cloudActionTexts;
    } else if (flyout == Flyout::clips) {
        texts = &clipTexts;
    }
    if (row < 1 || !texts || texts->size() < static_cast<std::size_t>(row)) {
        return std::nullopt;
    }
    return (*texts)[static_cast<std::size_t>(row - 1)];
}

} // namespace marlet
