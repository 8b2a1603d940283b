// The description of a GPV run for the clipboard and the data information window: header fields, the
// element list and the record list, tab-separated pairs and CR LF line ends. UTF-8.
#pragma once

#include "gpv/GpvFile.h"

#include <string>

namespace nephow::gpv {

// How the initial time is shown: UTC, or local standard time with its zone name.
struct TimeDisplay {
    bool local = false;
    int offsetMinutes = 9 * 60;
    std::string zoneName = "JST";
};

std::string headerText(const GpvFile& file, const TimeDisplay& time = {});
// `headings`: the on-screen version, under "【　要素部表示　】" and "【　データ部表示　】".
std::string elementText(const GpvFile& file, bool headings = false);
std::string recordText(const GpvFile& file, bool headings = false);

// One line of the GPV list ("GPVリスト"): the columns "No.", "初期値日時", "間隔", "数", "北西端", "南東端".
struct RunListRow {
    std::string number, initial, interval, count, northWest, southEast;
};
RunListRow runListRow(const GpvFile& file, int index, const TimeDisplay& time = {});

} // namespace nephow::gpv
