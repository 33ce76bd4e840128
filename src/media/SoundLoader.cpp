#include "media/SoundLoader.h"

#include "core/Device.h"
#include "utils/ofLog.h"
#include "media/SoundFactory.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// "loop" is on only for a whole number other than 0 (isWholeNonZero);
// "preload" is off only for a whole 0 or nothing, so "true" turns preload on
// but not loop.
bool notWholeZero(const std::string& text) {
    bool ok = false;
    bool value = parseBool(text, ok);
    return !ok || value;
}

// Each variant equally likely: floor(r / 32768 * count).
size_t chooseVariant(size_t count) {
    float r = static_cast<float>(rand15()) / 32768.0f;
    size_t index = static_cast<size_t>(r * static_cast<float>(count));
    return index < count ? index : count - 1;
}

std::unique_ptr<Sound> makeSound(const SoundEntry& entry) {
    SoundFactory* factory = getSoundFactory();
    std::unique_ptr<Sound> sound = factory ? factory->createSound(entry.path, entry.loop) : nullptr;
    if (sound) {
        sound->volume = entry.volume;
        sound->setVolume(entry.volume);
    }
    return sound;
}

}  // namespace

// ---- loader thread ----

SoundLoadThread::SoundLoadThread(SoundEntry& entry, bool playWhenLoaded)
    : m_entry(&entry), m_playWhenLoaded(playWhenLoaded) {}

SoundLoadThread::~SoundLoadThread() { waitForThread(false); }

void SoundLoadThread::threadedFunction() {
    // Decoding takes a while and only this thread makes the variant's sound
    // (loading is set), so the variant stays unlocked meanwhile.
    std::unique_ptr<Sound> made = makeSound(*m_entry);
    {
        std::lock_guard<std::mutex> lock(m_entry->lock);
        if (!m_entry->sound) m_entry->sound = std::move(made);
        m_entry->loading = false;
        if (m_entry->sound && m_playWhenLoaded) m_entry->sound->play();
    }
    m_done.store(true);
}

// ---- table ----

SoundLoader::~SoundLoader() {
    ScopedLock lock(m_lock);
    waitForLoaders();
    clearTables();
}

void SoundLoader::load(const std::string& path, const std::string& resourceRoot) {
    // The new tables are built unlocked, so that plays on the main thread
    // never wait for the preloaded sounds to decode.
    Entries sounds;
    Entries voices;
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (xmlLoadFile(&document, path)) {
        root = document.RootElement();
        if (root && std::string(root->Value()) != "Sounds") root = nullptr;
        if (!root) logMessage(OF_ERROR, "SoundLoader: \"%s\" has no Sounds root; no sounds", path.c_str());
    }
    Device* device = getDevice();
    for (const TiXmlElement* element = root ? root->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement()) {
        const std::string kind = element->Value();
        if (kind != "Sound" && kind != "Voice") continue;
        const std::string name = xmlGetString(element, "name", "");
        const std::string file = xmlGetText(element, "");
        if (name.empty() || file.empty()) continue;

        auto entry = std::make_unique<SoundEntry>();
        entry->path = resolveResourcePath(resourceRoot, path, file);
        if (kind == "Voice" && !(device && device->resourceExists(entry->path))) continue;
        entry->volume = xmlGetLeadingFloat(element, "volume", 1.0f);
        entry->loop = isWholeNonZero(xmlGetString(element, "loop", "0"));
        entry->preload = notWholeZero(xmlGetString(element, "preload", "0"));
        if (entry->preload) entry->sound = makeSound(*entry);
        (kind == "Sound" ? sounds : voices)[name].push_back(std::move(entry));
    }

    ScopedLock lock(m_lock);
    waitForLoaders();
    clearTables();
    m_sounds.swap(sounds);
    m_voices.swap(voices);
}

SoundHandle SoundLoader::playSound(const std::string& name, Table table) {
    std::unique_lock<std::mutex> variantLock;
    SoundEntry* entry = nullptr;
    {
        ScopedLock lock(m_lock);
        Entries& found = entries(table);
        auto it = found.find(name);
        if (it == found.end() || it->second.empty()) return 0;
        entry = it->second[chooseVariant(it->second.size())].get();
        // Taken before the table lock is let go, so that nothing can delete
        // the variant until it has played.
        variantLock = std::unique_lock<std::mutex>(entry->lock);
        if (!entry->sound) {
            // One loader per variant: it plays the sound once it is made.
            if (!entry->loading) {
                entry->loading = true;
                reapFinished();
                m_loaders.push_back(std::make_unique<SoundLoadThread>(*entry, true));
                m_loaders.back()->startThread();
            }
            return 0;
        }
    }
    return entry->sound->playInstance(0);
}

SoundHandle SoundLoader::playIfEnabled(const std::string& name) {
    return soundsEnabled.load() ? playSound(name, Table::Sounds) : 0;
}

SoundHandle SoundLoader::playVoice(const std::string& name) {
    return voicesEnabled.load() ? playSound(name, Table::Voices) : 0;
}

void SoundLoader::stopSound(const std::string& name, Table table, SoundHandle handle) {
    std::vector<std::unique_lock<std::mutex>> variantLocks;
    std::vector<Sound*> sounds;
    {
        ScopedLock lock(m_lock);
        Entries& found = entries(table);
        auto it = found.find(name);
        if (it == found.end()) return;
        for (const auto& entry : it->second) {
            variantLocks.emplace_back(entry->lock);
            if (entry->sound) sounds.push_back(entry->sound.get());
        }
    }
    for (Sound* sound : sounds) {
        if (handle != 0) {
            sound->stopInstance(handle);
        } else {
            sound->stop();
        }
    }
}

void SoundLoader::unloadAll() {
    ScopedLock lock(m_lock);
    waitForLoaders();
    for (Entries* table : {&m_sounds, &m_voices}) {
        for (auto& name : *table) {
            for (auto& entry : name.second) {
                std::lock_guard<std::mutex> variantLock(entry->lock);
                if (!entry->preload) entry->sound.reset();
            }
        }
    }
}

void SoundLoader::reapFinished() {
    ScopedLock lock(m_lock);
    auto done = [](const std::unique_ptr<SoundLoadThread>& loader) { return loader->isDone(); };
    m_loaders.erase(std::remove_if(m_loaders.begin(), m_loaders.end(), done), m_loaders.end());
}

// Under the table lock: no new loader can start meanwhile.
void SoundLoader::waitForLoaders() {
    for (auto& loader : m_loaders) loader->waitForThread(false);
    m_loaders.clear();
}

// Under the table lock, after waitForLoaders. A play that found a variant
// before holds its lock until the sound has started.
void SoundLoader::clearTables() {
    for (Entries* table : {&m_sounds, &m_voices}) {
        for (auto& name : *table) {
            for (auto& entry : name.second) {
                std::lock_guard<std::mutex> variantLock(entry->lock);
                entry->sound.reset();
            }
        }
        table->clear();
    }
}
