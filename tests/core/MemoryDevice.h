#pragma once
// The scriptable test device with folder listings that name sub-folders too
// (the localisation finds its languages that way) and a scripted list of
// preferred languages. Its files live in the `files` map; identity answers in
// `texts` ("getGameID", "getPlatform").

#include <memory>
#include <string>
#include <vector>

#include "core/ScriptableDevice.h"

class MemoryDevice : public ScriptableDevice {
public:
    std::vector<std::string> preferredLanguages{"EN"};
    bool listFiles(const std::string& folder, std::vector<FolderEntry>& entries) override
    {
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        bool found = false;
        std::string lastFolder;
        for (const auto& file : files) {
            if (file.first.compare(0, folder.size(), folder) != 0)
                continue;
            found = true;
            std::string rest = file.first.substr(folder.size());
            size_t slash = rest.find('/');
            std::string name = rest.substr(0, slash);
            if (name.empty() || name[0] == '.')
                continue;
            if (slash == std::string::npos) {
                entries.push_back({folder, name, false});
            } else if (name != lastFolder) {
                entries.push_back({folder, name, true});
                lastFolder = name;
            }
        }
        return found;
    }

    void getPreferredLanguages(std::vector<std::string>& languages) override
    {
        languages.insert(languages.end(), preferredLanguages.begin(), preferredLanguages.end());
    }

    void addTextQuery(const std::string& name, const std::string& answer)
    {
        addTestQuery(name, [answer](Device&) { return answer; });
    }

    class Install {
    public:
        Install() : m_device(new MemoryDevice) { installDevice(std::unique_ptr<Device>(m_device)); }
        ~Install() { installDevice(nullptr); }
        MemoryDevice* operator->() const { return m_device; }
        MemoryDevice& operator*() const { return *m_device; }

    private:
        MemoryDevice* m_device;
    };
};
