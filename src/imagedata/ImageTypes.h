// The ImageType slots: 16 image slots and the radar slot, their short names, the aliases that recognise
// a file's channel, panel labels and value ranges; the extra slots EXT1..EXT4 and the registration
// switches of "ENT_SETUP"; the start-up renames VS3 and SP3.
#pragma once

#include "imagedata/DifferenceDefinitions.h"
#include "imagedata/GpvLabels.h"
#include "shell/ProfileFile.h"
#include "shell/SettingsRegistry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::imagedata {

inline constexpr int kSlotCount = 16; // ordinary slots 0..15
inline constexpr int kRadarType = 16; // the radar slot
inline constexpr int kUnknownType = 999;

enum ImageTypeIndex : int {
    kIR = 0,
    kWV = 1,
    kSP = 2,
    kVS = 3,
    kS2 = 4,
    kI4 = 5,
    kI2 = 6,
    kV2 = 7,
    kEXT1 = 8,
    kEXT2 = 9,
    kEXT3 = 10,
    kEXT4 = 11,
};

struct ImageTypeSlot {
    std::string name;                 // short name ("" for an unused slot), CP932
    std::vector<std::string> aliases; // in matching order
    // An alias tried only after every other slot's aliases (the plain names "IR", "WV", "SP", "VS", so
    // that "IR4" or "SP1" is not taken for them).
    std::string lateAlias;
    std::string label;        // panel label, CP932
    bool temperature = false; // temperature-valued
    bool celsius = false;     // shown in degrees Celsius
    float displayMin = 0, displayMax = 0;
    float graphMin = 0, graphMax = 0, graphStep = 0;
    float secondMin = 0, secondMax = 0;
    bool difference = false; // derived from two source slots
    float differenceMin = 0, differenceMax = 0;
};

// One extra slot as "ENT_SETUP" stores it (keys "EX1name", "EX1char", "EX1tbb", "EX1abs"; "EX1min" and
// "EX1max" are the slot's display range itself, shared with the "EMP_SETUP" entries).
struct ExtraSlotSetting {
    std::string name;
    std::string label;
    bool tbb = false; // "EX1tbb": the slot's values are temperatures
    bool abs = false; // "EX1abs": its temperatures are shown in degrees Celsius
    // The range the user gave the slot ("EX1min"/"EX1max" read, or entered in "データ登録設定"). Erasing all
    // data returns the slot's display range to it, so that the limits a user set survive every load.
    bool rangeSet = false;
    float rangeMin = 0;
    float rangeMax = 0;
};

// The registration switches of "ENT_SETUP" the reader follows.
struct RegistrationSwitches {
    bool date = true;  // "Date": skip a duplicate of the same type, nominal time and satellite
    bool ignr = false; // "Ignr": skip bad files without asking
    bool e30m = true;  // "E30m": nominal times on the half hour
    bool ctbl = false; // "Ctbl": correct the 3.7 micrometre infrared tables of the satellites that need it
    bool vadj = false; // "Vadj": visible correction of the images read
    bool cmpr = false; // "Cmpr": compress pixel rows in memory
    bool lzcm = true;  // "LZcm": LZSS (OFF: run-length)
    bool nchk = true;  // "Nchk": skip a file whose name equals that of a registered image
    bool rstr = true;  // "Rstr": kept and exchanged only
    bool term = false; // "Term": after a registration keep only the last "Tnum" hours
    int tnum = 24;     // "Tnum": hours kept by "Term", at least 1
    int drgh = 1;      // "Drgh": resolution reduction of placeholder images, at least 0
    int sbit = 8;      // "Sbit": bit depth of difference images, even, 0..15
    int tchk = 600;    // "Tchk": largest start-time difference (seconds) of the sources of a difference image
    std::string path = "@:\\IMAGEJP"; // "Path": data folders searched by period registration, ";"-separated

    // Brings read values into their ranges ("Tnum" 0 becomes 1, "Drgh" below 0 becomes 0, "Sbit" 0..14 even).
    void clamp();
};

class ImageTypes {
public:
    ImageTypes(); // the default slots

    const ImageTypeSlot& slot(int type) const { return slots_.at(static_cast<std::size_t>(type)); }
    ImageTypeSlot& slot(int type) { return slots_.at(static_cast<std::size_t>(type)); }

