/*
 * Word-wraps CP932 text by measuring it with the canvas's current font, and draws an error code's
 * text that way. wrapText splits the text at newlines and passes each paragraph to wrapParagraph.
 * drawErrorText converts the error text from UTF-8 to CP932, wraps it to the area's width, and
 * draws it line by line inside a clip, saving the canvas state first and restoring it at the end.
 */
#include "shell/ErrorTextDrawing.h"

#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/Sjis.h"

namespace nephow::shell {

namespace {

// Appends the lines of one paragraph (no "\n" inside).
void wrapParagraph(platform::Canvas& canvas, std::string_view text, int width,
                   std::vector<std::string>& out) {
    while (!text.empty()) {
        std::size_t fit = 0;       // bytes that fit
        std::size_t lastBlank = 0; // position of the last blank inside `fit`, 0 for none
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t len = platform::charLength(text.data() + pos, text.data() + text.size());
            // Whole prefixes are measured rather than single characters, so the measured width
            // includes the font's kerning and overhangs.
            if (canvas.textExtent(text.substr(0, pos + len)).width > width) break;
            // A blank at position 0 is never a break point, because lastBlank of 0 means there is
            // no blank to break at.
            if (text[pos] == ' ' && pos > 0) lastBlank = pos;
            pos += len;
            fit = pos;
        }
        if (fit == text.size()) {
            out.emplace_back(text);
            return;
        }
        std::size_t cut = fit;
        std::size_t next = fit;
        // Not even the first character fits, so one whole character becomes the line anyway and
        // the loop still moves forward.
        if (fit == 0) {
            cut = next = platform::charLength(text.data(), text.data() + text.size());
        } else if (text[fit] == ' ') {
            cut = fit; // the blank right after the line goes
            next = fit + 1;
        } else if (lastBlank > 0) {
            cut = lastBlank;
            next = lastBlank + 1;
        }
        out.emplace_back(text.substr(0, cut));
        text.remove_prefix(next);
    }
}

} // namespace

std::vector<std::string> wrapText(platform::Canvas& canvas, std::string_view cp932, int width) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t nl = cp932.find('\n'); // '\n' is never a trail byte in CP932
        const std::string_view paragraph = cp932.substr(0, nl);
        // An empty paragraph still gives an empty line, so "a\n\nb" gives three lines and a
        // trailing "\n" gives a final empty one.
        if (paragraph.empty())
            lines.emplace_back();
        else
            wrapParagraph(canvas, paragraph, width, lines);
        if (nl == std::string_view::npos) break;
        cp932.remove_prefix(nl + 1);
    }
    return lines;
}

void drawErrorText(int code, platform::Canvas& canvas, const platform::Rect& client, int x, int y) {
    const platform::Rect area{x, y, client.right, client.bottom};
    // The area runs from (x, y) to the client's right and bottom edges, so a starting point past
    // either edge draws nothing.
    if (area.isEmpty()) return;
    canvas.save();
    canvas.setClipRect(area);
    canvas.setTextColour(kEmphasisTextColour);
    canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
    const int lineHeight = canvas.textMetrics().height;
    const std::string text = platform::utf8ToCp932(platform::errorText(code));
    for (const std::string& line : wrapText(canvas, text, area.width())) {
        // Drawing stops as soon as the next line would start below the area.
        if (y >= area.bottom) break;
        if (!line.empty()) canvas.drawText({x, y}, line);
        // A zero line height still advances by 1, so y keeps rising and the bottom-edge check
        // stays reachable.
        y += lineHeight > 0 ? lineHeight : 1;
    }
    canvas.restore();
}

} // namespace nephow::shell
