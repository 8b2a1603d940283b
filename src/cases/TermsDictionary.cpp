#include "cases/TermsDictionary.h"

namespace nephow::cases {

std::vector<TermEntry> parseTermsDictionary(std::string_view text) {
    // A terms file is a text section of its own: the same reader with a "[TEXT]" line in front.
    const CaseFile c = parseCaseFile("[TEXT]\r\n" + std::string(text.substr(0, text.find('\0'))));
    std::vector<TermEntry> terms;
    for (const TextBlock& b : c.blocks) {
        TermEntry e;
        e.name = b.label;
        e.text = b;
        for (TextItem& item : e.text.items)
            --item.line; // the line added in front
        terms.push_back(std::move(e));
    }
    return terms;
}

const TermEntry* findTerm(const std::vector<TermEntry>& terms, std::string_view name) {
    if (name.empty()) return nullptr;
    for (const TermEntry& e : terms)
        if (startsWithIgnoringCase(e.name, name)) return &e;
    return nullptr;
}

} // namespace nephow::cases
