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
};

}  // namespace qe
