#include "core/Config.h"

#include "core/GlobalConstants.h"

#include "core/BackgroundWriter.h"
#include "core/ConfigDefaults.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/ExternalConfig.h"
#include "core/SecretSettings.h"
#include "utils/ofLog.h"
#include "utils/Aes.h"
#include "utils/Base64.h"
#include "utils/NumberScan.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr size_t kCipherKeyLength = 16;

std::atomic<Config::OldEditionCheck> g_oldEditionCheck{nullptr};

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool isStorableKey(const std::string& key) {
    return !key.empty() && std::none_of(key.begin(), key.end(), isWhiteSpace);
}

// A whole-text decimal number as the C library's strtoul/strtol read it:
// leading white space, one optional sign, digits, and nothing after. The
// empty text counts as 0; anything else without digits is no number. The
// magnitude is capped just above 32 bits, which is all the callers tell apart.
struct WholeNumber {
    bool valid = false;
    bool negative = false;
    uint64_t magnitude = 0;
};

WholeNumber scanWholeNumber(const std::string& text) {
    WholeNumber number;
    if (text.empty()) {
        number.valid = true;
        return number;
    }
    size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    const size_t digitsStart = i;
    constexpr uint64_t cap = (uint64_t{1} << 33);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number.magnitude = std::min(cap, number.magnitude * 10 + static_cast<uint64_t>(text[i] - '0'));
    }
    number.valid = i > digitsStart && i == text.size();
    return number;
}

uint32_t toUInt32(const WholeNumber& number) {
    if (!number.valid) return 0;
    if (number.magnitude > UINT32_MAX) return UINT32_MAX;
    const uint32_t magnitude = static_cast<uint32_t>(number.magnitude);
    return number.negative ? 0u - magnitude : magnitude;
}

// Values up to 4294967295 wrap into the negative range: older builds wrote
// negative numbers as their unsigned form, and those files keep their meaning.
int32_t toInt32(const WholeNumber& number) {
    if (!number.valid) return 0;
    if (number.negative) {
        if (number.magnitude >= uint64_t{1} << 31) return INT32_MIN;
        return -static_cast<int32_t>(number.magnitude);
    }
    if (number.magnitude > UINT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(static_cast<uint32_t>(number.magnitude));
}

// A count the game keeps ("reactions_count", "session_num", the other
// "..._count" settings) is a whole number from 0 to 4294967295; any other
// text in one is damage, not a count.
bool isCountSetting(const std::string& key) {
    static const std::string suffix = "_count";
    return key == ConfigKey::session_num ||
           (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0);
}

bool isCountText(const std::string& value) {
    if (value.empty() || value.size() > 10) return false;
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return std::stoull(value) <= UINT32_MAX;
}

// The start of a refused line's key, for the log: the line may be huge.
std::string keyForLog(const std::string& text, size_t start, size_t end) {
    while (start < end && isWhiteSpace(text[start])) ++start;
    size_t keyEnd = start;
    while (keyEnd < end && keyEnd - start < 64 && !isWhiteSpace(text[keyEnd])) ++keyEnd;
    return text.substr(start, keyEnd - start);
}

} // namespace

void Config::setOldEditionCheck(OldEditionCheck check) { g_oldEditionCheck.store(check, std::memory_order_release); }

Config::Config() : m_registered(true) { IReload::registerReloadable(this); }

Config::Config(Detached) {}

Config::~Config() {
    if (m_registered) IReload::unregisterReloadable(this);
}

void Config::setDefaults() {
    Device* device = getDevice();
    if (!device) logMessage(OF_WARNING, "Config: no device; the defaults of the paid build without an edition");
    setString(ConfigKey::version, device ? device->getVersion() : std::string());
    // Without a device, the variant this program is built as.
    putConfigDefaults(*this, device ? device->getGameType() : GAME_TYPE_PAID,
                      device ? device->getGameID() : std::string());
    putEndpointDefaults(*this);
    putConfigStartingValues(*this);
}

void Config::setResourceFile(const std::string& path) {
    ScopedLock lock(m_lock);
    m_resourceFile = path;
}

void Config::setUserFileProvider(UserFileProvider provider) {
    ScopedLock lock(m_lock);
    m_userFileProvider = std::move(provider);
}

void Config::setUserFile(const std::string& path) {
    ScopedLock lock(m_lock);
    m_userFile = path;
}

void Config::setExternal(ExternalConfig* external) {
    ScopedLock lock(m_lock);
    m_external = external;
}

void Config::setConfigRequester(std::function<void()> requester) {
    ScopedLock lock(m_lock);
    m_configRequester = std::move(requester);
}

std::string Config::userFilePath() const { return m_userFileProvider ? m_userFileProvider() : m_userFile; }

