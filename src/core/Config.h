#pragma once
// The program's one settings store: text values by text key (ConfigKeys.h),
// seen in three layers, the first that holds a key winning: an optional
// ExternalConfig, the stored values (shipped "data/config.txt", then the
// player's "config.txt", then server replies and setters) and the built-in
// defaults. Only the stored values are ever saved. The application owns the
// store; any thread may use it. Its lock is recursive and always the inner
// one: while holding it the store calls only the device's file operations,
// the external store and the save conversion's check.

#include "core/IReload.h"
#include "core/LivenessToken.h"
#include "utils/Mutex.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Device;
class ExternalConfig;

class Config : public IReload {
public:
    // Gives the path of the player's settings file at the moment of use.
    using UserFileProvider = std::function<std::string()>;

    // Registers the store in the reload list; destruction removes it.
    Config();
    ~Config() override;

    // Set-up by the owner, before load. The provider wins over the fixed
    // user file; an empty resource file means none.
    void setDefaults();
    void setResourceFile(const std::string& path);
    void setUserFileProvider(UserFileProvider provider);
    void setUserFile(const std::string& path);
    void setExternal(ExternalConfig* external);
    // Run by reload, outside the lock, to ask the game server for the
    // settings again.
    void setConfigRequester(std::function<void()> requester);

    // Decides, while the settings load, whether the player's settings text is
    // an older edition's: such a text is kept aside for the save conversion
    // instead of being taken over. The shell installs it before the first
    // load; without one every text is taken over. Process-wide, any thread.
    using OldEditionCheck = bool (*)(const Config& parsed);
    static void setOldEditionCheck(OldEditionCheck check);

    // Reads the shipped file, then the player's file, over what is stored;
    // clears the changed flag (sets it when the player's file was cut short
    // or held refused lines, so that it is written whole and clean again). Missing files add nothing.
    void load();
    // Settings text: carriage returns dropped, one "key value" per line, a
    // line without white space ignored, a later line winning. No flag.
    // Secret settings written sealed (SecretSettings.h) are opened with the
    // cipher key; one that cannot be opened is dropped with a log line.
    // Refused with a log line, and counted in the result: a line longer than
    // kMaxSettingLineBytes, the lines past kMaxSettingsBytes of taken text,
    // and a count (a "..._count" setting, "session_num") that holds anything
    // but a whole number from 0 to 4294967295.
    size_t parse(const std::string& text, bool takeLock);
    // One line; false when it is refused.
    bool parseLine(const std::string& line);
    static constexpr size_t kMaxSettingLineBytes = size_t{256} << 10;
    static constexpr size_t kMaxSettingsBytes = size_t{8} << 20;
    // Hands the stored values to the background writer for the player's
    // file (written at once without one), secret settings sealed under the
    // cipher key: one that cannot be sealed is left out, with a log line.
    // The changed flag is cleared together with the snapshot and set again
    // when the write fails; false when that failure is known at once.
    bool save();
    // The same, waiting until the file is written: true only when it landed
    // (the changed flag is set again when not). For settings that must be on
    // disk before the caller goes on.
    bool saveAndWait();
    // Empties the stored values, loads both files again and asks the server.
    void reload() override;

    // Lookups: a missing key or a non-number reads as "", 0, false or (0, 0).
    std::string getString(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    int32_t getInt(const std::string& key) const;
    uint32_t getUInt(const std::string& key) const;
    bool getBool(const std::string& key) const;
    std::pair<int32_t, int32_t> getRange(const std::string& key) const;
    // The plain text of a Base64 AES-CBC value, under the key held in
    // ConfigKey::config_secret_key; "" for an absent or empty value.
    std::string getDeciphered(const std::string& key) const;

    // Setters store only a text that differs from what the key shows, and
    // only then set the changed flag. A key that is empty or holds white
    // space, or a value holding a line break, is refused with a log line:
    // the settings file could not carry it.
    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, int32_t value);
    void setUInt(const std::string& key, uint32_t value);
    void setBool(const std::string& key, bool value);

    // Built-in defaults; a later one replaces an earlier one. No flag.
    void setDefaultString(const std::string& key, const std::string& value);
    void setDefaultInt(const std::string& key, int32_t value);
    void setDefaultBool(const std::string& key, bool value);
    void setDefaultRange(const std::string& key, int32_t first, int32_t second);

    // Appends every stored or default key starting with prefix, once each,
    // in ascending byte order; the list is not emptied first.
    void keysWithPrefix(std::vector<std::string>& keys, const std::string& prefix) const;
    // Replaces the list with its entries plus every "shop_bonus_<number>"
    // key, keeping those whose tail is a number, in ascending number order.
    void numberedList(std::vector<std::string>& keys) const;

    bool isDirty() const;
    void clearDirty();

    // The player's settings text kept unparsed when the save conversion
    // claimed it at load time. createFromText makes a separate store from
    // it (null when there is none).
    std::unique_ptr<Config> createFromText() const;
    std::string getRawUserText() const;
    void clearRawUserText();

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

private:
    // The stored values as the settings file's text and the file's path;
    // clears the changed flag with it.
    void takeSnapshot(std::string& text, std::string& path);
    // A store parsed from a text only: nothing to reload, so not registered.
    struct Detached {};
    explicit Config(Detached);

    std::string userFilePath() const;
    // Checks the player's settings text read from the file: when it was cut
    // short, the file is kept as "<name>.broken" (with a log line) and the
    // text becomes its last good copy, or else the file's whole lines; true
    // then.
    static bool takeWholeSettingsText(Device& device, const std::string& path, std::string& text);
    // Opens the sealed secret settings among the stored values; under the lock.
    void unsealSecrets();

    std::string m_resourceFile;
    UserFileProvider m_userFileProvider;
    std::string m_userFile;
    ExternalConfig* m_external = nullptr;
    std::function<void()> m_configRequester;
    std::atomic<bool> m_dirty{false};
    std::map<std::string, std::string> m_defaults;
    std::map<std::string, std::string> m_values;
    mutable Mutex m_lock;
    std::string m_rawUserText;
    bool m_registered = false;
    // A store parsed only to look at a text logs nothing it refuses: the
    // store that takes the text over logs it.
    bool m_quiet = false;
    // Failure reports of the writer reach the store only while it lives.
    LivenessFlag m_life;
};
