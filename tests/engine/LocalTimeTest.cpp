#include <gtest/gtest.h>

#include "qe/LocalTime.h"

namespace {

struct UtcCase {
    int year, month, day, hour, minute, offset;  // the local time and its zone
    int utcYear, utcMonth, utcDay;
};

// Today's board is dated in UTC: the local date moves by a day where the zone's offset carries
// the time over midnight, across months, years and leap days.
TEST(LocalTimeTest, TheUtcDateFollowsTheZonesOffset) {
    const UtcCase cases[] = {
        {2027, 1, 4, 10, 0, 0, 2027, 1, 4},       {2027, 1, 4, 23, 30, -300, 2027, 1, 5},
        {2027, 1, 4, 18, 59, -300, 2027, 1, 4},   {2027, 1, 4, 19, 0, -300, 2027, 1, 5},
        {2027, 1, 1, 0, 30, 60, 2026, 12, 31},    {2026, 12, 31, 20, 0, -720, 2027, 1, 1},
        {2024, 3, 1, 2, 0, 330, 2024, 2, 29},     {2023, 3, 1, 2, 0, 330, 2023, 2, 28},
        {2024, 2, 28, 23, 0, -60, 2024, 2, 29},   {2027, 4, 30, 23, 59, -1, 2027, 5, 1},
        {2027, 1, 4, 0, 0, 0, 2027, 1, 4},        {2027, 1, 4, 0, 0, 1, 2027, 1, 3},
    };
    for (const UtcCase& c : cases) {
        qe::LocalTime time;
        ASSERT_TRUE(qe::LocalTime::fromDate(c.year, c.month, c.day, c.hour, c.minute, time));
        time.utcOffset = c.offset;
        int year = 0, month = 0, day = 0;
        time.utcDate(year, month, day);
        EXPECT_EQ(year * 10000 + month * 100 + day, c.utcYear * 10000 + c.utcMonth * 100 + c.utcDay)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << " "
            << c.offset;
    }
}

}  // namespace
