/*
 * Implements the kit's free utility functions: clocks, a self-contained printf-style formatter,
 * number and text conversions, and data-path lookup. Time readings go through function pointers
 * held in atomics, falling back to the monotonic clock or the system calendar clock, and elapsed
 * time is the 32-bit difference from a stored start reading. Formatting runs through formatInto,
 * which parses each conversion into a Spec and writes through a Sink that counts every byte but
 * stores only what fits; floating-point values go to the C library one conversion at a time. Path
 * lookup tries the path as given, then under "documents/", then "data/", and only then puts
 * "data/" in front while that switch is on.
 */
#include "utils/ofUtils.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "utils/ofLog.h"
#include "utils/NumberScan.h"
#include "utils/Random15.h"

namespace {

// ---- time ----

uint32_t monotonicMillis() {
    // Seconds times 1000 plus the whole milliseconds of the nanosecond part, computed in 64 bits
    // and then cut to 32, so the value wraps about every 49.7 days.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<unsigned long long>(ts.tv_sec) * 1000ULL +
                                 static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL);
}

std::atomic<ofTimeSource> g_timeSource{nullptr};
std::atomic<ofWallClockSource> g_wallClockSource{nullptr};
// Initialised during static initialisation, while g_timeSource is still null, so the start reading
// comes from the monotonic clock; elapsed time against a test source set later only lines up after
// ofResetElapsedTime.
std::atomic<uint32_t> g_startTime{ofGetSystemTime()};

// localtime_r fills a tm owned by this call, so the three getters below never share the C
// library's static result; each getter takes its own reading, so hours, minutes and seconds
// fetched separately can straddle a boundary.
std::tm localNow() {
    std::tm t{};
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &t);
    return t;
}

// ---- data paths ----

const char* const kDataRoot = "data/";
const char* const kDocumentsRoot = "documents/";
// Cleared by ofDisableDataPath; while false, ofToDataPath returns paths it could not find
// unchanged.
std::atomic<bool> g_dataPathEnabled{true};

bool startsWith(const std::string& text, const char* prefix) {
    // Compares only the first strlen(prefix) characters; compare clamps to the text's length, so a
    // shorter text simply fails to match.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// ---- formatter ----

// Collects output like snprintf: bytes past the buffer are counted, not stored.
class Sink {
public:
    Sink(char* buffer, size_t size) : m_buffer(buffer), m_size(size) {}

    void put(char c) {
        // The last buffer byte is kept for the terminator, so at most size - 1 characters are
        // stored, while m_length still counts every character so the caller learns the full
        // length.
        if (m_buffer && m_length + 1 < m_size) m_buffer[m_length] = c;
        ++m_length;
    }
    void put(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) put(text[i]);
    }
    void pad(char c, size_t count) {
        for (size_t i = 0; i < count; ++i) put(c);
    }
    int finish() {
        // Terminates at the end of the text or, when cut, at the last buffer byte: size 4 and
        // "hello" store "hel", put the NUL at index 3 and return 5.
        if (m_buffer && m_size > 0) m_buffer[m_length < m_size ? m_length : m_size - 1] = '\0';
        return m_length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(m_length);
    }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
};

enum class Length { None, Char, Short, Long, LongLong, IntMax, Size, PtrDiff, LongDouble };

// Used for %c, %s and a null %p: space padding only, on the left unless '-' is set; the '0' flag
// has no effect here.
void putPadded(Sink& out, const Spec& spec, const char* body, size_t length) {
    size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    size_t pad = width > length ? width - length : 0;
    if (!spec.left) out.pad(' ', pad);
    out.put(body, length);
    if (spec.left) out.pad(' ', pad);
}

