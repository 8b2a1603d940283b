/*
 * Turns a parsed GPV run into display text: the header, element and record parts as tab-separated
 * lines ending in CR LF, and the six columns of one run-list row. Each piece goes through a
 * printf-style helper with a fixed buffer. The header and the row both shift the initial time
 * through the same zone conversion. Nothing is kept between calls; every function only reads the
 * file.
 */
#include "gpv/GpvText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace nephow::gpv {
namespace {

// Output longer than 255 bytes is cut by vsnprintf, which still ends the buffer with a terminator.
std::string format(const char* f, ...) {
    char buf[256];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buf, sizeof buf, f, args);
    va_end(args);
    return buf;
}

// Degrees with the hemisphere letter: "35.00N", "135.50E".
std::string hemisphere(double v, char positive, char negative) {
    // The sign goes into the letter and only the magnitude is printed, so -12.5 with 'N' and 'S'
    // gives "12.50S".
    return format("%.2f%c", std::fabs(v), v < 0 ? negative : positive);
}

// The initial time as shown, and the name of its zone.
GpvTime shownTime(const GpvTime& initial, const TimeDisplay& time, std::string& zone) {
    zone = "UTC";
    if (!time.local) return initial;
    zone = time.zoneName;
    // The offset is added in minutes and the total is floored to whole hours. Plain division would
    // truncate toward zero, so -30 minutes goes through (-30 - 59) / 60 = -1 rather than 0.
    const std::int64_t minutes = hourIndex(initial) * 60 + time.offsetMinutes;
    return timeOfHour(minutes >= 0 ? minutes / 60 : (minutes - 59) / 60);
}

} // namespace

std::string headerText(const GpvFile& file, const TimeDisplay& time) {
    const GpvHeader& h = file.header;
    std::string zone;
    const GpvTime t = shownTime(h.initial, time, zone);
    std::string s;
    s += "バージョン：" + h.version + "\t" + "エンディアン：" + (file.fileBigEndian ? "Big" : "Little") +
         "\r\n";
    s += format("レコード長：%u\tレコード数：%d\r\n", static_cast<unsigned>(h.recordLength), h.recordCount);
    s += format("初期日時：%4d-%02d-%02d %02d ", t.year, t.month, t.day, t.hour) + zone + "\r\n";
    s += format("ステップ数：%d\t第１予報時間：%d\tステップ間隔：%d 時間\r\n", h.steps, h.firstForecast,
                h.interval);
    s += format("格子数：%d x %d\t格子座標系：%d\r\n", h.nx, h.ny, h.gridSystem);
    s += "北西端：" + hemisphere(h.lat0, 'N', 'S') + " " + hemisphere(h.lon0, 'E', 'W') + "\t" +
         format("格子間隔：%5.2f x %5.2f 度\r\n", static_cast<double>(h.dlat), static_cast<double>(h.dlon));
    s += format("要素数：%d\t要素区分：", h.elementCount) +
         (h.dataClass == DataClass::Surface ? "地上" : "上層") + "\r\n";
    return s;
}

std::string elementText(const GpvFile& file, bool headings) {
    std::string s = headings ? "【　要素部表示　】\r\n" : "";
    for (std::size_t i = 0; i < file.elements.size(); ++i) {
        const GpvElement& e = file.elements[i];
        s += format("Ser.:%3d\t", static_cast<int>(i) + 1);
        if (file.header.dataClass == DataClass::Surface) {
            s += format("要素種別：%d\t要素位置：%d\t要素基準：%d\t要素尺度：%d\r\n", e.kind, e.position,
                        e.base, e.scale);
        } else {
            // Level 0 is shown as the surface rather than as 0 hPa.
            s += std::string("気圧面：") + (e.level == 0 ? std::string("地上") : format("%dhPa", e.level));
            s += format("\t要素種別：%d\t要素基準：%d\t要素尺度：%d\r\n", e.kind, e.base, e.scale);
        }
    }
    return s;
}

std::string recordText(const GpvFile& file, bool headings) {
    std::string s = headings ? "【　データ部表示　】\r\n" : "";
    for (std::int64_t r = 0; r < file.recordCount(); ++r) {
        s += format("Rec.:%3d\tFT :%3d\tSer.:%3d", static_cast<int>(r) + 1, file.forecastHours(r),
                    file.serial(r));
        // Three records share a line. With five records, records 1 and 2 end in a tab, 3 in CR LF,
        // 4 in a tab, and 5, the last, in CR LF.
        s += (r % 3 == 2 || r + 1 == file.recordCount()) ? "\r\n" : "\t";
    }
    return s;
}

RunListRow runListRow(const GpvFile& file, int index, const TimeDisplay& time) {
    const GpvHeader& h = file.header;
    std::string zone;
    const GpvTime t = shownTime(h.initial, time, zone);
    RunListRow row;
    row.number = format("%d", index + 1);
    row.initial = format("%4d-%02d-%02d %02d", t.year, t.month, t.day, t.hour);
    row.interval = format("%d", h.interval);
    row.count = format("%d", h.steps);
    // The south and east edges come from the north-west corner and the spacing: lat0 50, ny 5 and
    // dlat 2.5 give 50 - 4 x 2.5 = 40.00N.
    const double south = static_cast<double>(h.lat0) - (h.ny - 1) * static_cast<double>(h.dlat);
    const double east = static_cast<double>(h.lon0) + (h.nx - 1) * static_cast<double>(h.dlon);
    row.northWest = hemisphere(h.lat0, 'N', 'S') + " " + hemisphere(h.lon0, 'E', 'W');
    row.southEast = hemisphere(south, 'N', 'S') + " " + hemisphere(east, 'E', 'W');
    return row;
}

} // namespace nephow::gpv
