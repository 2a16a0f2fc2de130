#include "common/FileErrorText.hpp"

#include <cerrno>
#include <optional>

namespace marlet::FileErrorText {
namespace {

using Error = platform::FileError;

// Every kind is named here (no default), so a new one does not build until it has its words.
std::optional<TableText> standingName(Error::Standing standing) {
    switch (standing) {
    case Error::Standing::fifo:
        return TableText{"file.standing.fifo", "канал FIFO"};
    case Error::Standing::socket:
        return TableText{"file.standing.socket", "сокет"};
    case Error::Standing::device:
        return TableText{"file.standing.device", "устройство"};
    case Error::Standing::folder:
        return TableText{"file.standing.folder", "папка"};
    case Error::Standing::symbolicLink:
        return TableText{"file.standing.symbolicLink", "символическая ссылка"};
    case Error::Standing::fileWithSecondName:
        return TableText{"file.standing.fileWithSecondName", "файл со вторым именем (жёсткая ссылка)"};
    case Error::Standing::otherUsersFile:
        return TableText{"file.standing.otherUsersFile", "файл другого пользователя"};
    case Error::Standing::file:
        return TableText{"file.standing.file", "файл"};
    case Error::Standing::otherUsersFolder:
        return TableText{"file.standing.otherUsersFolder", "папка другого пользователя"};
    case Error::Standing::otherUsersLink:
        return TableText{"file.standing.otherUsersLink", "ссылка другого пользователя"};
    case Error::Standing::writableByOthers:
        return TableText{"file.standing.writableByOthers", "папка, в которую могут писать другие"};
    case Error::Standing::tooManyLinks:
        return TableText{"file.standing.tooManyLinks", "цепочка из более чем 40 ссылок"};
    case Error::Standing::unknown:
        break;
    }
    return std::nullopt;
}

std::optional<TableText> refusalText(Error::Refusal refusal) {
    switch (refusal) {
    case Error::Refusal::notRegularFile:
        return TableText{"file.refusal.notRegularFile", "не обычный файл"};
    case Error::Refusal::tooLarge:
        return TableText{"file.refusal.tooLarge", "слишком велик, чтобы его прочесть"};
    case Error::Refusal::notOwnFile:
        return TableText{"file.refusal.notOwnFile", "не файл одного этого пользователя"};
    case Error::Refusal::notOwnFolder:
        return TableText{"file.refusal.notOwnFolder", "не папка этого пользователя"};
    case Error::Refusal::none:
        break;
    }
    return std::nullopt;
}

struct CodeText {
    int code;
    TableText text;
};

// The numbers a file operation of ours meets; any other is told by its number.
constexpr CodeText codeTexts[] = {
    {EACCES, TableText{"file.code.denied", "нет прав доступа"}},
    {EPERM, TableText{"file.code.denied", "нет прав доступа"}},
    {ENOENT, TableText{"file.code.notFound", "нет такого файла или папки"}},
    {ENOTDIR, TableText{"file.code.notFolder", "часть пути — не папка"}},
    {EISDIR, TableText{"file.code.isFolder", "это папка"}},
    {ELOOP, TableText{"file.code.links", "на пути символическая ссылка или их слишком много"}},
    {EROFS, TableText{"file.code.readOnly", "диск только для чтения"}},
    {ENOSPC, TableText{"file.code.diskFull", "на диске нет места"}},
    {EDQUOT, TableText{"file.code.quota", "квота диска исчерпана"}},
    {EFBIG, TableText{"file.code.fileTooLarge", "файл слишком велик"}},
    {EEXIST, TableText{"file.code.exists", "файл уже есть"}},
    {ENAMETOOLONG, TableText{"file.code.nameTooLong", "слишком длинное имя"}},
    {EMFILE, TableText{"file.code.tooManyOpen", "открыто слишком много файлов"}},
    {ENFILE, TableText{"file.code.tooManyOpen", "открыто слишком много файлов"}},
    {EIO, TableText{"file.code.io", "ошибка ввода-вывода"}},
    {EBUSY, TableText{"file.code.busy", "файл занят"}},
    {ETXTBSY, TableText{"file.code.busy", "файл занят"}},
    {ENXIO, TableText{"file.code.noReader", "на другом конце никого нет"}},
    {EAGAIN, TableText{"file.code.tryAgain", "ресурс временно занят"}},
    {EXDEV, TableText{"file.code.otherDisk", "файл на другом диске"}},
    {ENOTEMPTY, TableText{"file.code.notEmpty", "папка не пуста"}},
    {EINVAL, TableText{"file.code.invalid", "недопустимый аргумент"}},
};

} // namespace

InterfaceText systemReason(int code) {
    for (const CodeText& known : codeTexts) {
        if (known.code == code) {
            return known.text;
        }
    }
    return InterfaceText(TableText{"file.code.other", "ошибка системы %1$d"}, {code});
}

InterfaceText reason(const platform::FileError& error) {
    if (std::optional<TableText> standing = standingName(error.standing)) {
        const TableText expected =
            error.refusal == Error::Refusal::notOwnFolder
                ? TableText{"file.expected.ownFolder", "папка этого пользователя"}
                : TableText{"file.expected.ownFile", "обычный файл этого пользователя"};
        return InterfaceText(TableText{"file.reason.standsThere", "там %1$@, а не %2$@"},
                             {*standing, expected});
    }
    if (std::optional<TableText> refused = refusalText(error.refusal)) {
        return *refused;
    }
    return systemReason(error.code);
}

} // namespace marlet::FileErrorText
