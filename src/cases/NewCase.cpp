/*
 * Builds the text of a new case from the registered frames of each image type and from the
 * model-grid slots. newCaseTimes spans the earliest first frame to the latest last frame in hour
 * or half-hour steps, keeping the steps where some type has a real frame. writeNewCase writes the
 * fixed sections, then the [IMAGE] header and one line per time, then the [INIT] lines and an
 * empty text block per time, each line ended by CR LF.
 */
#include "cases/NewCase.h"

#include "cases/CaseFile.h"

#include <algorithm>
#include <cmath>

namespace nephow::cases {
namespace {

// A type with no frames, or with a dummy first frame, is left out of the times, the header and
// every image line.
bool skipped(const NewCaseType& t) {
    return t.frames.empty() || t.frames.front().dummy;
}

// Dummy frames never match, so a time whose only frame is a dummy gets no image from that type.
const NewCaseFrame* frameAt(const NewCaseType& t, const CaseTime& time) {
    for (const NewCaseFrame& f : t.frames)
        if (!f.dummy && f.nominal == time) return &f;
    return nullptr;
}

// A file name as a word of an image line: quoted when it holds a blank.
std::string word(const std::string& name) {
    // Only a space leads to quoting; a name holding a tab stays bare.
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

std::string onOff(bool b) {
    return b ? "ON" : "OFF";
}

} // namespace

std::vector<CaseTime> newCaseTimes(const NewCaseInput& in) {
    std::optional<std::int64_t> first, last;
    for (const NewCaseType& t : in.types) {
        if (skipped(t)) continue;
        const std::int64_t a = caseTimeSeconds(t.frames.front().nominal);
        const std::int64_t b = caseTimeSeconds(t.frames.back().nominal);
        first = first ? std::min(*first, a) : a;
        last = last ? std::max(*last, b) : b;
    }
    std::vector<CaseTime> times;
    if (!first) return times;
    const std::int64_t step = in.halfHours ? 1800 : 3600;
    // Rounding keeps a span that is off the step grid from losing a step: 5400 s in hourly steps
    // gives llround(1.5) = 2, so the times k = 0, 1 and 2 are tried.
    const auto steps = static_cast<std::int64_t>(std::llround(static_cast<double>(*last - *first) / step));
    for (std::int64_t k = 0; k <= steps; ++k) {
        const CaseTime t = caseTimeFromSeconds(*first + k * step);
        const bool any = std::any_of(in.types.begin(), in.types.end(),
                                     [&](const NewCaseType& ty) { return !skipped(ty) && frameAt(ty, t); });
        // A step where no type has a real frame is dropped, so the times can have gaps.
        if (any) times.push_back(t);
    }
    return times;
}

std::string writeNewCase(const NewCaseInput& in) {
    const std::vector<CaseTime> times = newCaseTimes(in);
    std::string out;
    const auto line = [&out](const std::string& s) { out += s + "\r\n"; };
    line("[TITLE]");
    line("\x8E\x96\x97\xE1\x83\x5E\x83\x43\x83\x67\x83\x8B"); // "事例タイトル"
    line("[EXEC]");
    line("");
    line("[SUBDIR]");
    line("");
    line("[NOTE]");
    line("");
    line("[IMAGE]");
    // The header counts the time lines, then names each kept type and every grid slot, even a slot
    // that yields no file.
    std::string header = std::to_string(times.size());
    for (const NewCaseType& t : in.types)
        if (!skipped(t)) header += std::string(" ") + caseTypeName(t.slot);
    for (const NewCaseGpvSlot& g : in.gpv)
        header += " " + g.name;
    line(header);
    std::vector<std::string> lastGpv(in.gpv.size());
    for (const CaseTime& t : times) {
        std::string l = formatTimeLabel(t, in.oldLabels);
        for (const NewCaseType& ty : in.types) {
            if (skipped(ty)) continue;
            if (const NewCaseFrame* f = frameAt(ty, t)) l += " " + word(f->file);
        }
        // Grid files are added only at whole hours. A file equal to the last one written for its
        // slot is skipped, so files A, A, B, A at hours 0 to 3 give A, nothing, B, A.
        if (t.minute == 0)
            for (std::size_t g = 0; g < in.gpv.size(); ++g) {
                const std::string name = in.gpv[g].fileAt ? in.gpv[g].fileAt(t) : std::string();
                if (name.empty() || name == lastGpv[g]) continue;
                l += " " + word(name);
                lastGpv[g] = name;
            }
        line(l);
    }
    line("[INIT]");
    // The type shown, else the first type with an image at the first time.
    std::optional<int> type = in.currentType;
    if (!type && !times.empty())
        for (const NewCaseType& ty : in.types)
            if (!skipped(ty) && frameAt(ty, times.front())) {
                type = ty.slot;
                break;
            }
    // With no current type and no match at the first time, no IMAGE line is written.
    if (type) line(std::string("IMAGE=") + caseTypeName(*type));
    if (in.currentTime) line("TIME=" + formatTimeLabel(*in.currentTime, in.oldLabels));
    for (const std::string& l :
         caseSwitchLines({in.anim, in.text, in.mark, in.bmp, in.talk, in.summary, in.mini}))
        line(l);
    // FONT is written as 12 whatever the display uses.
    line("FONT=12");
    line("[TEXT]");
    line("");
    // Each time gets an empty block headed by its label, and <<TEXT_END>> closes the last one.
    for (const CaseTime& t : times)
        line("<<" + formatTimeLabel(t, in.oldLabels) + ">>");
    line("<<TEXT_END>>");
    return out;
}

std::vector<std::string> caseSwitchLines(const CaseSwitches& s) {
    // The order here is the order the lines take in [INIT].
    return {"ANIM=" + onOff(s.anim), "TEXT=" + onOff(s.text), "MARK=" + onOff(s.mark),
            "BMP=" + onOff(s.bmp),   "TALK=" + onOff(s.talk), "SUMRY=" + onOff(s.summary),
            "MINI=" + onOff(s.mini)};
}

} // namespace nephow::cases
