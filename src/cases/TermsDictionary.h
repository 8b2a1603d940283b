// The terms file of a case ("ATCNOTE.DAT" unless the case names another): entries "<<name>>" followed by
// explanation text, up to "<<TEXT_END>>". An entry is found by the start of its name.
#pragma once

#include "cases/CaseFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace nephow::cases {

struct TermEntry {
    std::string name; // between "<<" and ">>"
    TextBlock text;   // its lines, commands and mark groups as in a case's text
};

std::vector<TermEntry> parseTermsDictionary(std::string_view text);

// The first entry whose name begins with `name` (letter case ignored, over the length of `name`); nothing
// for an empty name.
const TermEntry* findTerm(const std::vector<TermEntry>& terms, std::string_view name);

} // namespace nephow::cases
