// The map files and the place-name file: a file that is not whole and sound is refused; what is accepted
// holds only records and texts inside the file, with finite positions.
#include "FuzzSupport.h"

#include "geo/MapData.h"

#include <cmath>

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto map = geo::parseMapFile(bytes)) {
        for (const geo::MapRecord& r : map->records)
            if (std::size_t{r.first} + std::size_t{r.count} > map->points.size())
                fuzz::fail("map record outside its points");
    }
    if (auto places = geo::parsePlaceFile(bytes)) {
        for (const geo::Place& p : *places) {
            if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) fuzz::fail("place not finite");
            if (p.name.size() > size) fuzz::fail("place name longer than the file");
        }
    }
    return 0;
}
