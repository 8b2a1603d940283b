/*
 * Gathers the drawing-command lines of the summary, then of the time's block, each stripped of
 * leading blanks and ended by a newline.
 */
#include "cases/CaseMarks.h"

namespace nephow::cases {

std::string caseMarkText(const CaseFile& c, const CaseTime& t, int group) {
    std::string out;
    // A group of 0, whether asked for or set on the line, matches every line.
    const auto add = [&out, group](const TextBlock& b) {
        for (const TextItem& item : b.items)
            if (item.parsed && item.parsed->ok && drawing::isDrawingKeyword(item.parsed->command.keyword) &&
                (group == 0 || item.group == 0 || item.group == group))
                out += std::string(skipBlanks(item.text)) + "\n";
    };
    add(c.summary);
    if (const TextBlock* b = c.blockFor(t)) add(*b);
    return out;
}

} // namespace nephow::cases
