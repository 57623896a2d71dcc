/*
 * Checks that the system clock returns calendar fields in the process's time zone, by setting TZ
 * to UTC and comparing them with a date computed by plain arithmetic from std::time.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kov::platform {
namespace {

// Civil date of a day count since 1970-01-01, computed without the C library.
LocalDateTime FromUnixSeconds(long long seconds) {
    long long days = seconds / 86400;
    const long long secs = seconds % 86400;
    // Counts from 0000-03-01, so that a leap day ends its year. For 1970-01-01 days is 719468: era
    // 4, yoe 369, doy 306, mp 10, which gives day 1, month 1, year 1970.
    days += 719468;
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const int year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day, int(secs / 3600), int(secs / 60 % 60), int(secs % 60)};
}

bool Same(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

TEST(ClockTest, SystemClockGivesLocalCalendarFields) {
    const char* old = std::getenv("TZ");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();

    const auto before = std::time(nullptr);
    const LocalDateTime now = SystemClock().Now();
    const auto after = std::time(nullptr);

    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    bool matches = false;
    // The clock may tick between the calls, so a match with one second from before to after is
    // enough.
    for (auto t = before; t <= after; ++t) matches = matches || Same(now, FromUnixSeconds(t));
    EXPECT_TRUE(matches) << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":"
                         << now.minute << ":" << now.second;
}

}  // namespace
}  // namespace kov::platform
