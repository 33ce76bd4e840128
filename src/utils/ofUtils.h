#pragma once
// The application kit's small process-wide services: the system timer and
// elapsed time, local time of day, printf-style formatting into strings,
// number/text conversions, splitting, and the resolution of data paths against
// the "data/" and "documents/" roots. Free functions; the only state is the
// start time, the time source and the two root switches, all set on the main
// thread before workers start.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "utils/ofTypes.h"

// ---- Time ----

// Milliseconds of a monotonic system timer, 32 bits, wrapping.
uint32_t ofGetSystemTime();
// Replaces the system timer (tests drive time frame by frame); null restores it.
using ofTimeSource = uint32_t (*)();
void ofSetTimeSource(ofTimeSource source);

void ofResetElapsedTime();
// System timer minus the start time, modulo 2^32.
uint32_t ofGetElapsedMillis();
float ofGetElapsedSeconds();

int ofGetLocalHours();
int ofGetLocalMinutes();
int ofGetLocalSeconds();
// Milliseconds since the epoch of the calendar clock, and the same instant
// as local time with its millisecond. Time stamps take date, seconds and
// milliseconds from this one reading: mixing it with the system timer would
// let a later line carry an earlier stamp.
int64_t ofGetWallClockMillis();
// Replaces the calendar clock (tests fix the instant); null restores it.
using ofWallClockSource = int64_t (*)();
void ofSetWallClockSource(ofWallClockSource source);
void ofGetLocalTimeMillis(std::tm& local, int& milliseconds);
// "YYYY-MM-DD hh:mm:ss.mmm" of the local time into buffer (NUL-terminated,
// cut to size). Returns buffer.
char* ofGetTimestampText(char* buffer, int size);
void ofSleepMillis(int milliseconds);

// ---- Formatting ----

// The kit's printf-style formatter: writes at most size - 1 characters and a
// NUL (nothing when size is 0) and returns the length of the whole text.
// Supports the flags "-+ #0" (and ignores "'"), width and precision as digits
// or "*", the length modifiers hh h l ll j z t L, the conversions % c s d i o u
// x X p, D O U (as ld lo lu) and the floating-point conversions e E f F g G a A
// as the C library formats them. A null %s argument prints nothing. Any other
// conversion character is copied as it stands and takes no argument.
int ofVsnprintf(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int ofSnprintf(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The whole formatted text, however long; "" for a null format.
std::string ofVAArgsToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The formatted text cut after 9998 characters; "" for a null format.
std::string ofVAListToString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// ---- Conversions ----

// The integer at the start of the text as "%d" reads it (32-bit, saturating);
// 0 when the text does not begin with one.
int ofToInt(const std::string& text);
// The decimal number at the start of the text as "%f" reads it; 0 when none.
float ofToFloat(const std::string& text);

std::string ofToString(int value);
std::string ofToString(unsigned value);
std::string ofToString(long value);
std::string ofToString(unsigned long value);
std::string ofToString(long long value);
std::string ofToString(unsigned long long value);
// Fixed notation with exactly precision decimals (a negative precision means 6).
std::string ofToString(double value, int precision = 7);

// Reads "%f %f %f" into x, y and z; components not present stay 0.
ofPoint ofPointFromString(const std::string& text);

// Tokens between runs of the delimiter characters; never an empty token.
std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiters);

// min + r * (max - min) / 32768 with r from rand15(); min when both are equal.
float ofRandom(float min, float max);

// ---- Files and data paths ----

// Whether a file or folder exists (relative paths against the working folder).
bool ofFileExists(const std::string& path);
// True when the path exists as given, else under "documents/", else under
// "data/"; a rooted hit replaces path. An empty path names no file.
bool ofFindInRoots(std::string& path);
// Resolves a data path: drops a "{loc}" placeholder and the separator after
// it, returns the first existing form (as given, under "documents/", under
// "data/"); otherwise, while the data-root switch is on, puts "data/" in front
// of relative paths and, when absolute, the working folder in front of that.
std::string ofToDataPath(std::string path, bool absolute = false);
void ofDisableDataPath();
void ofDisableDocumentsPath();
