// The model-grid files: version 1.0 in either byte order and the headerless layout, read from memory and
// through the byte source registration uses (stopped part way as well). A run that is read gives every
// record's values from inside its block.
#include "FuzzSupport.h"

#include "gpv/GpvFile.h"

#include <cstring>
#include <vector>

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gpv::GpvFile run;
    if (gpv::readGpvBytes(data, size, "GL20261212.z0000", run) == gpv::kGpvRead) {
        std::vector<std::int16_t> values;
        const std::int64_t records = std::min<std::int64_t>(run.recordCount(), 64);
        for (std::int64_t r = 0; r < records; ++r) {
            run.rawValues(r, values);
            if (static_cast<std::int64_t>(values.size()) != run.points())
                fuzz::fail("record of another size");
            if (run.findRecord(run.forecastHours(r), run.serial(r)) < 0) fuzz::fail("a record is not found");
        }
        for (int k = 0; k < run.header.steps && k < 64; ++k)
            run.hasValidHour(run.validHour(k));
        for (const gpv::GpvElement& e : run.elements)
            run.findElement(e.level, e.kind);
    }

    // Through a byte source, asked to stop after a few records.
    int polls = size > 0 ? data[size - 1] % 8 : 0;
    gpv::GpvFile streamed;
    gpv::readGpv(
        [&](std::int64_t offset, void* dest, std::size_t length) {
            if (offset < 0 || static_cast<std::uint64_t>(offset) > size || length > size - offset)
                return false;
            std::memcpy(dest, data + offset, length);
            return true;
        },
        static_cast<std::int64_t>(size), "GL20261212.z0000", streamed, [&] { return polls-- > 0; });
    return 0;
}