// One integer conversion with the C library's rules for sign, prefix,
// precision (minimum digits) and zero padding.
void putInteger(Sink& out, const Spec& spec, unsigned long long magnitude, bool negative,
                bool isSigned, int base, bool upper) {
    const char* digitsSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[72];
    // Digits are gathered least significant first and written in reverse; 72 slots hold any 64-bit
    // value in base 8 (22 digits). A zero magnitude yields no digits at all.
    int count = 0;
    for (unsigned long long v = magnitude; v != 0; v /= static_cast<unsigned>(base))
        digits[count++] = digitsSet[v % static_cast<unsigned>(base)];
    int precision = spec.precision;
    // The default precision of 1 is what makes zero print as a single '0' through the zeros count;
    // an explicit precision 0 with value 0 prints no digits, as C does.
    if (precision < 0) precision = 1;
    int zeros = precision > count ? precision - count : 0;
    // For octal, '#' guarantees a leading zero, adding one only when precision padding did not
    // already supply it.
    if (base == 8 && spec.alternate && zeros == 0 && (count == 0 || digits[count - 1] != '0')) zeros = 1;

    char sign = 0;
    if (isSigned) sign = negative ? '-' : (spec.plus ? '+' : (spec.space ? ' ' : 0));
    const char* prefix = "";
    // Hex '#' adds "0x" only for non-zero values, as in C.
    if (base == 16 && spec.alternate && magnitude != 0) prefix = upper ? "0X" : "0x";
    size_t prefixLength = std::strlen(prefix);

    size_t length = (sign ? 1 : 0) + prefixLength + static_cast<size_t>(zeros) + static_cast<size_t>(count);
    size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    size_t pad = width > length ? width - length : 0;
    // Zero padding goes after the sign and prefix and is dropped when left-aligned or when a
    // precision is given. Example: "%06d" of -42 gives length 3, pad 3, output "-00042"; "%6.3d"
    // gives zeros 1, length 4, pad 2, output "  -042".
    bool zeroPad = spec.zero && !spec.left && spec.precision < 0;
    if (!spec.left && !zeroPad) out.pad(' ', pad);
    if (sign) out.put(sign);
    out.put(prefix, prefixLength);
    if (zeroPad) out.pad('0', pad);
    out.pad('0', static_cast<size_t>(zeros));
    for (int i = count - 1; i >= 0; --i) out.put(digits[i]);
    if (spec.left) out.pad(' ', pad);
}

long long readSigned(va_list& args, Length length) {
    switch (length) {
        // Arguments narrower than int arrive promoted to int, so they are read as int and then
        // narrowed, giving %hhd and %hd the C wrap-around.
        case Length::Char: return static_cast<signed char>(va_arg(args, int));
        case Length::Short: return static_cast<short>(va_arg(args, int));
        case Length::Long: return va_arg(args, long);
        case Length::LongLong: return va_arg(args, long long);
        case Length::IntMax: return static_cast<long long>(va_arg(args, intmax_t));
        case Length::Size: return static_cast<long long>(va_arg(args, ssize_t));
        case Length::PtrDiff: return static_cast<long long>(va_arg(args, ptrdiff_t));
        default: return va_arg(args, int);
    }
}

unsigned long long readUnsigned(va_list& args, Length length) {
    switch (length) {
        // Unsigned counterparts: narrow types are read as unsigned and narrowed, %zu reads size_t,
        // and %tu reads ptrdiff_t converted to unsigned.
        case Length::Char: return static_cast<unsigned char>(va_arg(args, unsigned));
        case Length::Short: return static_cast<unsigned short>(va_arg(args, unsigned));
        case Length::Long: return va_arg(args, unsigned long);
        case Length::LongLong: return va_arg(args, unsigned long long);
        case Length::IntMax: return static_cast<unsigned long long>(va_arg(args, uintmax_t));
        case Length::Size: return va_arg(args, size_t);
        case Length::PtrDiff: return static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
        default: return va_arg(args, unsigned);
    }
}

// Floating-point conversions go to the C library one at a time: the format
// handed over is rebuilt here from parsed flags and numbers, never taken from
// the caller's text.
void putFloat(Sink& out, const Spec& spec, char conversion, va_list& args, Length length) {
    // The rebuilt format needs at most 30 bytes: '%', five flags, two non-negative ints of up to
    // 10 digits with a dot, 'L', the conversion and the NUL.
    char format[40];
    char* f = format;
    *f++ = '%';
    if (spec.left) *f++ = '-';
    if (spec.plus) *f++ = '+';
    if (spec.space) *f++ = ' ';
    if (spec.alternate) *f++ = '#';
    if (spec.zero) *f++ = '0';
    *f = '\0';
    char numbers[32];
    // A width of 0 is written as "0", which the C library reads as the zero flag with no width, so
    // the output is the same as with no width.
    if (spec.precision >= 0) std::snprintf(numbers, sizeof numbers, "%d.%d", spec.width, spec.precision);
    else std::snprintf(numbers, sizeof numbers, "%d", spec.width);
    std::strcat(format, numbers);
    size_t used = std::strlen(format);
    if (length == Length::LongDouble) format[used++] = 'L';
    format[used++] = conversion;
    format[used] = '\0';

    char small[128];
    int needed;
    std::string large;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (length == Length::LongDouble) {
        long double value = va_arg(args, long double);
        needed = std::snprintf(small, sizeof small, format, value);
        // A 128-byte stack buffer is tried first; only when snprintf reports a longer result is a
        // string of needed + 1 bytes made and the value formatted again, e.g. "%f" of 1e200 needs
        // over 200 characters.
        if (needed >= static_cast<int>(sizeof small)) {
            large.resize(static_cast<size_t>(needed) + 1);
            std::snprintf(&large[0], large.size(), format, value);
        }
    } else {
        double value = va_arg(args, double);
        needed = std::snprintf(small, sizeof small, format, value);
        if (needed >= static_cast<int>(sizeof small)) {
            large.resize(static_cast<size_t>(needed) + 1);
            std::snprintf(&large[0], large.size(), format, value);
        }
    }
#pragma GCC diagnostic pop
    // A negative snprintf result (an encoding error) and an empty result both write nothing to the
    // Sink.
    if (needed <= 0) return;
    out.put(large.empty() ? small : large.c_str(), static_cast<size_t>(needed));
}

