// Feeds arbitrary bytes to the reader of the registry file in the player's
// settings folder: every name it holds is read as text and as a number, and
// a value set afterwards must read back, the file rewritten whole.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/win/CRegistry.h"
#include "platform/win/WinDevice.h"
#include "utils/StringUtils.h"

// The registry names its folder through the desktop device; the fuzz target
// always passes a path, so the rest of the device stays out of it.
std::string WinDevice::playerConfigFolder()
{
    return std::string();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/pk_registry_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    const std::string path = folder + "/registry.cfg";
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }
    unlink((path + ".broken").c_str());

    CRegistry registry(path);
    std::vector<std::string> lines;
    splitString(lines, text, "\n", true);
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find('='));
        std::string value;
        uint32_t number = 0;
        registry.getString(name, value);
        registry.getNumber(name, number);
    }
    if (!registry.setNumber("screen_mode", 3) || !registry.setString("window_mode", "full screen"))
        std::abort();
    std::string value;
    uint32_t number = 0;
    if (!registry.getString("window_mode", value) || value != "full screen" ||
        !registry.getNumber("screen_mode", number) || number != 3)
        std::abort();
    return 0;
}