void Config::load() {
    ScopedLock lock(m_lock);
    Device* device = getDevice();
    if (!device) logMessage(OF_ERROR, "Config: no device to read the settings files with");

    std::string shipped;
    if (device && !m_resourceFile.empty()) device->readResource(m_resourceFile, shipped);
    parse(shipped, false);

    std::string user;
    const std::string path = userFilePath();
    // A file that was cut short is written again whole at the next save.
    const bool cut =
        device && !path.empty() && readSavedDocument(path, user) && takeWholeSettingsText(*device, path, user);

    // Settings of an older edition are kept aside for the save conversion
    // instead of being taken over as they are.
    Config parsed{Detached{}};
    parsed.m_quiet = true;
    parsed.parse(user, false);
    const OldEditionCheck isOldEdition = g_oldEditionCheck.load(std::memory_order_acquire);
    size_t refused = 0;
    if (isOldEdition && isOldEdition(parsed)) {
        m_rawUserText = user;
    } else {
        refused = parse(user, false);
    }

    // Refused lines leave the file at the next save, which is made soon.
    m_dirty = cut || refused > 0;
    if (m_external) m_external->onConfigLoaded();
}

bool Config::takeWholeSettingsText(Device& device, const std::string& path, std::string& text) {
    // The store ends every line with a line feed, so a text that ends
    // without one was cut mid-way (a full disk, a crash of another program,
    // a copy that stopped); an empty file where the copy holds settings was
    // cut at its start.
    std::string copy;
    const bool haveCopy = readSavedDocument(lastGoodCopyPath(path), copy) && !copy.empty() && copy.back() == '\n';
    const bool cut = text.empty() ? haveCopy : text.back() != '\n';
    if (!cut) return false;
    logMessage(OF_ERROR, "Config: \"%s\" ends mid-way (%zu bytes); it is kept as %s.broken and %s", path.c_str(),
               text.size(), path.c_str(),
               haveCopy ? "the settings come from its last good copy" : "the line cut short is left out");
    if (!text.empty() && !device.writeDocument(path + ".broken", text))
        logMessage(OF_ERROR, "Config: could not keep the cut settings file as %s.broken", path.c_str());
    if (haveCopy) {
        text = std::move(copy);
    } else {
        // Without a copy, the whole lines before the cut still hold; the
        // last one may have lost part of its value.
        const size_t lastLineFeed = text.find_last_of('\n');
        text.resize(lastLineFeed == std::string::npos ? 0 : lastLineFeed + 1);
    }
    return true;
}

size_t Config::parse(const std::string& text, bool takeLock) {
    ScopedLock lock(takeLock ? &m_lock : nullptr);
    std::string line;
    size_t refused = 0;
    size_t taken = 0;
    size_t pastTheCap = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Measured before it is copied: a planted line may be tens of
        // megabytes, and would be kept and written back with every save.
        if (end - start > kMaxSettingLineBytes) {
            if (!m_quiet)
                logMessage(OF_ERROR, "Config: the line of \"%s\" is %zu bytes long, more than %zu; it is left out",
                           keyForLog(text, start, end).c_str(), end - start, kMaxSettingLineBytes);
            ++refused;
        } else if (taken + (end - start) > kMaxSettingsBytes) {
            ++pastTheCap;
        } else {
            line.clear();
            for (size_t i = start; i < end; ++i)
                if (text[i] != '\r') line += text[i];
            if (parseLine(line))
                taken += end - start + 1;
            else
                ++refused;
        }
        start = end + 1;
    }
    if (pastTheCap > 0 && !m_quiet)
        logMessage(OF_ERROR, "Config: the settings text holds more than %zu bytes; its last %zu lines are left out",
                   kMaxSettingsBytes, pastTheCap);
    unsealSecrets();
    return refused + pastTheCap;
}

void Config::unsealSecrets() {
    const std::string cipherKey = getString(ConfigKey::config_secret_key);
    // A store made from a text alone has no key: its values stay as they are.
    if (cipherKey.empty()) return;
    for (auto entry = m_values.begin(); entry != m_values.end();) {
        std::string plain;
        if (!isSealedSecret(entry->second) || !isSecretSetting(entry->first) ||
            unsealSecret(cipherKey, entry->second, plain)) {
            if (!plain.empty()) entry->second = std::move(plain);
            ++entry;
            continue;
        }
        // Sealed under another key, or changed since: the value is lost, the
        // player signs in again.
        logMessage(OF_ERROR, "Config: the sealed value of \"%s\" cannot be opened; it is dropped",
                   entry->first.c_str());
        entry = m_values.erase(entry);
    }
}

