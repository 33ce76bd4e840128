// Feeds arbitrary bytes to the reader of the registry file in the player's
// settings folder: the names it holds are read as text and as a number, and
// a value set afterwards must read back, the file rewritten whole.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSample.h"
#include "platform/win/CRegistry.h"
#include "platform/win/WinDevice.h"
#include "utils/StringUtils.h"

// The registry names its folder through the desktop device; the fuzz target
// always passes a path, so the rest of the device stays out of it.
std::string WinDevice::playerConfigFolder()
{
    return std::string();
}

namespace {

// The registry flushes its file to the disk at every write, and one write an
// input on a slow disk took the target past its minute before its count: a
// folder in memory, where there is one, keeps the disk out of what is fuzzed.
std::string makeFolder()
{
    std::string base = "/tmp";
    if (access("/dev/shm", W_OK | X_OK) == 0)
        base = "/dev/shm";
    else if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        base = tmp;
    std::string pattern = base + "/pk_registry_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

std::string g_folder;

// The lines whose name is read, as text and as a number.
constexpr size_t kLinesRead = 16;

void removeFolder()
{
    for (const char* name : {"/registry.cfg", "/registry.cfg.broken"})
        unlink((g_folder + name).c_str());
    rmdir(g_folder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A global, not a static here: the folder is removed at exit, after a
    // static of this function would already be gone.
    if (g_folder.empty()) {
        g_folder = makeFolder();
        std::atexit(removeFolder);
    }
    const std::string path = g_folder + "/registry.cfg";
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }
    unlink((path + ".broken").c_str());

    CRegistry registry(path);
    std::vector<std::string> lines;
    splitString(lines, text, "\n", true);
    // Each read parses the whole file again (the game reads it once, at its
    // start), so a long file's names are read at a spread of its lines.
    for (size_t index : spreadIndices(lines.size(), kLinesRead)) {
        const std::string& line = lines[index];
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