int readNumber(const char*& p) {
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits are still consumed once the value passes INT32_MAX, so parsing resumes after the
        // number, but the value stops growing and is clamped: "99999999999" reads as INT32_MAX.
        if (value < INT32_MAX) value = value * 10 + (*p - '0');
        ++p;
    }
    return value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

int formatInto(Sink& out, const char* format, va_list& args) {
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        ++p;
        Spec spec;
        for (;; ++p) {
            if (*p == '-') spec.left = true;
            else if (*p == '+') spec.plus = true;
            else if (*p == ' ') spec.space = true;
            else if (*p == '#') spec.alternate = true;
            else if (*p == '0') spec.zero = true;
            else if (*p == '\'') continue;
            else break;
        }
        if (*p == '*') {
            ++p;
            int width = va_arg(args, int);
            if (width < 0) {
                spec.left = true;
                // A negative "*" width means left alignment with its magnitude; INT32_MIN has no
                // positive counterpart in int, so it becomes INT32_MAX.
                width = width == INT32_MIN ? INT32_MAX : -width;
            }
            spec.width = width;
        } else {
            spec.width = readNumber(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                int precision = va_arg(args, int);
                // A negative "*" precision counts as none given, as in C.
                spec.precision = precision < 0 ? -1 : precision;
            } else {
                spec.precision = readNumber(p);
            }
        }
        Length length = Length::None;
        if (*p == 'h') {
            ++p;
            length = Length::Short;
            // Longest match first: "hh" before "h", and "ll" before "l".
            if (*p == 'h') ++p, length = Length::Char;
        } else if (*p == 'l') {
            ++p;
            length = Length::Long;
            if (*p == 'l') ++p, length = Length::LongLong;
        } else if (*p == 'j') {
            ++p, length = Length::IntMax;
        } else if (*p == 'z') {
            ++p, length = Length::Size;
        } else if (*p == 't') {
            ++p, length = Length::PtrDiff;
        } else if (*p == 'L') {
            ++p, length = Length::LongDouble;
        }

        char conversion = *p;
        // A '%' at the very end of the format ends output without printing anything or consuming
        // an argument.
        if (conversion == '\0') break;
        ++p;
        switch (conversion) {
            case '%':
                out.put('%');
                break;
            case 'c': {
                char c = static_cast<char>(va_arg(args, int));
                putPadded(out, spec, &c, 1);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                // A null string prints as empty text, still padded to the width. With a precision,
                // strnlen stops after that many bytes, so no terminator is looked for beyond them.
                if (!text) text = "";
                size_t n = spec.precision >= 0 ? strnlen(text, static_cast<size_t>(spec.precision)) : std::strlen(text);
                putPadded(out, spec, text, n);
                break;
            }
            case 'D':
            case 'd':
            case 'i': {
                // The uppercase forms force the long length and ignore any parsed modifier.
                long long value = readSigned(args, conversion == 'D' ? Length::Long : length);
                // Negation is done in unsigned arithmetic, so LLONG_MIN yields 2^63 without signed
                // overflow.
                unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                         : static_cast<unsigned long long>(value);
                putInteger(out, spec, magnitude, value < 0, true, 10, false);
                break;
            }
            case 'U':
            case 'u':
                putInteger(out, spec, readUnsigned(args, conversion == 'U' ? Length::Long : length), false, false, 10,
                           false);
                break;
            case 'O':
            case 'o':
                putInteger(out, spec, readUnsigned(args, conversion == 'O' ? Length::Long : length), false, false, 8,
                           false);
                break;
            case 'x':
            case 'X':
                putInteger(out, spec, readUnsigned(args, length), false, false, 16, conversion == 'X');
                break;
            case 'p': {
                const void* pointer = va_arg(args, const void*);
                if (!pointer) {
                    // Null pointers print "(nil)" with space padding; others take the hex path
                    // with '#' forced on, so "0x" always precedes the digits.
                    putPadded(out, spec, "(nil)", 5);
                } else {
                    Spec hex = spec;
                    hex.alternate = true;
                    putInteger(out, hex, reinterpret_cast<uintptr_t>(pointer), false, false, 16, false);
                }
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                putFloat(out, spec, conversion, args, length);
                break;
            // Only the conversion character itself is written; the '%' and any flags, width or
            // length modifier before it are dropped.
            default:
                // Unknown conversions ("%n" among them) are text, not requests.
                out.put(conversion);
                break;
        }
    }
    return out.finish();
}

}  // namespace