bool Config::parseLine(const std::string& line) {
    size_t first = 0;
    size_t last = line.size();
    while (first < last && isWhiteSpace(line[first])) ++first;
    while (last > first && isWhiteSpace(line[last - 1])) --last;
    size_t keyEnd = first;
    while (keyEnd < last && !isWhiteSpace(line[keyEnd])) ++keyEnd;
    if (keyEnd == last) return true; // empty, or a word without a value
    size_t valueStart = keyEnd;
    while (isWhiteSpace(line[valueStart])) ++valueStart;
    std::string key = line.substr(first, keyEnd - first);
    std::string value = line.substr(valueStart, last - valueStart);
    if (isCountSetting(key) && !isCountText(value)) {
        // The value is not logged: it may be as long as a line may be.
        if (!m_quiet)
            logMessage(OF_ERROR, "Config: \"%s\" holds no count (%zu bytes); it is left out", key.c_str(),
                       value.size());
        return false;
    }
    m_values[std::move(key)] = std::move(value);
    return true;
}

void Config::takeSnapshot(std::string& text, std::string& path) {
    ScopedLock lock(m_lock);
    size_t size = 0;
    for (const auto& entry : m_values) size += entry.first.size() + entry.second.size() + 2;
    text.reserve(size);
    const std::string cipherKey = getString(ConfigKey::config_secret_key);
    for (const auto& entry : m_values) {
        // Secrets are written sealed under the cipher key, never in the clear;
        // the key itself is what they are sealed under.
        const bool seal = !entry.second.empty() && isSecretSetting(entry.first) &&
                          entry.first != ConfigKey::config_secret_key && !isSealedSecret(entry.second);
        const std::string value = seal ? sealSecret(cipherKey, entry.second) : entry.second;
        if (seal && value.empty()) {
            logMessage(OF_ERROR, "Config: \"%s\" cannot be sealed (the settings cipher key has %zu characters "
                       "instead of 16); it is not written", entry.first.c_str(), cipherKey.size());
            continue;
        }
        text += entry.first;
        text += ' ';
        text += value;
        text += '\n';
    }
    // Cleared with the snapshot under the lock, so a change made by another
    // thread after this point sets the flag again and is saved next time.
    m_dirty = false;
    path = userFilePath();
}

bool Config::save() {
    std::string text;
    std::string path;
    takeSnapshot(text, path);
    bool failed = path.empty();
    if (failed) {
        m_dirty = true;
        logMessage(OF_ERROR, "Config: there is no settings file to save to; the settings stay in memory");
    } else {
        // A failure comes back at once without a writer, else later on the
        // main thread; either way the next save tries again.
        std::shared_ptr<bool> reported = std::make_shared<bool>(false);
        saveDocument(
            path, std::move(text),
            m_life.guard([this, reported] {
                *reported = true;
                m_dirty = true;
            }),
            KeepCopy::Yes);
        failed = *reported;
    }
    {
        ScopedLock lock(m_lock);
        if (m_external) m_external->onConfigSaved();
    }
    return !failed;
}

bool Config::saveAndWait() {
    std::string text;
    std::string path;
    takeSnapshot(text, path);
    const bool written = !path.empty() && saveDocumentAndWait(path, std::move(text), KeepCopy::Yes);
    if (!written) {
        m_dirty = true;
        logMessage(OF_ERROR, "Config: the settings could not be written now; they stay in memory");
    }
    {
        ScopedLock lock(m_lock);
        if (m_external) m_external->onConfigSaved();
    }
    return written;
}

void Config::reload() {
    std::function<void()> requester;
    {
        ScopedLock lock(m_lock);
        m_values.clear();
        load();
        requester = m_configRequester;
    }
    if (requester) requester();
}

std::string Config::getString(const std::string& key) const {
    ScopedLock lock(m_lock);
    if (m_external && m_external->hasKey(key)) return m_external->getString(key);
    auto value = m_values.find(key);
    if (value != m_values.end()) return value->second;
    auto fallback = m_defaults.find(key);
    if (fallback != m_defaults.end()) return fallback->second;
    return std::string();
}

bool Config::hasKey(const std::string& key) const {
    if (key.empty()) return false;
    ScopedLock lock(m_lock);
    return (m_external && m_external->hasKey(key)) || m_values.count(key) > 0 || m_defaults.count(key) > 0;
}

int32_t Config::getInt(const std::string& key) const { return toInt32(scanWholeNumber(getString(key))); }

uint32_t Config::getUInt(const std::string& key) const { return toUInt32(scanWholeNumber(getString(key))); }

bool Config::getBool(const std::string& key) const { return getUInt(key) != 0; }

