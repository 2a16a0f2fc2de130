#include "feedback/FeedbackBundleInfo.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace marlet::FeedbackBundleInfo {
namespace {

// Far above any real Info dictionary; a larger file is not one.
constexpr std::size_t longestInfo = 4 * 1024 * 1024;

} // namespace

platform::Json read(const std::filesystem::path& bundle) {
    auto text = platform::Files::read(bundle / "Contents" / "Info.plist", longestInfo);
    if (!text) {
        return platform::Json::object();
    }
    auto info = platform::PropertyList::parse(*text);
    return info && info->is_object() ? *info : platform::Json::object();
}

} // namespace marlet::FeedbackBundleInfo
