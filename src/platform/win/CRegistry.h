#pragma once
// The few values needed before the settings store exists (the window mode,
// the screen mode) in a small key/value file of the player's settings folder,
// one "name=value" line each. Every call reads the file afresh and every
// change rewrites it atomically, so two objects on one file never disagree.
// A missing, unreadable or garbled file reads as holding nothing; problems
// are logged once per object and never stop the program. Any thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class CRegistry {
public:
    // The file's name inside the player's settings folder.
    static constexpr const char* kFileName = "registry.cfg";

    explicit CRegistry(std::string path = defaultPath());
    // WinDevice::playerConfigFolder() + "/registry.cfg"; empty without a folder.
    static std::string defaultPath();

    // Stores the value under the name. False, with the file unchanged, for a
    // name that is empty or holds "=" or a line break, for a value holding a
    // line break, or when the file cannot be written. A garbled file is kept
    // beside as "<file>.broken" before it is replaced.
    bool setString(const std::string& name, const std::string& value);
    // The stored value; false, value unchanged, when there is none.
    bool getString(const std::string& name, std::string& value) const;
    // Decimal numbers, for the 4-byte values.
    bool setNumber(const std::string& name, uint32_t value);
    // False, value unchanged, when the stored text is not wholly a number.
    bool getNumber(const std::string& name, uint32_t& value) const;

    const std::string& path() const { return m_path; }

private:
    enum class FileState { Read, Missing, Broken };
    FileState load(std::map<std::string, std::string>& values) const;
    void reportOnce(std::atomic<bool>& flag, const std::string& message) const;

    std::string m_path;
    mutable std::atomic<bool> m_readReported{false};
    mutable std::atomic<bool> m_writeReported{false};
};
