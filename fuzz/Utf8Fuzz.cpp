// Feeds arbitrary bytes to the UTF-8 walks that fonts, texts and alphabets
// share: every walk must move on by one whole character and agree with the
// others on where the characters are.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSample.h"
#include "utils/Utf8.h"

namespace {

// Characters whose prefix is taken: each costs a walk from the start.
constexpr size_t kPrefixChecks = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The walk: each step takes 1 to 6 bytes and never passes the end; the
    // characters it finds, put together, are the text again.
    std::set<std::string> walked;
    std::string joined;
    size_t characters = 0;
    std::vector<size_t> starts;
    for (size_t index = 0; index < text.size();) {
        const size_t start = index;
        int length = 0;
        const uint32_t code = utf8Decode(text.data() + start, text.size() - start, length);
        size_t next = start;
        check(utf8Next(text, next) == code);
        check(length >= 1 && length <= 6 && next == start + static_cast<size_t>(length) && next <= text.size());
        check(code < 0x80000000u);
        walked.insert(text.substr(start, next - start));
        joined += text.substr(start, next - start);
        index = next;
        ++characters;
        starts.push_back(start);
    }
    check(joined == text);
    check(characters <= text.size());

    // A prefix ends where a character ends: cut at a character's first byte
    // or at its last, it is the text before that character. utf8Prefix walks
    // from the start, so only a spread of the characters is cut at.
    for (size_t sample : spreadIndices(starts.size(), kPrefixChecks)) {
        const size_t start = starts[sample];
        const size_t next = sample + 1 < starts.size() ? starts[sample + 1] : text.size();
        for (size_t limit : {start, next - 1}) {
            const std::string prefix = utf8Prefix(text, limit);
            check(prefix.size() == start && text.compare(0, start, prefix) == 0);
        }
    }

    std::set<std::string> set{"left over"};
    utf8CharacterSet(set, text);
    set.erase("left over");
    walked.erase("left over");
    check(set == walked);
    const std::string all = joinCharacterSet(set);
    size_t total = 0;
    for (const std::string& character : set)
        total += character.size();
    check(all.size() == total);

    for (size_t limit : {size_t{0}, size_t{1}, size / 2, size, size + 1}) {
        const std::string prefix = utf8Prefix(text, limit);
        check(prefix.size() <= limit && text.compare(0, prefix.size(), prefix) == 0);
    }
    return 0;
}
