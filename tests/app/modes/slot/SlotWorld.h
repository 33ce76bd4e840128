#pragma once
// A headless world for the slot machine's tests: a desktop device over real
// files, an application published for the widgets whose player's folder is
// a fresh temporary folder (its background writer running), the real
// settings store, a 1024x768 design, the recording graphics backend, and the
// shipped sound table played through the kit's sound player mixing into
// memory. Every sound started or stopped, and every event a test asks to
// hear, goes into one journal in the order it happened, so that the order
// of a spin's effects shows.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/EventManager.h"
#include "core/LocalFileDevice.h"
#include "core/ScriptableDevice.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofSoundPlayer.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "media/SoundFactory.h"
#include "modes/slot/SMLog.h"
#include "ui/FactoryKeys.h"
#include "ui/WidgetXml.h"

using Journal = std::vector<std::string>;

// The desktop device below the platform: real files and pictures, links
// only noted, no vertex buffers (the recording backend draws without them).
class SlotDevice : public ScriptedAnswers<LocalFileDevice> {
public:
    void openURL(const std::string& url) override { openedURLs.push_back(url); }
    void sendMail(const std::string& to, const std::string&, const std::string&) override {
        openURL("mailto:" + to);
    }
    void openLink(const std::string& link) override { openURL(link); }
    int loadImage(const std::string& path, bool keepPixels, ScalingImage* image) override {
        return image ? image->loadImage(path, !keepPixels) : 1;
    }
    VertexBuffer* createVertexBuffer(unsigned) override { return nullptr; }

    std::vector<std::string> openedURLs;
};

// A sound of the table, decoded and played by the kit's player. A play
// writes "play <file name without folder and extension>" and a stop "stop
// <name> #<handle>"; a file the player cannot load writes "unloadable
// <path>" when the table makes it.
class JournalSound : public Sound {
public:
    JournalSound(const std::string& path, Journal& journal) : m_journal(journal) {
        name = path;
        m_stem = path.substr(path.rfind('/') + 1);
        m_stem = m_stem.substr(0, m_stem.rfind('.'));
        if (!m_player.loadSound(path, false)) m_journal.push_back("unloadable " + path);
        m_player.setMultiPlay(true);
    }
    void play() override { playInstance(0); }
    void stop() override { m_player.stop(); }
    void setVolume(float level) override { m_player.setVolume(level); }
    SoundHandle playInstance(int loop) override {
        (void)loop;
        m_journal.push_back("play " + m_stem);
        return static_cast<SoundHandle>(m_player.play());
    }
    void stopInstance(SoundHandle handle) override {
        m_journal.push_back("stop " + m_stem + " #" + std::to_string(handle));
        if (handle != 0) m_player.stopChannel(static_cast<ofSoundChannel>(handle));
    }

private:
    Journal& m_journal;
    std::string m_stem;
    ofSoundPlayer m_player;
};

class JournalSoundFactory : public SoundFactory {
public:
    explicit JournalSoundFactory(Journal& journal) : m_journal(journal) {}
    std::unique_ptr<Sound> createSound(const std::string& path, bool) override {
        return std::make_unique<JournalSound>(path, m_journal);
    }

private:
    Journal& m_journal;
};

// Writes "event <name>" for each event of the names it hears, never consuming.
class JournalListener : public EventListener {
public:
    JournalListener(Journal& journal, const std::vector<std::string>& names) : m_journal(journal) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    ~JournalListener() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        m_journal.push_back("event " + event->name);
        senders.push_back(event->sender);
        return false;
    }
    std::vector<void*> senders;

private:
    Journal& m_journal;
};

class SlotWorld {
public:
    static std::string fixtures() { return std::string(PK_TESTS_DIR) + "/modes/slot/fixtures"; }

    // Layouts and rules come from the resource root; the sounds always from
    // the shipped table.
    explicit SlotWorld(const std::string& resourceRoot = fixtures()) {
        installDevice(std::make_unique<SlotDevice>());
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        char pattern[] = "/tmp/pk_slot_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        app = std::make_unique<Application>();
        app->setResourceFolder(resourceRoot);
        app->setDataFolder(folder);
        setApplication(app.get());
        clearXmlDocumentCache();
        app->initConfig();
        // The edition enters these keys at start-up; the application alone does not.
        registerSlotMachineWidgets();
        ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100);
        installSoundFactory(std::make_unique<JournalSoundFactory>(journal));
        app->getSoundLoader().load(std::string(PK_DATA_DIR) + "/sounds/sounds.xml", PK_DATA_DIR);
        SMLog::instance().load();
    }
    ~SlotWorld() {
        flushSavedDocuments();
        clearXmlDocumentCache();
        app->getSoundLoader().unloadAll();
        app.reset();
        setApplication(nullptr);
        installSoundFactory(nullptr);
        ofSoundShutdown();
        installDevice(nullptr);
        ScreenScaler::instance() = ScreenScaler();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    SlotWorld(const SlotWorld&) = delete;
    SlotWorld& operator=(const SlotWorld&) = delete;

    Config& config() { return *app->getConfig(); }
    SoundLoader& sounds() { return app->getSoundLoader(); }
    std::string dataFile(const std::string& name) const { return folder + "/" + name; }
    // The journal's entries that begin with the prefix ("play ", "event ").
    Journal entries(const std::string& prefix) const {
        Journal out;
        for (const std::string& entry : journal)
            if (entry.compare(0, prefix.size(), prefix) == 0) out.push_back(entry);
        return out;
    }

    ScopedRecordingBackend backend;
    Journal journal;
    std::string folder;
    std::unique_ptr<Application> app;
};
