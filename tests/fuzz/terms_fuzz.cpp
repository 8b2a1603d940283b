// The terms file: its entries read, each found again by its own name, and the stripped text of each.
#include "FuzzSupport.h"

#include "cases/TermsDictionary.h"

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto terms =
        cases::parseTermsDictionary(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const cases::TermEntry& e : terms) {
        // Names are compared from their first non-blank character, so a name is looked up without the
        // blanks it may start with.
        const std::string_view name = cases::skipBlanks(e.name);
        if (!name.empty() && !cases::findTerm(terms, name)) fuzz::fail("an entry is not found by its name");
        cases::strippedText(e.text);
    }
    cases::findTerm(terms, "");
    return 0;
}
