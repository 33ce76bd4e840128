/*
 * Keeps one process-wide map from source names to answering functions, guarded by one mutex, and
 * resolves "$source.key" words against it. registerSymbolSource adds, replaces or erases entries.
 * resolve splits the word and answers "device" and "config" itself. For any other source it copies
 * the registered function under the lock, then calls it after the lock is released.
 */
#include "core/SymbolSources.h"

#include <map>
#include <mutex>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"

namespace {

struct Sources {
    std::mutex lock;
    std::map<std::string, SymbolSource> byName;
};

// The games list is read on the loader thread while the screens evaluate
// their conditions on the main thread.
Sources& sources() {
    static Sources table;
    return table;
}

}  // namespace

void registerSymbolSource(const std::string& name, SymbolSource source) {
    // resolve checks these two names before it looks in the map, so an entry under either name
    // could never be reached.
    if (name == "device" || name == "config") return;
    Sources& table = sources();
    std::lock_guard<std::mutex> guard(table.lock);
    if (source)
        table.byName[name] = std::move(source);
    else
        table.byName.erase(name);
}

bool SymbolSourceResolver::split(const std::string& word, std::string& source, std::string& key) {
    if (word.empty() || word[0] != '$') return false;
    const size_t dot = word.find('.');
    // For "$a.b.c", dot is 2, so source is substr(1, 1), "a", and key is "b.c"; "$" alone gives an
    // empty source and key.
    source = word.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    key = dot == std::string::npos ? std::string() : word.substr(dot + 1);
    return true;
}

std::string SymbolSourceResolver::resolve(const std::string& word) {
    std::string source;
    std::string key;
    if (!split(word, source, key)) return word;

    if (source == "device") {
        Device* device = getDevice();
        return device ? device->query(key) : std::string();
    }
    if (source == "config") {
        Config* config = appConfig();
        return config ? config->getString(key) : std::string();
    }
    SymbolSource answer;
    {
        // The source runs outside the lock: it may ask for other symbols.
        Sources& table = sources();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.byName.find(source);
        if (found == table.byName.end()) return std::string();
        answer = found->second;
    }
    return answer(key);
}