// ---- Time ----

uint32_t ofGetSystemTime() {
    // The pointer is loaded once, so a concurrent ofSetTimeSource cannot swap it between the null
    // test and the call.
    ofTimeSource source = g_timeSource.load();
    return source ? source() : monotonicMillis();
}

void ofSetTimeSource(ofTimeSource source) { g_timeSource.store(source); }

void ofResetElapsedTime() { g_startTime.store(ofGetSystemTime()); }

// Unsigned subtraction stays right across one wrap of the 32-bit timer: start 0xFFFFFF00 and now
// 0x00000100 give 0x200, i.e. 512 ms.
uint32_t ofGetElapsedMillis() { return ofGetSystemTime() - g_startTime.load(); }

float ofGetElapsedSeconds() { return static_cast<float>(ofGetElapsedMillis()) / 1000.0f; }

int ofGetLocalHours() { return localNow().tm_hour; }
int ofGetLocalMinutes() { return localNow().tm_min; }
int ofGetLocalSeconds() { return localNow().tm_sec; }

int64_t ofGetWallClockMillis() {
    // Same single load as ofGetSystemTime; otherwise milliseconds since the Unix epoch of
    // std::chrono::system_clock.
    if (ofWallClockSource source = g_wallClockSource.load()) return source();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void ofSetWallClockSource(ofWallClockSource source) { g_wallClockSource.store(source); }

void ofGetLocalTimeMillis(std::tm& local, int& milliseconds) {
    const int64_t now = ofGetWallClockMillis();
    // Floor division, so an instant before the epoch keeps 0..999.
    int64_t seconds = now / 1000;
    // Example: -1500 ms gives seconds -1 and rest -500, corrected to seconds -2 and rest 500, i.e.
    // 500 ms into the second before.
    int64_t rest = now % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    const auto when = static_cast<std::time_t>(seconds);
    // Cleared first, so the fields stay zero if localtime_r fails.
    local = std::tm{};
    localtime_r(&when, &local);
    milliseconds = static_cast<int>(rest);
}

char* ofGetTimestampText(char* buffer, int size) {
    if (!buffer || size <= 0) return buffer;
    std::tm t{};
    int milliseconds = 0;
    ofGetLocalTimeMillis(t, milliseconds);
    // tm counts years from 1900 and months from 0, hence the offsets; snprintf cuts the text to
    // size and always terminates it.
    std::snprintf(buffer, static_cast<size_t>(size), "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, milliseconds);
    return buffer;
}

void ofSleepMillis(int milliseconds) {
    // Zero and negative requests return at once without yielding the thread.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- Formatting ----

int ofVsnprintf(char* buffer, size_t size, const char* format, va_list args) {
    Sink out(buffer, size);
    // A null format yields 0 and, when a buffer is given, an empty string.
    if (!format) return out.finish();
    va_list copy;
    // The list is copied so the caller's va_list stays unread; ofVAArgsToString relies on this to
    // pass the same args to two calls.
    va_copy(copy, args);
    int length = formatInto(out, format, copy);
    va_end(copy);
    return length;
}

int ofSnprintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = ofVsnprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

std::string ofVAArgsToString(const char* format, ...) {
    if (!format) return std::string();
    va_list args;
    va_start(args, format);
    // The first pass has no buffer and only measures; the second writes into exactly length + 1
    // bytes. Text that formats empty returns "" without a second pass.
    int length = ofVsnprintf(nullptr, 0, format, args);
    std::string out;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        ofVsnprintf(buffer.data(), buffer.size(), format, args);
        out = buffer.data();
    }
    va_end(args);
    return out;
}

std::string ofVAListToString(const char* format, va_list args) {
    if (!format) return std::string();
    std::vector<char> buffer(9999);
    ofVsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data());
}

// ---- Conversions ----

int ofToInt(const std::string& text) { return scanLong32(text.c_str(), nullptr); }

float ofToFloat(const std::string& text) { return static_cast<float>(scanDouble(text.c_str(), nullptr)); }

std::string ofToString(int value) { return std::to_string(value); }
std::string ofToString(unsigned value) { return std::to_string(value); }
std::string ofToString(long value) { return std::to_string(value); }
std::string ofToString(unsigned long value) { return std::to_string(value); }
std::string ofToString(long long value) { return std::to_string(value); }
std::string ofToString(unsigned long long value) { return std::to_string(value); }

std::string ofToString(double value, int precision) {
    if (precision < 0) precision = 6;
    // to_chars gives printf's "%.*f" without depending on the process locale.
    std::vector<char> buffer(static_cast<size_t>(precision) + 330);
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                precision);
    // Any to_chars failure gives an empty string.
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer.data(), result.ptr);
}

