// The drawing command language: one text line "//KEYWORD -options operands" per object, in CP932.
//
// The user's drawing, the drawing file, the case texts and terms entries and the motion lines of the
// measurement panel all hold their objects as such lines. This file turns one line into plain data (a
// DrawingCommand) without looking at any view: coordinates stay as written (latitude/longitude, or the
// display offsets of a relative pair); the executor places them with the view's navigation when it draws.
//
// Grammar: optional blanks, "//", optional blanks, the keyword word, then blank-separated tokens. A token
// that starts with '"' runs to the closing quote. Leading tokens that start with '-' followed by a
// character that is not a digit are options ("-5" is a number, so a negative latitude ends the options).
// The keyword is the first of the fixed list (kKeywordOrder) that equals the start of the word,
// compared case-insensitively over the keyword's length; the rest of that word is passed over.
//
// Every scan steps through the text a character at a time (platform/Sjis.h), so a trail byte 0x5C, 0x7B
// or 0x7D of a double-byte character is never taken for '\', '{' or '}'.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::drawing {

// In the fixed order in which they are tried. The first 22 draw; the rest act only in case texts.
enum class Keyword {
    Line,
    Arrow,
    String,
    Letter,
    Mark,
    Streak,
    TvLine,
    ClLine,
    DtLine,
    Shear,
    Border,
    CFront,
    WFront,
    OFront,
    SFront,
    Trough,
    Ridge,
    Fill,
    Circle,
    DtCircle,
    Wind,
    Traj,
    Bmp,
    Wait,
    Anim,
    Clear,
    Limit,
    Wave,
    Zoom,
    Gpv,
    Measure,
};

inline constexpr int kKeywordCount = 31;

// A command's text is copied into a work buffer of this size, its terminating NUL included: a longer line
// is refused whole rather than cut.
inline constexpr std::size_t kCommandBufferBytes = 10240;
// Points of one object (the point list holds 1 024 display points); TRAJ groups are capped the same way.
inline constexpr std::size_t kMaxPoints = 1024;
// A coordinate of this magnitude or more is a display-pixel offset (magnitude - 900).
inline constexpr double kRelativeThreshold = 900.0;
// STRING keeps at most this many bytes of its quoted text.
inline constexpr std::size_t kMaxStringBytes = 79;

const char* keywordName(Keyword k);
// The 22 keywords that draw an object (LINE to TRAJ).
bool isDrawingKeyword(Keyword k);
// The keyword the word starts with, trying the fixed order; nothing when none does.
std::optional<Keyword> matchKeyword(std::string_view word);

// A palette colour name ("RED", "mag", "BLUE-" ...) as the "-C" option reads it: the first three letters
// against BLACK, BLUE, RED, MAGENTA, GREEN, CYAN, YELLOW, WHITE (0..7); a last character '-' gives the dark
// variant (+8). -1 when the name is not in the list.
int colourOption(std::string_view value);

// One option as written: the letter (upper case) and the rest of the token.
struct Option {
    char letter = 0;
    std::string value;
};

// One coordinate pair as written. A pair is relative when either number has magnitude 900 or more.
struct CommandPoint {
    double lat = 0.0;
    double lon = 0.0;
    bool relative = false;
};

// How one number of a relative pair places its axis: an offset in display pixels from the last absolute
// point (sign x (|v| - 900); for the latitude number positive is downwards), or an absolute display
// coordinate (the number truncated toward zero).
struct RelativeAxis {
    bool offset = false;
    int pixels = 0;
};
RelativeAxis relativeAxis(double value);

// A piece of STRING text: plain, or a marked span "{-C... -D... text}" with its own colour and decoration.
struct TextRun {
    std::string text; // CP932, the escapes "\{" and "\}" already resolved to braces
    bool marked = false;
    int colour = -1; // palette index 0..15, -1 for the object's colour
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

// The font of STRING and LETTER ("-S"): character height in pixels and whether it is bold.
struct FontChoice {
    int height = 12;
    bool bold = false;
};

// One TRAJ group: time step, value (a pressure level in hPa), position.
struct TrajGroup {
    int time = 0;
    int value = 0;
    CommandPoint point;
};

struct DrawingCommand {
    Keyword keyword = Keyword::Line;
    std::vector<Option> options; // the options this keyword reads, in the order written

    // Resolved options; -1 where the option is absent (the caller's default applies: MrkCol, MrkWid,
    // the keyword's hatch default).
    int colour = -1; // palette index 0..15
    int width = -1;  // pen width 0..10
    int hatch = -1;  // 0..7
    bool hasMode = false;
    int mode = 0;        // "-M": >= 0, clamped for FILL (4) and CIRCLE (3); MARK/WIND: presence mirrors
    int size = 1;        // MARK and WIND symbol size: 1..4 or 8..72
    FontChoice font;     // STRING and LETTER
    bool labels = false; // TRAJ "-P"

    std::vector<CommandPoint> points; // up to kMaxPoints; for CIRCLE -M2/3 the centre
    double radius = 0.0;              // CIRCLE and DTCIRCLE -M2/3, in degrees
    std::string text;          // STRING text (raw, <= 79 bytes), LETTER character, MARK name, file names
    std::vector<TextRun> runs; // STRING text split into spans
    int windDirection = 0;
    int windSpeed = 0;
    std::vector<TrajGroup> groups; // TRAJ, up to kMaxPoints

    // Case-only keywords: their operand words (quotes removed), and what the case loader needs ready.
    std::vector<std::string> words;
    int waitSeconds = 3;            // WAIT: 1..30
    bool hasZoomArea = false;       // ZOOM with four valid values
    int zoomArea[4] = {0, 0, 0, 0}; // ZOOM lat0, lon0, lat1, lon1 in 1/10 000 degree
    std::string measureTool;        // MEASURE tool word without its "-n"
    int measureSubMode = 0;         // MEASURE "-n", 0 when absent

    // Empty when the object can be drawn; otherwise why it draws nothing (too few points, a missing
    // operand, a first coordinate pair that is relative, ...). Such a line stays in a drawing unchanged.
    std::string drawsNothing;
};

// The outcome for one line: a command, or the reason the line is not one.
struct ParsedLine {
    bool ok = false;
    DrawingCommand command;
    std::string reason;
};

// Parses one line (without its line end). Lines not starting with "//", an unknown keyword and lines
// longer than the command buffer are refused with a reason.
ParsedLine parseCommandLine(std::string_view line);

// Splits STRING text into plain pieces and marked spans.
std::vector<TextRun> parseTextSpans(std::string_view text);

// The hatch index a command fills with: "-H" when given, else 0 for CIRCLE and DTCIRCLE and 1 for FILL
// and the block ARROW.
int effectiveHatch(const DrawingCommand& c);

// A line "//#n" of a case text switches the current mark group to n; such a line is not a command.
// Returns n (0 or more), or nothing when the line is not a group switch.
std::optional<int> markGroup(std::string_view line);

// A coordinate pair as this program writes it into commands: latitude "%7.3f" (width 8 when negative)
// and the longitude reduced to -180..180 in "%8.3f" (width 9 when negative). Every number therefore starts
// with a blank and the pairs are appended to a command without separators.
std::string formatPoint(double lat, double lon);

// Every non-blank line of a drawing text (LF or CR LF), numbered from 1.
struct NumberedLine {
    int line = 0;
    ParsedLine parsed;
};
std::vector<NumberedLine> parseDrawingText(std::string_view text);

} // namespace nephow::drawing
