#include "common/LocalTime.hpp"

#include <cmath>
#include <ctime>

namespace marlet::LocalTime {

std::string format(platform::Date date, const char* pattern) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.unix()));
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[64];
    std::size_t length = std::strftime(buffer, sizeof buffer, pattern, &local);
    return std::string(buffer, length);
}

} // namespace marlet::LocalTime
