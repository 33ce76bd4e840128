// Feeds arbitrary bytes to the settings store as its shipped file and as the
// player's file: every key it then holds is read in every way, and what it
// saves must read back as the same settings.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/MemoryDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryDevice::Install device;
    device->files["res/config.txt"] = text;
    device->files["user/config.txt"] = text.substr(size / 2) + "\n" + text.substr(0, size / 2);

    Config config;
    config.setDefaults();
    config.setResourceFile("res/config.txt");
    config.setUserFile("user/config.txt");
    config.load();
    std::vector<std::string> keys;
    config.keysWithPrefix(keys, "");
    for (const std::string& key : keys) {
        config.getInt(key);
        config.getUInt(key);
        config.getBool(key);
        config.getRange(key);
        config.getDeciphered(key);
    }
    std::vector<std::string> numbered{"shop_bonus_x"};
    config.numberedList(numbered);

    if (!config.save())
        std::abort();
    device->file("user/config.txt");
    Config again;
    again.setUserFile("user/config.txt");
    again.load();
    std::vector<std::string> stored;
    again.keysWithPrefix(stored, "");
    for (const std::string& key : stored) {
        if (again.getString(key) != config.getString(key))
            std::abort();
    }
    return 0;
}
