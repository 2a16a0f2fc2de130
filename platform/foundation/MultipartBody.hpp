#pragma once

#include <string>
#include <string_view>

namespace marlet::platform {

// A multipart/form-data body, parts in the order they are added. Names, file names and values go
// in as they are: nothing is quoted or escaped, and text fields carry no Content-Type of their own.
class MultipartBody {
public:
    explicit MultipartBody(std::string boundary) : boundary_(std::move(boundary)) {}

    void addFile(std::string_view name, std::string_view filename, std::string_view contentType,
                 std::string_view bytes);
    void addField(std::string_view name, std::string_view value);

    // "multipart/form-data; boundary=" and the boundary, for the Content-Type header.
    std::string contentType() const;
    // The parts and the closing delimiter; a body used up hands over its bytes without a copy.
    std::string bytes() const&;
    std::string bytes() &&;

private:
    std::string boundary_;
    std::string parts_;
};

} // namespace marlet::platform
