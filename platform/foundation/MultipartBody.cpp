#include "platform/foundation/MultipartBody.hpp"

#include <initializer_list>

namespace marlet::platform {
namespace {

void append(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (auto piece : pieces) {
        out += piece;
    }
}

} // namespace

void MultipartBody::addFile(std::string_view name, std::string_view filename, std::string_view contentType,
                            std::string_view bytes) {
    // Room for the file and what usually follows it, so that a large recording is copied once.
    parts_.reserve(parts_.size() + bytes.size() + 512 + 4 * boundary_.size());
    append(parts_, {"--", boundary_, "\r\n"});
    append(parts_, {"Content-Disposition: form-data; name=\"", name, "\"; filename=\"", filename, "\"\r\n"});
    append(parts_, {"Content-Type: ", contentType, "\r\n\r\n"});
    append(parts_, {bytes, "\r\n"});
}

void MultipartBody::addField(std::string_view name, std::string_view value) {
    append(parts_, {"--", boundary_, "\r\n"});
    append(parts_, {"Content-Disposition: form-data; name=\"", name, "\"\r\n\r\n"});
    append(parts_, {value, "\r\n"});
}

std::string MultipartBody::contentType() const {
    return "multipart/form-data; boundary=" + boundary_;
}

std::string MultipartBody::bytes() const& {
    return parts_ + "--" + boundary_ + "--\r\n";
}

std::string MultipartBody::bytes() && {
    append(parts_, {"--", boundary_, "--\r\n"});
    return std::move(parts_);
}

} // namespace marlet::platform
