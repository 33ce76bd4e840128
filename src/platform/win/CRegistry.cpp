/*
 * Keeps small name/value settings in a text file of "name=value" lines, with nothing cached. Every
 * read parses the whole file into a map through load. Every setString re-reads the file, edits the
 * map and rewrites the whole file under one process-wide mutex, so two concurrent changes cannot
 * drop each other's value. load sorts the file into read, missing or broken; a broken file reads
 * as empty, and setString moves it aside before writing. Errors are logged through reportOnce,
 * with one read flag and one write flag per object.
 */
#include "platform/win/CRegistry.h"

#include "utils/ofLog.h"
#include "platform/win/WinDevice.h"
#include "utils/StringUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// One change at a time across every object of the process: a change is a
// read, an edit and a write of the whole file.
std::mutex s_changing;

// A name holding "=" would split at the wrong place when read back, and a line break would start a
// new line.
bool isValidName(const std::string& name) {
    return !name.empty() && name.find_first_of("=\r\n") == std::string::npos && name.find('\0') == std::string::npos;
}

bool isValidValue(const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; }

} // namespace

CRegistry::CRegistry(std::string path) : m_path(std::move(path)) {}

std::string CRegistry::defaultPath() {
    std::string folder = WinDevice::playerConfigFolder();
    return folder.empty() ? folder : folder + "/" + kFileName;
}

// exchange returns the old flag, so only the first caller per flag logs; later problems of the
// same kind stay silent for this object.
void CRegistry::reportOnce(std::atomic<bool>& flag, const std::string& message) const {
    if (!flag.exchange(true)) logMessage(OF_ERROR, "CRegistry: %s", message.c_str());
}

CRegistry::FileState CRegistry::load(std::map<std::string, std::string>& values) const {
    values.clear();
    if (m_path.empty()) {
        reportOnce(m_readReported, "no settings folder; window settings read as absent");
        return FileState::Missing;
    }
    std::string text;
    if (!WinDevice::readFile(m_path, text)) {
        // A file that simply does not exist yet (ENOENT) is the normal first-run case and is not
        // reported.
        if (errno != ENOENT) reportOnce(m_readReported, "cannot read " + m_path + ": " + std::strerror(errno));
        return FileState::Missing;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without "\n", end is text.size(), so start becomes size + 1 and the loop
        // ends.
        start = end + 1;
        if (line.empty()) continue;
        size_t equals = line.find('=');
        // A line without "=" gets an empty name, which isValidName rejects, so the file counts as
        // broken. A value may hold "=": "a=b=c" gives name "a" and value "b=c".
        std::string name = equals == std::string::npos ? std::string() : line.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        // A file saved with "\r\n" endings leaves "\r" in each value and is treated as garbled.
        if (!isValidName(name) || !isValidValue(value) || value.find('\0') != std::string::npos) {
            reportOnce(m_readReported, m_path + " is garbled; its values read as absent");
            // Nothing partial is returned: one bad line makes the whole file read as empty.
            values.clear();
            return FileState::Broken;
        }
        // A repeated name keeps the value of its last line.
        values[name] = value;
    }
    return FileState::Read;
}

bool CRegistry::setString(const std::string& name, const std::string& value) {
    if (!isValidName(name) || !isValidValue(value)) {
        logMessage(OF_ERROR, "CRegistry: refusing the value of \"%s\"", name.c_str());
        return false;
    }
    // Held from the read to the write, so another change cannot slip in between.
    std::lock_guard<std::mutex> guard(s_changing);
    std::map<std::string, std::string> values;
    FileState state = load(values);
    // load has already reported the missing folder.
    if (m_path.empty()) return false;
    auto found = values.find(name);
    // Nothing is written when the value is already stored.
    if (state == FileState::Read && found != values.end() && found->second == value) return true;
    if (state == FileState::Broken) {
        std::string kept = m_path + ".broken";
        if (std::rename(m_path.c_str(), kept.c_str()) != 0)
            reportOnce(m_writeReported, "cannot keep " + m_path + " as " + kept + ": " + std::strerror(errno));
    }
    // After a broken read the map is empty, so the new file holds only this name.
    values[name] = value;
    std::string text;
    // std::map iterates in name order, so the file is always written sorted by name.
    for (const auto& entry : values) text += entry.first + "=" + entry.second + "\n";
    if (!WinDevice::writeFileAtomically(m_path, text)) {
        reportOnce(m_writeReported, "cannot write " + m_path);
        return false;
    }
    return true;
}

bool CRegistry::getString(const std::string& name, std::string& value) const {
    std::map<std::string, std::string> values;
    load(values);
    auto found = values.find(name);
    if (found == values.end()) return false;
    value = found->second;
    return true;
}

bool CRegistry::setNumber(const std::string& name, uint32_t value) { return setString(name, std::to_string(value)); }

bool CRegistry::getNumber(const std::string& name, uint32_t& value) const {
    std::string text;
    if (!getString(name, text)) return false;
    bool ok = false;
    uint32_t number = parseUInt(text, ok);
    if (!ok || text.empty()) return false;
    value = number;
    return true;
}
