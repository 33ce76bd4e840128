#pragma once
// Text helpers shared by every subsystem: trimming and splitting, numbers and
// booleans to and from text, points and rectangles from text, ASCII case
// mapping, percent-encoding and resource paths. Stateless free functions over
// UTF-8 bytes; only ASCII letters, digits and the six C white-space characters
// mean anything special.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utils/ofTypes.h"

// Trimming and splitting. trim strips the six white-space characters; the
// in-place pair strips spaces and tabs only.
std::string trim(const std::string& text);
std::string& trimLeft(std::string& text);
std::string& trimRight(std::string& text);

// Clears out and cuts text at every byte found in delimiters; each piece is
// trimmed of spaces and tabs and kept when non-empty or when skipEmpty is false.
void splitString(std::vector<std::string>& out, const std::string& text,
                 const std::string& delimiters, bool skipEmpty);

// Numbers from text. ok is true exactly when the whole text was consumed (so ""
// gives 0 with ok true). Results keep 32-bit overflow rules (see NumberScan.h).
int32_t parseInt(const std::string& text, bool& ok);
int32_t parseInt(const std::string& text);
uint32_t parseUInt(const std::string& text, bool& ok);
uint32_t parseUInt(const std::string& text);
uint32_t parseHexUInt(const std::string& text, bool& ok);
uint32_t parseHexUInt(const std::string& text);
bool parseBool(const std::string& text, bool& ok);
bool parseBool(const std::string& text);
// True only for a text that is wholly a decimal number other than 0 (the
// rule of the player's on/off options and of flags such as "loop").
bool isWholeNonZero(const std::string& text);
// For attributes that are optional in a stored file: value is set only when text
// is there (not null) and is wholly a number; the answer says whether it was.
bool parseWholeUInt(const char* text, uint32_t& value);
bool parseWholeInt(const char* text, int32_t& value);

// "first second" as two 32-bit values, 0 where not read; true when both were read.
bool parseIntPair(const std::string& text, int32_t& first, int32_t& second);
// Split on " ,;" (empty pieces skipped); up to four / two pieces are converted
// into values[], entries without a piece keep their contents. A null array does
// nothing. Always true.
bool parseIntQuad(const std::string& text, int* values);
bool parseFloatPair(const std::string& text, float* values);
// Appends every piece of text (split on " ,;") as a float; out is not cleared.
bool parseFloatList(const std::string& text, std::vector<float>& out);

// Values to text. width > 0 zero-pads to at least that many digits.
std::string uintToString(uint32_t value, int width = 0);
std::string longToString(int32_t value);
std::string boolToString(bool value);
std::string intPairToString(int32_t first, int32_t second);
// "x,y,width,height", each with seven fixed decimals.
std::string rectangleToString(const ofRectangle& rect);

// Points and rectangles from text; each number is read by ofToFloat.
// parsePoint: "x,y" (no comma: the whole text for both).
ofPoint parsePoint(const std::string& text);
// parseRect: "x,y,width,height".
ofRectangle parseRect(const std::string& text);
// parsePoint3: up to three numbers separated by blanks and/or commas; missing
// ones keep the default's values.
ofPoint parsePoint3(const std::string& text, const ofPoint& defaultPoint);

// ASCII-only case mapping; other bytes (UTF-8 included) are copied.
std::string toUpper(const std::string& text);
std::string toLower(const std::string& text);

// Data files type the two characters "\\n" for a line break inside a value;
// each pair becomes one '\n'. Every other backslash is copied as it stands.
std::string unescapeLineBreaks(const std::string& text);

// Percent-encoding for query strings: letters, digits and "-._~" pass, every
// other byte becomes "%XX" (upper-case hex). Never writes "+".
std::string urlEncode(const std::string& text);
// The value of the first parameter of that name in the address's query (after
// "?", before "#"), percent-decoded with "+" read as a space; false when the
// query has no such parameter. A "%" not followed by two hex digits stays.
bool queryValue(const std::string& address, const std::string& name, std::string& value);

// first without trailing "/", one "/", second without leading "/".
std::string joinPath(const std::string& first, const std::string& second);
// Resolves a path written in a data file against that file's folder and
// collapses ".." segments; a path beginning with "/" is taken from the
// resource root and comes back without that "/".
std::string resolveRelativePath(const std::string& baseFile, const std::string& path);
// The same for a program that reads data files by absolute path: a path
// beginning with "/" is joined onto the resource root instead.
std::string resolveResourcePath(const std::string& resourceRoot, const std::string& baseFile,
                                const std::string& path);
// Lower-case hexadecimal of the bytes, two digits each.
std::string bytesToHex(const void* bytes, size_t length);
