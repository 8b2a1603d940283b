// Calendar rules of the Gregorian calendar.
#pragma once

namespace nephow::shell {

// Days in `month` (1 to 12) of `year`; 0 for a month outside 1..12.
int daysInMonth(int year, int month);

} // namespace nephow::shell
