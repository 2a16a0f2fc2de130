/*
 * Gives each kind of failed download its two wordings through one table: `text` takes the sentence
 * for the person, and `logLine` joins the row's log name with the stored detail.
 */
#include "models/DownloadFailure.hpp"

#include <array>

namespace marlet {
namespace {

struct FailureRow {
    DownloadFailure::Kind kind;
    std::string_view logName;
    TableText text;
};

// Rows must stand in the order of the `Kind` enumerators, because `rowOf` uses the enumerator's
// value as the index. `noSpace` has the value 1 and so takes the second row; swapped rows would
// still compile but give the wrong text.
constexpr std::array<FailureRow, 8> failureRows{{
    {DownloadFailure::Kind::notSaved, "could not be saved",
     TableText{"download.failed.notSaved", "Загрузку не удалось сохранить на этом Mac. Проверьте, что в "
                                           "домашней папке есть место, и попробуйте снова."}},
    {DownloadFailure::Kind::noSpace, "no space left",
     TableText{"download.failed.noSpace",
               "Для модели не хватает свободного места. Освободите место и попробуйте снова."}},
    {DownloadFailure::Kind::connection, "transfer broke off",
     TableText{"download.failed.connection",
               "Загрузка оборвалась. Проверьте подключение к интернету и попробуйте снова."}},
    {DownloadFailure::Kind::unavailable, "refused by the host",
     TableText{"download.failed.unavailable", "Модель сейчас не скачивается. Попробуйте позже."}},
    {DownloadFailure::Kind::incomplete, "size",
     TableText{"download.failed.incomplete",
               "Загрузка пришла не целиком — я её не сохранила. Попробуйте снова."}},
    {DownloadFailure::Kind::unchecked, "unreadable for its checksum",
     TableText{"download.failed.unchecked",
               "Загрузку не удалось проверить — я её не сохранила. Попробуйте снова."}},
    {DownloadFailure::Kind::damaged, "checksum mismatch",
     TableText{"download.failed.damaged",
               "Загрузка пришла повреждённой — я её не сохранила. Попробуйте снова."}},
    {DownloadFailure::Kind::notPlaced, "could not be moved into place",
     TableText{"download.failed.notPlaced", "Модель скачалась, но не встала на место. Проверьте, что в "
                                            "домашней папке есть место, и попробуйте снова."}},
}};

const FailureRow& rowOf(DownloadFailure::Kind kind) {
    return failureRows[static_cast<std::size_t>(kind)];
}

} // namespace

InterfaceText DownloadFailure::text() const {
    return rowOf(kind).text;
}

std::string DownloadFailure::logLine() const {
    const std::string name(rowOf(kind).logName);
    // A detail that equals the name is not repeated: `incomplete` with the detail "size" logs
    // "size", while with "HTTP 200, received …" it logs "size: HTTP 200, received …".
    return detail.empty() || detail == name ? name : name + ": " + detail;
}

} // namespace marlet
