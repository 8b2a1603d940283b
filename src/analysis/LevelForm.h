// The logic of the measurement window's level dialog, without any toolkit: the contour levels
// ("等値線設定"), the graph range ("目盛設定") and the value classes of the frequency table ("度数設定"). The
// fields hold the values as shown (absolute temperatures in kelvin with the kelvin switch), the spin
// buttons step by a fifth of the type's default contour interval, "初期" refills the defaults without
// storing and "OK"/"適用" check the fields and give back the values in the type's own unit.
#pragma once

#include "analysis/ContourSettings.h"
#include "analysis/Graphs.h"
#include "analysis/ValueText.h"

#include <string>

namespace nephow::analysis {

enum class LevelFormKind {
    ContourLevels,    // upper, lower, interval and the contour switches
    GraphRange,       // upper and lower of a graph
    FrequencyClasses, // upper, lower, interval of the value classes
    SpeedClasses,     // upper, lower, step of the model wind-speed classes, whole knots
};

enum class LevelField { Upper, Lower, Interval };

// The value classes of the frequency table: run-time state, initially the type's default contour levels.
struct FrequencyClasses {
    std::array<bool, imagedata::kRadarType + 1> set{};
    std::array<ContourLevelSetting, imagedata::kRadarType + 1> classes{};
    ContourLevelSetting of(int type) const;
};

// The model wind-speed classes of the frequency table: whole knots, run-time state.
struct SpeedClasses {
    int step = 5;
    int lower = 0;
    int upper = 100;
};

class LevelForm {
public:
    // `types` must outlive the form. The fields start from `current` (the type's unit).
    LevelForm(LevelFormKind kind, const imagedata::ImageTypes& types, int type, bool kelvin,
              const ContourLevelSetting& current);

    LevelFormKind kind() const { return kind_; }
    // The dialog's title: the kind's name and, for temperatures, " (" unit ")".
    std::string title() const;
    // The contour switches are shown only for the contour levels, the interval not for a graph range.
    bool intervalShown() const { return kind_ != LevelFormKind::GraphRange; }
    bool switchesShown() const { return kind_ == LevelFormKind::ContourLevels; }

    // The fields as shown.
    double upper = 0, lower = 0, interval = 0;
    double field(LevelField f) const;
    void setField(LevelField f, double v);

    // A fifth of the type's default contour interval.
    double spinStep() const;
    // `steps` spin steps on field `f`; the value classes then keep their fields in order (no negative
    // interval, the lower not above the type's graph upper end, the upper not below its graph lower end
    // nor below the lower).
    void spin(LevelField f, int steps);
    // "初期": the type's defaults (the default contour levels, or the slot's graph range).
    void initial();
    // "OK"/"適用": 1 with `out` in the type's unit (kelvin taken off), or -11 when the upper is below the
    // lower or (levels and classes) the interval is negative; the contour levels also need an interval
    // above 0.
    int accept(ContourLevelSetting& out) const;

private:
    double offset() const; // 273.15 on absolute temperatures shown in kelvin
    void load(const ContourLevelSetting& v);

    LevelFormKind kind_;
    const imagedata::ImageTypes& types_;
    int type_;
    bool kelvin_;
    ValueClass class_;
};

} // namespace nephow::analysis