std::pair<int32_t, int32_t> Config::getRange(const std::string& key) const {
    const std::string text = getString(key);
    const char* end = nullptr;
    const int32_t first = scanLong32(text.c_str(), &end);
    if (end == text.c_str()) return {0, 0};
    const char* secondStart = end;
    const int32_t second = scanLong32(secondStart, &end);
    if (end == secondStart) return {0, 0};
    return {first, second};
}

std::string Config::getDeciphered(const std::string& key) const {
    const std::string value = getString(key);
    if (value.empty()) return std::string();
    const std::string secret = getString(ConfigKey::config_secret_key);
    if (secret.size() != kCipherKeyLength) {
        // The key itself is a secret: only its length is worth telling.
        logMessage(OF_ERROR, "Config: the settings cipher key has %zu characters instead of 16; \"%s\" stays unread",
                   secret.size(), key.c_str());
        return std::string();
    }
    AesKeySchedule schedule;
    aesSetKey(128, reinterpret_cast<const uint8_t*>(secret.data()), schedule);

    // Holds 3n/4 decoded bytes and a zero after them; only whole 16-byte
    // blocks of the 3n/4 are deciphered.
    const size_t length = value.size() * 3 / 4;
    std::string buffer = base64Decode(value);
    const uint8_t iv[16] = {};
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&buffer[0]);
    aesCbcDecrypt(schedule, iv, bytes, bytes, length);
    return std::string(buffer.c_str());
}

void Config::setString(const std::string& key, const std::string& value) {
    // Either would turn into a different setting line at the next load.
    if (!isStorableKey(key)) {
        logMessage(OF_WARNING, "Config: refused a setting whose key is empty or holds white space");
        return;
    }
    if (hasLineBreak(value)) {
        logMessage(OF_WARNING, "Config: refused a value holding a line break for \"%s\"", key.c_str());
        return;
    }
    ScopedLock lock(m_lock);
    if (m_external && m_external->hasKey(key)) {
        m_external->setString(key, value);
        return;
    }
    if (getString(key) == value) return;
    m_values[key] = value;
    m_dirty = true;
}

void Config::setInt(const std::string& key, int32_t value) { setString(key, std::to_string(value)); }

void Config::setUInt(const std::string& key, uint32_t value) { setString(key, std::to_string(value)); }

void Config::setBool(const std::string& key, bool value) { setString(key, value ? "1" : "0"); }

void Config::setDefaultString(const std::string& key, const std::string& value) {
    ScopedLock lock(m_lock);
    m_defaults[key] = value;
}

void Config::setDefaultInt(const std::string& key, int32_t value) { setDefaultString(key, std::to_string(value)); }

void Config::setDefaultBool(const std::string& key, bool value) { setDefaultString(key, value ? "1" : "0"); }

void Config::setDefaultRange(const std::string& key, int32_t first, int32_t second) {
    setDefaultString(key, std::to_string(first) + " " + std::to_string(second));
}

void Config::keysWithPrefix(std::vector<std::string>& keys, const std::string& prefix) const {
    auto collect = [&prefix](const std::map<std::string, std::string>& table) {
        std::vector<std::string> found;
        for (auto it = table.lower_bound(prefix); it != table.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0) break;
            found.push_back(it->first);
        }
        return found;
    };
    ScopedLock lock(m_lock);
    const std::vector<std::string> stored = collect(m_values);
    const std::vector<std::string> builtIn = collect(m_defaults);
    std::set_union(stored.begin(), stored.end(), builtIn.begin(), builtIn.end(), std::back_inserter(keys));
}

void Config::numberedList(std::vector<std::string>& keys) const {
    const std::string prefix = ConfigKey::shop_bonus_prefix;
    keysWithPrefix(keys, prefix);
    std::vector<std::pair<uint32_t, std::string>> numbered;
    for (std::string& entry : keys) {
        // Entries are cut by length alone, whatever they start with.
        const WholeNumber number =
            scanWholeNumber(entry.size() > prefix.size() ? entry.substr(prefix.size()) : std::string());
        if (number.valid) numbered.emplace_back(toUInt32(number), std::move(entry));
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    keys.clear();
    for (auto& entry : numbered) keys.push_back(std::move(entry.second));
}

bool Config::isDirty() const { return m_dirty; }

void Config::clearDirty() { m_dirty = false; }

std::unique_ptr<Config> Config::createFromText() const {
    ScopedLock lock(m_lock);
    if (m_rawUserText.empty()) return nullptr;
    std::unique_ptr<Config> parsed(new Config(Detached{}));
    parsed->parse(m_rawUserText, false);
    return parsed;
}

std::string Config::getRawUserText() const {
    ScopedLock lock(m_lock);
    return m_rawUserText;
}

void Config::clearRawUserText() {
    ScopedLock lock(m_lock);
    m_rawUserText.clear();
}