    // The ImageType whose alias is a case-insensitive prefix of the channel part of `identification`
    // (after its first "-", at most 8 bytes looked at): kRadarType for radar, kUnknownType for none.
    // The full alias list is walked in the order of the slots' first aliases; see aliasOrder().
    int recogniseChannel(std::string_view identification) const;
    // Every alias with its slot, in matching order.
    std::vector<std::pair<std::string, int>> aliasOrder() const;

    ExtraSlotSetting& extra(int i) { return extras_.at(static_cast<std::size_t>(i)); }
    const ExtraSlotSetting& extra(int i) const { return extras_.at(static_cast<std::size_t>(i)); }
    // Difference definitions "SP", "S2", "S3" (kDifferenceNames) and the GPV model labels.
    DifferenceDefinition& difference(int i) { return differences_.at(static_cast<std::size_t>(i)); }
    const DifferenceDefinition& difference(int i) const {
        return differences_.at(static_cast<std::size_t>(i));
    }
    GpvLabel& gpvLabel(int i) { return gpvLabels_.at(static_cast<std::size_t>(i)); }
    const GpvLabel& gpvLabel(int i) const { return gpvLabels_.at(static_cast<std::size_t>(i)); }
    // True when definition `i` has its slot: "SP" and "S2" always, "S3" only while option SP3 applies.
    bool differenceInForce(int i) const;

    // "img" text "A-B": both names looked up among the 16 slot names without regard to case; the pair
    // only when both exist, differ and may be sources (isDifferenceSource).
    std::optional<std::uint8_t> parseSourcePair(std::string_view text) const;
    // "%s-%s" of the slot names; "" for a pair that defines nothing.
    std::string sourcePairText(std::uint8_t sources) const;
    RegistrationSwitches& switches() { return switches_; }
    const RegistrationSwitches& switches() const { return switches_; }

    // Reads (writing false) or writes the keys of "ENT_SETUP" this subsystem owns; a read rebuilds the
    // extra slots and the difference slots from them. The "S3" keys are read always (option SP3 is
    // known only after the file) and written only while the slot exists. A read "img" that names no valid
    // pair, a "Cef" that does not parse and a GPV tag that is no valid tag leave the value as it was; an
    // empty "img" defines nothing.
    void exchangeEntSetup(shell::ProfileFile& profile, bool writing);
    // The "<name>max"/"<name>min" entries of "EMP_SETUP" for every named slot.
    void exchangeTypeRanges(shell::ProfileFile& profile, bool writing);
    // Registers "ENT_SETUP" and the per-type ranges with the settings registry. The registry keeps
    // references to this object: it must outlive the registry's use.
    void registerSettings(shell::SettingsRegistry& registry);

    // Start-up renames: VS3 turns "WV" into "V3" (dropped when an extra slot is named "V3"; when it applies,
    // SP3 is dropped), SP3 turns "V2" into "S3". Returns the options in force; the settings keep their
    // values.
    struct StartupOptions {
        bool vs3 = false;
        bool sp3 = false;
    };
    StartupOptions applyStartupOptions(bool vs3, bool sp3);

    // Rebuilds the extra slots (name, label, units, graph ranges) from their settings, after a read or
    // after the registration settings dialog changed them. The analysis ranges are derived from the
    // display range (when its max exceeds its min) only for the slots whose bit (1 << (slot - EXT1)) is
    // set in `deriveFrom`: those whose range was read or entered; the others keep the defaults.
    void applyExtras(unsigned deriveFrom = 0xFu);
    // Gives the difference slots in force their definitions' value ranges; with `deriveRanges` and a max
    // above the min, also the analysis ranges derived from them (as for the extra slots).
    void applyDifferences(bool deriveRanges = true);

private:
    void applyDifference(int i, bool deriveRanges);

    std::array<ImageTypeSlot, kSlotCount + 1> slots_;
    std::array<ExtraSlotSetting, 4> extras_;
    RegistrationSwitches switches_;
    std::array<DifferenceDefinition, kDifferenceCount> differences_;
    std::array<GpvLabel, kGpvLabelCount> gpvLabels_;
    bool sectionRead_ = false;     // "ENT_SETUP" has been read at least once
    unsigned extraRangesRead_ = 0; // bit i: a display range of extra slot i was read from the settings
};

} // namespace nephow::imagedata
