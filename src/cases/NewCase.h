// A new case written from the registered images: the times of the animation ranges of the enabled types,
// one line per time with the images of that time and the model-grid files valid at the hour, the start
// state from the display, and an empty text block per time. The text is CP932 with CR LF.
#pragma once

#include "cases/TimeLabel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nephow::cases {

struct NewCaseFrame {
    CaseTime nominal;
    std::string file; // the image's file name without folder (CP932)
    bool dummy = false;
};

// One enabled image type that holds images: its frames over its animation range, in time order.
struct NewCaseType {
    int slot = 0;
    std::vector<NewCaseFrame> frames;
};

// One model-grid slot that holds files, with the file valid at an hour ("" when none).
struct NewCaseGpvSlot {
    std::string name; // "RGM&UP", "RGM&SF", "&GLM", "&MDM"
    std::function<std::string(const CaseTime&)> fileAt;
};

struct NewCaseInput {
    std::vector<NewCaseType> types; // in type order
    std::vector<NewCaseGpvSlot> gpv;
    bool halfHours = false; // half-hourly registration: steps of 30 minutes
    bool oldLabels = false; // "AtcOld"
    std::optional<int> currentType;
    std::optional<CaseTime> currentTime;
    bool anim = false, text = false, mark = false, bmp = false, talk = false, summary = false, mini = false;
};

// The times of the case: from the earliest first frame to the latest last frame of the types (a type
// whose first frame is a dummy is left out), in steps of an hour or half an hour, keeping the steps at
// which some type has an image that is not a dummy.
std::vector<CaseTime> newCaseTimes(const NewCaseInput& in);

// The case text. Every time gets its line, however long the text grows (the count written first is the
// count of lines that follow).
std::string writeNewCase(const NewCaseInput& in);

// The display switches of "[INIT]" as both case writers put them, in their order.
struct CaseSwitches {
    bool anim = false, text = true, mark = true, bmp = false, talk = false, summary = false, mini = false;
};
// "ANIM=ON" … "MINI=OFF", one line each.
std::vector<std::string> caseSwitchLines(const CaseSwitches& s);

} // namespace nephow::cases
