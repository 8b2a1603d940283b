// The period options shared by `register` and `render`: "--period FROM TO" (UTC as 2026-12-12T03:00),
// "--interval [D:]HH:MM" and "--types IR,VS,GLM".
#pragma once

#include "imagedata/PeriodList.h"
#include "platform/Sjis.h"

#include <cstdio>
#include <string>

namespace nephow::cli {

inline bool parsePeriodTime(const char* text, imagedata::PeriodTime& t) {
    int n = 0;
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &n) != 5 ||
        text[n] != '\0')
        return false;
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 23 &&
           t.minute >= 0 && t.minute <= 59;
}

inline bool parsePeriodInterval(const char* text, imagedata::RegistrationPeriod& p) {
    int n = 0;
    p.intervalDays = 0;
    if (std::sscanf(text, "%d:%d:%d%n", &p.intervalDays, &p.intervalHours, &p.intervalMinutes, &n) == 3 &&
        text[n] == '\0')
        return p.intervalDays >= 0 && p.intervalHours >= 0 && p.intervalMinutes >= 0;
    p.intervalDays = 0;
    n = 0;
    return std::sscanf(text, "%d:%d%n", &p.intervalHours, &p.intervalMinutes, &n) == 2 && text[n] == '\0' &&
           p.intervalHours >= 0 && p.intervalMinutes >= 0;
}

// The image slot named `name` (letter case aside), -1 when none.
inline int slotNamed(const imagedata::ImageTypes& types, const std::string& name) {
    for (int t = 0; t <= imagedata::kRadarType; ++t)
        if (!types.slot(t).name.empty() && platform::equalsIgnoringCase(types.slot(t).name, name)) return t;
    return -1;
}

// Ticks the slots and models named in `list` ("IR,VS,GLM"); false for an unknown name or a slot that has no
// period control.
inline bool parsePeriodTypes(const std::string& list, const imagedata::ImageTypes& types,
                             imagedata::RegistrationPeriod& p) {
    static constexpr const char* kModelNames[imagedata::kGpvModelCount] = {"RGM-U", "RGM-S", "GLM", "MDM"};
    std::size_t from = 0;
    while (from <= list.size()) {
        std::size_t to = list.find(',', from);
        if (to == std::string::npos) to = list.size();
        const std::string word = list.substr(from, to - from);
        const int t = slotNamed(types, word);
        bool known = t >= 0 && imagedata::slotHasPeriodControl(t);
        if (known) p.imageSlots[static_cast<std::size_t>(t)] = true;
        for (int m = 0; m < imagedata::kGpvModelCount && !known; ++m)
            if (platform::equalsIgnoringCase(word, kModelNames[m])) {
                p.models[static_cast<std::size_t>(m)] = true;
                known = true;
            }
        if (!known) return false;
        from = to + 1;
    }
    return true;
}

} // namespace nephow::cli
