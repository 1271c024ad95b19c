/*
 * Supplies the local date and time, either from the system clock or from one process-wide fixed
 * value that overrides it until cleared.
 */
#include "qe/LocalTime.h"

#include <ctime>

namespace qe {

namespace {

struct FixedTime {
    bool set = false;
    LocalTime time;
};

FixedTime& fixedTime() {
    static FixedTime fixed;
    return fixed;
}

}  // namespace

LocalTime LocalTime::now() {
    return fixedTime().set ? fixedTime().time : wallClock();
}

LocalTime LocalTime::wallClock() {
    const std::time_t seconds = std::time(nullptr);
    std::tm parts{};
    LocalTime result;
    if (localtime_r(&seconds, &parts) != nullptr) {
        result.yearDay = parts.tm_yday;
        result.hour = parts.tm_hour;
        result.minute = parts.tm_min;
        // tm_year counts from 1900 and tm_mon from 0, so March 2025 arrives as 125 and 2. The day
        // of the year stays zero-based.
        result.year = parts.tm_year + 1900;
        result.month = parts.tm_mon + 1;
        result.day = parts.tm_mday;
    }
    return result;
}

void LocalTime::setFixed(const LocalTime& time) {
    fixedTime().set = true;
    fixedTime().time = time;
}

void LocalTime::clearFixed() {
    fixedTime().set = false;
}

}  // namespace qe
