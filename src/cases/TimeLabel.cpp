/*
 * Reads and writes case time labels by turning each label into calendar fields and checking them,
 * with caseTimeSeconds and caseTimeFromSeconds as the bridge to a plain minute count. A label is
 * trimmed and cut at its closing letter, readNumbers takes up to five dot-separated numbers, and
 * fromFields checks their ranges and resolves the half-hour "W" by stepping back an hour.
 * formatTimeLabel runs the other way, stepping forward 30 minutes to name the hour for "W".
 */
#include "cases/TimeLabel.h"

#include <cstdio>

namespace nephow::cases {
namespace {

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Expects m in 1..12; fromFields checks the month before calling it, so the table index stays in
// range.
int monthDays(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 of a civil date (the usual era arithmetic).
std::int64_t daysFromCivil(int y, int m, int d) {
    // Years are counted from March so February, with its leap day, ends the year; for 1970-01-01
    // this gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 =
    // 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<std::int64_t>(y - era * 400);
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Up to five numbers separated by "." at the start of `s`; the count read. A number is one or more
// digits with an optional sign, at most 6 digits.
int readNumbers(std::string_view s, int out[5]) {
    std::size_t i = 0;
    int n = 0;
    while (n < 5) {
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        std::size_t digits = 0;
        long v = 0;
        // Up to seven digits are taken so that a seventh can be seen and the number refused; a run
        // such as "2005123" ends the read with only the numbers before it counted.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 7) {
            v = v * 10 + (s[i++] - '0');
            ++digits;
        }
        if (digits == 0 || digits > 6) break;
        out[n++] = static_cast<int>(negative ? -v : v);
        // Only a "." continues; any other character stops the read, so "2005.01" yields a count of
        // 2.
        if (i < s.size() && s[i] == '.')
            ++i;
        else
            break;
    }
    return n;
}

std::optional<CaseTime> fromFields(std::string_view digits, bool halfHour) {
    // The minute starts at 30 for "W"; a fifth number overwrites it, so only a four-number "W"
    // label keeps the preset.
    int f[5] = {0, 0, 0, 0, halfHour ? 30 : 0};
    const int n = readNumbers(digits, f);
    if (n < 4) return std::nullopt;
    CaseTime t{f[0], f[1], f[2], f[3], f[4]};
    if (t.year < 1900 || t.year > 2200 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > monthDays(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59)
        return std::nullopt;
    // With four numbers the minute is 30 only through the "W" preset: "2005.01.01.04W" becomes
    // 04:30 and then 03:30, and "2005.01.01.00W" steps back to 23:30 of the previous day; the
    // range check has already passed on the written hour.
    if (n == 4 && t.minute == 30) return caseTimeFromSeconds(caseTimeSeconds(t) - 3600);
    return t;
}

} // namespace

std::int64_t caseTimeSeconds(const CaseTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + std::int64_t{t.hour} * 3600 +
           std::int64_t{t.minute} * 60;
}

CaseTime caseTimeFromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a negative count is moved down a day: -1 second gives
    // days -1 and rest 86399, that is 1969-12-31 23:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days (the inverse of daysFromCivil).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const auto y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return {y, m, d, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60)};
}

std::optional<CaseTime> parseTimeLabel(std::string_view label) {
    while (!label.empty() && (label.back() == ' ' || static_cast<unsigned char>(label.back()) <= 9))
        label.remove_suffix(1);
    while (!label.empty() && (label.front() == ' ' || static_cast<unsigned char>(label.front()) <= 9))
        label.remove_prefix(1);
    if (label.empty()) return std::nullopt;
    const char last = label.back();
    const bool w = last == 'w' || last == 'W';
    if (!w && last != 'z' && last != 'Z') return std::nullopt;
    label.remove_suffix(1);
    // Nothing but the numbers before the letter.
    for (char c : label)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return std::nullopt;
    return fromFields(label, w);
}

std::optional<CaseTime> parseBlockLabel(std::string_view s) {
    std::size_t end = 0;
    // Bytes of 0x80 and above count as at least "!" here and stay in the label, where the
    // character checks then refuse it.
    while (end < s.size() && s[end] != '>' && static_cast<unsigned char>(s[end]) >= '!')
        ++end;
    std::string_view label = s.substr(0, end);
    if (label.empty()) return std::nullopt;
    const char last = label.back();
    if (last == 'w' || last == 'W' || last == 'z' || last == 'Z') return parseTimeLabel(label);
    for (char c : label)
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    return fromFields(label, false);
}

std::string formatTimeLabel(const CaseTime& t, bool oldForm) {
    char buf[48];
    if (!oldForm) {
        std::snprintf(buf, sizeof buf, "%4d.%02d.%02d.%02d.%02dZ", t.year, t.month, t.day, t.hour, t.minute);
        return buf;
    }
    // Minutes other than 30 are not written in the old form: 03:15 gives "...03Z", while 03:30
    // goes forward to 04:00 and gives "...04W".
    if (t.minute == 30) {
        const CaseTime next = caseTimeFromSeconds(caseTimeSeconds(t) + 1800);
        std::snprintf(buf, sizeof buf, "%4d.%02d.%02d.%02dW", next.year, next.month, next.day, next.hour);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%4d.%02d.%02d.%02dZ", t.year, t.month, t.day, t.hour);
    return buf;
}

} // namespace nephow::cases
