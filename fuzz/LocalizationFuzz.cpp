// Feeds arbitrary bytes to the localisation's readers: the same text serves
// as the language substitutions, a string table, the game's own table that
// overrides it, the links table and the alphabet of a language folder, which
// is then loaded, looked up and used to sort its texts. The alphabet's order
// must be a strict weak order.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSample.h"
#include "core/MemoryDevice.h"
#include "media/Localization.h"

namespace {

// Texts compared with each other pairwise: the pairs cost their square.
constexpr size_t kPairedTexts = 128;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryDevice::Install device;
    device->preferredLanguages = {"ru"};
    for (const char* name : {"loc/subst.xml", "loc/EN/interface.xml", "loc/EN/PellixKavrin.xml",
                             "loc/EN/knowledge.xml", "loc/EN/alphabet.xml"})
        device->files[name] = text;
    device->files["loc/RU/interface.xml"] = "<Strings><String name=\"a\">b</String></Strings>";

    Localization localization("loc", "EN");
    std::set<std::string> characters;
    localization.setLanguage(localization.defaultLanguage(), characters);
    localization.setLanguage("EN", characters);
    Localization::setInstance(&localization);

    std::vector<std::string> texts;
    for (const std::string key : {"a", "x1apple", "apple", "", "name"}) {
        texts.push_back(localization.getText(key));
        texts.push_back(Localization::countText(21, key));
        texts.push_back(Localization::randomTextWithPrefix(key));
    }
    for (const auto& letter : localization.letters())
        texts.push_back(letter.second);
    localization.getLink("name");

    const Alphabet& alphabet = localization.alphabet();
    for (const std::string& a : texts) {
        check(!alphabet.compare(a, a));
        alphabet.sortKey(a);
    }
    auto asymmetric = [&](const std::string& a, const std::string& b) {
        const bool less = alphabet.compare(a, b);
        check(!(less && alphabet.compare(b, a)));
        return less;
    };
    // Every pair of a spread of the texts (all of them while they are few)...
    const std::vector<size_t> spread = spreadIndices(texts.size(), kPairedTexts);
    for (size_t a : spread) {
        for (size_t b : spread)
            asymmetric(texts[a], texts[b]);
    }
    // ...and the pairs a sort of all of them compares, mostly close ones (a
    // shared first letter, where the order is decided letter by letter).
    // libstdc++'s merge sort stays within its range for any comparator that
    // answers a pair the same way each time; under a strict weak order it
    // leaves no text before one that comes before it.
    std::stable_sort(texts.begin(), texts.end(), asymmetric);
    for (size_t i = 1; i < texts.size(); ++i)
        check(!alphabet.compare(texts[i], texts[i - 1]));
    Localization::setInstance(nullptr);
    return 0;
}
