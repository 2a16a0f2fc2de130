/*
 * Checks the wording of file errors in Russian and English. refused() and failed() build the
 * errors for a table of cases, and the test resolves each reason under both languages in turn. For
 * refusals it also compares the English that the error itself gives to the log.
 */
#include "common/FileErrorText.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

using Error = platform::FileError;

// A standing says what was found at the path and lengthens the text: notOwnFolder alone reads "not
// a folder of this user", and with symbolicLink it reads "a symbolic link is there, not a folder
// of this user".
Error refused(Error::Refusal refusal, Error::Standing standing = Error::Standing::unknown) {
    Error error;
    error.refusal = refusal;
    error.standing = standing;
    return error;
}

// Sets nothing but the system code, so the wording has to come from the errno value.
Error failed(int code) {
    Error error;
    error.code = code;
    return error;
}

class FileErrorTextTest : public testing::InstalledAppTest {
protected:
    // Both tables go into the test bundle before a text is resolved, since the Russian wording is
    // read from there.
    FileErrorTextTest() { testing::installAppStrings(bundle, {"en", "ru"}); }
    // Stores the choice in the standard defaults, where resolved() without an argument finds it.
    // It stays in force until the next pick, so the test picks again before each comparison.
    static void pick(const char* code) { (void)AppLanguage::store(code, platform::Defaults::standard()); }
};

// Why a file could not be used reads in the person's language, whatever made it, while the log's words
// stay English: what stood at its path (instead of a folder or a file), what was refused, a system error
// the tables name and one they do not.
TEST_F(FileErrorTextTest, AFileErrorsReasonReadsInThePersonsLanguageAndTheLogKeepsItsEnglish) {
    struct Case {
        Error error;
        std::string russian;
        std::string english;
    };
    // The rows go from refusals with a known standing, through refusals without one, to system
    // codes. notOwnFile and notRegularFile end in the same words when the standing is known and
    // differ only without it: "not a file of this user alone" against "not a regular file".
    // EOVERFLOW has no wording of its own, so its number is shown, taken from the macro because
    // errno values differ between systems.
    const Case cases[] = {
        {refused(Error::Refusal::notOwnFolder, Error::Standing::symbolicLink),
         "там символическая ссылка, а не папка этого пользователя",
         "a symbolic link is there, not a folder of this user"},
        {refused(Error::Refusal::notOwnFolder, Error::Standing::otherUsersFolder),
         "там папка другого пользователя, а не папка этого пользователя",
         "a folder of another user is there, not a folder of this user"},
        {refused(Error::Refusal::notOwnFolder, Error::Standing::file),
         "там файл, а не папка этого пользователя", "a file is there, not a folder of this user"},
        {refused(Error::Refusal::notRegularFile, Error::Standing::fifo),
         "там канал FIFO, а не обычный файл этого пользователя",
         "a FIFO is there, not a regular file of this user"},
        {refused(Error::Refusal::notOwnFile, Error::Standing::fileWithSecondName),
         "там файл со вторым именем (жёсткая ссылка), а не обычный файл этого пользователя",
         "a file with a second name (a hard link) is there, not a regular file of this user"},
        {refused(Error::Refusal::notOwnFile, Error::Standing::otherUsersFile),
         "там файл другого пользователя, а не обычный файл этого пользователя",
         "a file of another user is there, not a regular file of this user"},
        {refused(Error::Refusal::notRegularFile, Error::Standing::socket),
         "там сокет, а не обычный файл этого пользователя",
         "a socket is there, not a regular file of this user"},
        {refused(Error::Refusal::notRegularFile, Error::Standing::device),
         "там устройство, а не обычный файл этого пользователя",
         "a device is there, not a regular file of this user"},
        {refused(Error::Refusal::notRegularFile, Error::Standing::folder),
         "там папка, а не обычный файл этого пользователя",
         "a folder is there, not a regular file of this user"},
        {refused(Error::Refusal::tooLarge), "слишком велик, чтобы его прочесть", "too large to read"},
        {refused(Error::Refusal::notOwnFolder), "не папка этого пользователя", "not a folder of this user"},
        {refused(Error::Refusal::notOwnFile), "не файл одного этого пользователя",
         "not a file of this user alone"},
        {refused(Error::Refusal::notRegularFile), "не обычный файл", "not a regular file"},
        {failed(EACCES), "нет прав доступа", "permission denied"},
        {failed(ENOSPC), "на диске нет места", "the disk is full"},
        {failed(EROFS), "диск только для чтения", "the disk is read-only"},
        {failed(ENOTDIR), "часть пути — не папка", "a part of the path is not a folder"},
        {failed(EOVERFLOW), "ошибка системы " + std::to_string(EOVERFLOW),
         "system error " + std::to_string(EOVERFLOW)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Made once, before a language is picked, so the same object has to follow both switches;
        // wording fixed at creation would fail one of the two comparisons.
        const InterfaceText reason = FileErrorText::reason(c.error);
        pick("ru");
        EXPECT_EQ(reason.resolved(), c.russian);
        pick("en");
        EXPECT_EQ(reason.resolved(), c.english);
        // Rows with only a system code are left out here, so the log's words are checked for
        // refusals alone.
        if (c.error.refusal != Error::Refusal::none) {
            EXPECT_EQ(c.error.reason(), c.english) << "the log's words";
        }
    }
    pick("ru");
    // Asks by errno value directly, without a FileError around it, and for a code the table above
    // does not have.
    EXPECT_EQ(FileErrorText::systemReason(EISDIR).resolved(), "это папка");
}

} // namespace
} // namespace marlet
