// The tokenising rules shared by the command line, settings values, case files and observation files.
//
// Texts are CP932 bytes ending in a NUL. Blanks are the space and the control characters 0x01 to tab.
// Double-byte characters are copied whole and count two bytes against a capacity; a lead byte right before
// the NUL (or before a control character) counts as one byte, so no step ever passes the end of a text or
// swallows a line end. A capacity is the size of the caller's buffer with its NUL: at most capacity - 1
// bytes are kept, and the characters that do not fit are dropped.
#pragma once

#include <cstddef>
#include <string>

namespace nephow::shell::files {

inline constexpr bool isTokenBlank(unsigned char c) {
    return c == ' ' || (c >= 0x01 && c <= '\t');
}

// The n-th word (from 1) of `text` into `dest`. With a blank separator words are separated by runs of
// blanks; with another separator (for example ',') they run from one separator to the next, leading
// blanks skipped. A word that begins with '"' runs to the next '"' (dropped) or to a control character.
// Trailing blanks are cut. Returns n when the word exists, otherwise the number of words found (and
// `dest` is left empty).
int wordAt(const char* text, std::string& dest, std::size_t capacity, int n, char separator = ' ');

// Splits "key = value": the key is cut at the first '=' and stripped of trailing blanks; the value starts
// after the blanks following '=', is taken without its double quotes when quoted, ends at a line end
// and loses trailing blanks. False for a line without '=' or with an empty value.
bool keyValue(const char* line, std::string& key, std::string& value);

// Copies one line (ended by CR, LF or CR LF, or the NUL) into `dest` and returns the start of the next
// line (the NUL at the end of the text).
const char* nextLine(const char* text, std::string& dest, std::size_t capacity);

// The n-th element (from 1) of a ';'-separated list: leading blanks skipped, ending at ';' or a control
// character. False when the list has fewer elements.
bool listElement(const char* text, int n, std::string& dest, std::size_t capacity);

// Removes trailing blanks and control characters.
void trimRight(std::string& text);

} // namespace nephow::shell::files
