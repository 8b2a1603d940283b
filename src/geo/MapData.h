// The map levels and the place names of the overlay: reading the element-coded map files (16- and 32-bit
// records, either byte order), the plain map converted on load, and the place-name file, each checked
// whole before anything of it is used.
#pragma once

#include "geo/Navigation.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell::files {
class FileTable;
}

namespace nephow::geo {

// One polyline of a map file. The box is in degrees as stored (a plain map's box is in whole hundredths).
struct MapRecord {
    int kind = 0;
    double minLon = 0, maxLon = 0, minLat = 0, maxLat = 0;
    std::uint32_t first = 0; // index of its first point in MapData::points
    std::uint32_t count = 0;
};

// A loaded map file, points as GeoE4 (longitude, latitude), in the file's order.
struct MapData {
    bool elementCoded = false; // false: a plain map, every record drawn whatever the elements
    std::vector<MapRecord> records;
    std::vector<GeoE4XY> points;
};

// The largest a plain map may grow to once converted to the element-coded layout.
inline constexpr std::size_t kMaxConvertedPlainMap = 2u << 20;

// A map file's bytes as a MapData, or none when the file is not a whole, sound map: wrong magic (read as
// a plain map then), records running past the end, a missing terminator, a negative count, a coordinate
// that is not a finite number of sane size, a plain map out of sequence or too large once converted.
std::optional<MapData> parseMapFile(std::span<const std::uint8_t> bytes);

// One place of the place-name file.
struct Place {
    int id = 0;
    int kind = 0;
    double latitude = 0, longitude = 0; // degrees
    std::string name;                   // CP932
};
using PlaceNames = std::vector<Place>;

// The place-name file as its places up to the first id <= 0, or none when the file is not one: wrong
// magic, record count below 1 or records past the end. A place whose text offset lies outside the file or
// has no NUL before the end is left out.
std::optional<PlaceNames> parsePlaceFile(std::span<const std::uint8_t> bytes);

// Loading through the open-file table (plain, SZDD and ".gz" files alike).
std::shared_ptr<const MapData> loadMapFile(shell::files::FileTable& files, std::string_view folder,
                                           std::string_view name);
std::shared_ptr<const PlaceNames> loadPlaceFile(shell::files::FileTable& files, std::string_view folder,
                                                std::string_view name);

// MapLevel 0 (high), 1 (medium), 2 (low).
inline constexpr int kMapLevels = 3;
inline constexpr const char* kPlaceFileName = "STRING.DAT";

// The map files and place names of a running workbench. A level may share its buffer with another.
struct MapFiles {
    std::array<std::shared_ptr<const MapData>, kMapLevels> levels;
    std::shared_ptr<const PlaceNames> places;
    // Bumped whenever a map buffer is replaced, so that cached masks of the old map are dropped.
    unsigned generation = 0;
};

// Loads the three levels with their fallbacks (each file read once, shared between the levels it serves)
// and the place names. Returns 1, or platform::kErrMapData (-6) when level 0 finds no map; `out` is then
// left empty of maps.
int loadMapsAtStartup(MapFiles& out, shell::files::FileTable& files, std::string_view folder);

// Replaces one level's map (0..2), or the place names, from folder + name. Returns false and
// keeps the previous data when the file does not load.
bool replaceMapLevel(MapFiles& maps, int level, shell::files::FileTable& files, std::string_view folder,
                     std::string_view name);
bool replacePlaceNames(MapFiles& maps, shell::files::FileTable& files, std::string_view folder,
                       std::string_view name);

// True when any loaded level carries element kinds (the element check boxes are usable).
bool anyElementCoded(const MapFiles& maps);

// The level to draw: `mapDat` 0..2 as given, otherwise by the view's scale in 1/10 000 degree per pixel
// (integer spans and divisions): below 200 level 0, below 1000 level 1, else level 2.
int chooseMapLevel(int mapDat, const GeoCorners& corners, int width, int height);

} // namespace nephow::geo
