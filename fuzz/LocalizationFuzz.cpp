// Feeds arbitrary bytes to the localisation's readers: the same text serves
// as the language substitutions, a string table, the game's own table that
// overrides it, the links table and the alphabet of a language folder, which
// is then loaded, looked up and used to sort its texts. The alphabet's order
// must be a strict weak order.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "core/MemoryDevice.h"
#include "media/Localization.h"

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
        for (const std::string& b : texts)
            check(!(alphabet.compare(a, b) && alphabet.compare(b, a)));
    }
    Localization::setInstance(nullptr);
    return 0;
}
