#pragma once

#include <cstdint>

namespace mpeg {

// Date-time values: days since 1899-12-30 00:00:00, the fraction being the time of day.
struct DateTimeParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Days from 1899-12-30 to the given civil date; false when the date does not exist.
bool EncodeDateTime(const DateTimeParts& parts, double& result);
DateTimeParts DecodeDateTime(double value);

// A packed DOS date-time (date in the high 16 bits) as a date-time; 0 when it is 0 or invalid.
double DosDateTimeToDateTime(std::int32_t dosDate);

}  // namespace mpeg
