// The case index: an index that reads is written again by the index writer and reads back to the same
// entries.
#include "FuzzSupport.h"

#include "cases/CaseIndex.h"

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto index =
        cases::parseCaseIndex(std::string_view(reinterpret_cast<const char*>(data), size), &why);
    if (!index) return 0;
    const std::string written = cases::writeCaseIndex(index->entries);
    const auto again = cases::parseCaseIndex(written, &why);
    if (!again) fuzz::fail("a written index does not read");
    if (again->entries.size() != index->entries.size()) fuzz::fail("written index with another entry count");
    for (std::size_t i = 0; i < again->entries.size(); ++i)
        if (again->entries[i].file != index->entries[i].file ||
            again->entries[i].title != index->entries[i].title)
            fuzz::fail("written index with other entries");
    return 0;
}
