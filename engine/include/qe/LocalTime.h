#pragma once

namespace qe {

/// The local date and time the game reads for its random seeds.
struct LocalTime {
    int yearDay = 0;  ///< 0..365
    int hour = 0;     ///< 0..23
    int minute = 0;   ///< 0..59
    int year = 1970;  ///< the calendar date, for what the player sees (e.g. a score's date)
    int month = 1;    ///< 1..12
    int day = 1;      ///< 1..31
    /// Minutes east of UTC of the zone the time was read in (-60 in the Azores, 330 in India);
    /// 0 for a time fixed without a zone.
    int utcOffset = 0;

    /// The largest offset of a real zone, in minutes either way.
    static constexpr int MAX_UTC_OFFSET = 18 * 60;

    /// The real local time, or the fixed one set with setFixed (the command line's --time).
    static LocalTime now();
    /// The real local time, whatever was fixed.
    static LocalTime wallClock();
    static void setFixed(const LocalTime& time);
    static void clearFixed();

    /// The moment of a real calendar date (years 0 to 9999, as four digits write them) and a
    /// time of day, with its day of the year; false, leaving out unchanged, for 30 February,
    /// hour 24 and the like.
    static bool fromDate(int year, int month, int day, int hour, int minute, LocalTime& out);
    static bool isLeapYear(int year);

    /// The calendar date at UTC of this moment: the date moved by a day where the offset
    /// carries the time of day over midnight.
    void utcDate(int& outYear, int& outMonth, int& outDay) const;
};

}  // namespace qe
