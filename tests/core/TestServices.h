#pragma once
// The running program as the layers below the shell see it, for their tests:
// a settings store made as the application makes it (defaults, the shipped
// settings of the resource folder, the player's file in the data folder), a
// scheduler, the main-thread queue, the message queue, the background writer
// reporting to that queue, the folders, a settable clock and, when a test
// gives them, the player's goods. Installs itself (and its writer) while it
// lives.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Goods.h"
#include "core/MainThreadQueue.h"
#include "core/SchedulerTime.h"
#include "core/SimpleMessageQueue.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

class TestServices : public AppServices {
public:
    static constexpr int64_t kNow = 1700000000;

    TestServices(std::string resourceFolder = std::string(), std::string dataFolder = std::string())
        : resourceFolder(withoutTrailingSlashes(std::move(resourceFolder))),
          dataFolder(withoutTrailingSlashes(std::move(dataFolder))),
          m_writer([this](MainThreadQueue::Task task) { mainThread.post(std::move(task)); })
    {
        m_writer.start();
        setBackgroundWriter(&m_writer);
        setAppServices(this);
    }
    ~TestServices() override
    {
        m_writer.flush();
        if (appServices() == this)
            setAppServices(nullptr);
        m_config.reset();
        m_writer.stop();
        setBackgroundWriter(nullptr);
    }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    // A new settings store: defaults, then the shipped "data/config.txt" of
    // the resource folder, then the player's "config.txt".
    Config& initConfig()
    {
        m_writer.flush();
        m_config = std::make_unique<Config>();
        m_config->setDefaults();
        m_config->setResourceFile(resourcePath(ConfigFile::resourceConfig));
        m_config->setUserFile(dataPath("config.txt"));
        m_config->load();
        return *m_config;
    }
    Config& config() { return *m_config; }
    BackgroundWriter& writer() { return m_writer; }
    size_t runMainThreadTasks() { return mainThread.drain(); }

    Config* getConfig() const override { return m_config.get(); }
    SchedulerTime& getScheduler() override { return scheduler; }
    MainThreadQueue& getMainThreadQueue() override { return mainThread; }
    SimpleMessageQueue& getMessageQueue() override { return messages; }
    Goods* getGoods() override { return goods; }
    int64_t currentTime() const override { return now; }
    // As the application joins them: an absolute relative path is appended as it is.
    std::string resourcePath(const std::string& relative) const override
    {
        if (relative.empty() || relative[0] == '/')
            return resourceFolder + relative;
        return resourceFolder + "/" + relative;
    }
    std::string dataPath(const std::string& relative) const override { return joinPath(dataFolder, relative); }
    std::string aspectPath(const std::string& relative) const override
    {
        return joinPath(joinPath(resourcePath("aspect"), "1024x768"), relative);
    }

    std::string resourceFolder;
    std::string dataFolder;
    int64_t now = kNow;
    // Not owned; null means no goods catalogue yet.
    Goods* goods = nullptr;
    SchedulerTime scheduler;
    MainThreadQueue mainThread;
    SimpleMessageQueue messages;

private:
    // As the application keeps its folders: "/game/" is "/game".
    static std::string withoutTrailingSlashes(std::string path)
    {
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        return path;
    }

    std::unique_ptr<Config> m_config;
    BackgroundWriter m_writer;
};

// Goods counted in memory, by name; only the names given exist.
class TestGoods : public Goods {
public:
    TestGoods(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            counts[name] = 0;
    }

    bool hasGood(const std::string& name) const override { return counts.count(name) != 0; }
    uint32_t countGood(const std::string& name) const override
    {
        auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
    void addGood(const std::string& name, uint32_t amount, bool toBought) override
    {
        auto found = counts.find(name);
        if (found == counts.end())
            return;
        found->second += amount;
        if (toBought)
            bought[name] += amount;
    }
    // Spends what there is, never below 0.
    void spendGood(const std::string& name, uint32_t amount) override
    {
        auto found = counts.find(name);
        if (found == counts.end())
            return;
        found->second -= std::min(found->second, amount);
    }
    // Kept by the name inside the text, a later one replacing the earlier.
    void registerBonusPack(const std::string& json) override
    {
        JsonDocument document(json);
        packs[document.root().child("name").asString()] = json;
    }
    void set(const std::string& name, uint32_t count) { counts[name] = count; }

    std::map<std::string, uint32_t> counts;
    // Bundle texts by name.
    std::map<std::string, std::string> packs;
    std::map<std::string, uint32_t> bought;
};
