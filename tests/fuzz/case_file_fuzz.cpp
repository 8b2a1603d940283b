// The case file: every section of a case text read, the stripped text of its summary and blocks, and the
// block lookup for each of its image times.
#include "FuzzSupport.h"

#include "cases/CaseFile.h"

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const cases::CaseFile file =
        cases::parseCaseFile(std::string_view(reinterpret_cast<const char*>(data), size));
    cases::strippedText(file.summary);
    for (const cases::TextBlock& block : file.blocks)
        cases::strippedText(block);
    for (const auto& image : file.images.times)
        if (image.time) file.blockFor(*image.time);
    file.images.files();
    return 0;
}