ofPoint ofPointFromString(const std::string& text) {
    float values[3] = {0, 0, 0};
    const char* p = text.c_str();
    // Up to three numbers are read in order; the first place where scanDouble consumes nothing
    // ends the loop, leaving that component and all later ones at 0.
    for (float& value : values) {
        const char* end = nullptr;
        double read = scanDouble(p, &end);
        if (end == p) break;
        value = static_cast<float>(read);
        p = end;
    }
    return ofPoint(values[0], values[1], values[2]);
}

std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start < text.size()) {
        // Runs of delimiters are skipped, so consecutive, leading and trailing delimiters yield no
        // empty tokens: "a,,b," with "," gives "a" then "b". With no delimiters a non-empty text
        // is one token, and empty text gives none.
        start = delimiters.empty() ? start : text.find_first_not_of(delimiters, start);
        if (start == std::string::npos) break;
        size_t end = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end;
    }
    return tokens;
}

float ofRandom(float min, float max) {
    // Equal bounds return min directly, without calling rand15.
    if (min == max) return min;
    return min + static_cast<float>(rand15()) * (max - min) / 32768.0f;
}

// ---- Files and data paths ----

bool ofFileExists(const std::string& path) {
    struct stat info {};
    // Empty paths are rejected before stat; stat succeeds for folders as well as files.
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool ofFindInRoots(std::string& path) {
    if (path.empty()) return false;
    if (ofFileExists(path)) return true;
    // A file under "documents/" wins over the same name under "data/": "x.png" missing but
    // "documents/x.png" present sets path to "documents/x.png".
    for (const char* root : {kDocumentsRoot, kDataRoot}) {
        std::string rooted = root + path;
        if (ofFileExists(rooted)) {
            path = rooted;
            return true;
        }
    }
    return false;
}

std::string ofToDataPath(std::string path, bool absolute) {
    // Only the first "{loc}" is removed; erase clamps to the string's end, so a trailing "{loc}"
    // with no separator is dropped whole. Example: "sounds/{loc}/hit.wav" becomes
    // "sounds/hit.wav".
    size_t placeholder = path.find("{loc}");
    if (placeholder != std::string::npos) {
        // The separator after the placeholder goes with it.
        path.erase(placeholder, 6);
    }
    if (ofFindInRoots(path)) return path;
    if (!g_dataPathEnabled.load()) return path;

    bool rooted = !path.empty() && path[0] == '/';
    bool drive = path.size() > 1 && path[1] == ':';
    // Relative paths not already starting with "data/" get it in front and an empty path becomes
    // "data/"; paths starting with '/' or with a colon second, as after a drive letter, keep their
    // form.
    if (path.empty() || (!rooted && !drive && !startsWith(path, kDataRoot))) path = kDataRoot + path;
    // path cannot be empty here, since the step above turns "" into "data/". Example: "img.png"
    // not found, absolute, working folder "/srv/game" gives "/srv/game/data/img.png".
    if (absolute && path[0] != '/') {
        std::vector<char> folder(4096);
        // If the working folder cannot be read, including one longer than 4096 bytes, the error is
        // logged and the relative form is returned.
        if (!getcwd(folder.data(), folder.size())) {
            logMessage(OF_ERROR, "ofToDataPath: cannot read the working folder for %s", path.c_str());
            return path;
        }
        std::string base = folder.data();
        if (base.empty() || base.back() != '/') base += '/';
        path = base + path;
    }
    return path;
}

void ofDisableDataPath() { g_dataPathEnabled.store(false); }

// Kept for callers of the kit's interface; no lookup depends on it, as
// ofFindInRoots always tries "documents/".
void ofDisableDocumentsPath() {}
