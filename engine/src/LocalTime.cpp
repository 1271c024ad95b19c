/*
 * Supplies a local calendar date and time of day, taken from the system clock or from one
 * process-wide value set in its place. now() looks at that shared value first and falls back to
 * wallClock(). Dates built by hand pass through fromDate(), which shares its month lengths with
 * utcDate().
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

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LocalTime::isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

bool LocalTime::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool LocalTime::fromDate(int year, int month, int day, int hour, int minute, LocalTime& out) {
    // The month is checked before daysInMonth() runs, since that indexes its table with month - 1.
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return false;
    }
    // Counted from 0 as tm_yday is: 1 March of a leap year gives 0 + 31 + 29 = 60.
    int yearDay = day - 1;
    for (int m = 1; m < month; ++m) {
        yearDay += daysInMonth(year, m);
    }
    out.yearDay = yearDay;
    out.hour = hour;
    out.minute = minute;
    out.year = year;
    out.month = month;
    out.day = day;
    return true;
}

void LocalTime::utcDate(int& outYear, int& outMonth, int& outDay) const {
    outYear = year;
    outMonth = month;
    outDay = day;
    // Minutes into the UTC day: 00:30 at offset 120 gives -90, so the date steps back. Only one
    // day is ever stepped, so the offset must stay within a day.
    const int minutes = hour * 60 + minute - utcOffset;
    if (minutes < 0) {
        if (--outDay < 1) {
            if (--outMonth < 1) {
                outMonth = 12;
                --outYear;
            }
            outDay = daysInMonth(outYear, outMonth);
        }
    } else if (minutes >= 24 * 60) {
        if (++outDay > daysInMonth(outYear, outMonth)) {
            outDay = 1;
            if (++outMonth > 12) {
                outMonth = 1;
                ++outYear;
            }
        }
    }
}

LocalTime LocalTime::now() {
    return fixedTime().set ? fixedTime().time : wallClock();
}

LocalTime LocalTime::wallClock() {
    const std::time_t seconds = std::time(nullptr);
    std::tm parts{};
    LocalTime result;
    // If the conversion fails, the result keeps its default fields.
    if (localtime_r(&seconds, &parts) != nullptr) {
        result.yearDay = parts.tm_yday;
        result.hour = parts.tm_hour;
        result.minute = parts.tm_min;
        result.year = parts.tm_year + 1900;
        result.month = parts.tm_mon + 1;
        result.day = parts.tm_mday;
        const long offset = parts.tm_gmtoff / 60;
        if (offset >= -MAX_UTC_OFFSET && offset <= MAX_UTC_OFFSET) {
            result.utcOffset = int(offset);
        }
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
