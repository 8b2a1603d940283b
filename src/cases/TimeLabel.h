// Case time labels, all in UTC: "2005.01.01.03.30Z" (the default form), "2005.01.01.03Z" (the old form
// on the full hour) and "2005.01.01.04W" (the old form of the half hour: 30 minutes before the hour named).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nephow::cases {

struct CaseTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    friend bool operator==(const CaseTime&, const CaseTime&) = default;
    friend auto operator<=>(const CaseTime&, const CaseTime&) = default;
};

// Seconds since 1 January 1970 and back (proleptic Gregorian, no leap seconds).
std::int64_t caseTimeSeconds(const CaseTime& t);
CaseTime caseTimeFromSeconds(std::int64_t seconds);

// A time label: the last character "Z" or "W" (any case), four or five numbers separated by "."; "W"
// presets the minute to 30 and, with four numbers, the time is 30 minutes before the hour written. Every
// field must lie in its calendar range (month 1..12, the day within its month, hour 0..23, minute 0..59,
// year 1900..2200): the calendar is not asked to normalise "2005.13.40Z". Nothing when the label is not one.
std::optional<CaseTime> parseTimeLabel(std::string_view label);

// The label of a text block: the characters after "<<" up to ">" or a character below "!". The same
// rules as parseTimeLabel, except that a label without its last letter is read as "Z".
std::optional<CaseTime> parseBlockLabel(std::string_view afterOpening);

// "%4d.%02d.%02d.%02d.%02dZ", or in the old form "%4d.%02d.%02d.%02dZ" and, for a half hour, the label of
// the next hour with "W".
std::string formatTimeLabel(const CaseTime& t, bool oldForm);

} // namespace nephow::cases
