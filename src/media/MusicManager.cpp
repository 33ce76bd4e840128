/*
 * Plays background music either as one named track or through playlists, and drives both from a
 * once-per-frame update. load builds the track table and the lists, whose items point into that
 * table, and each public method takes the manager's lock. update either keeps the single track
 * going and stops every list, or swaps in a pending list, follows the music option and steps every
 * list. Stepping every list lets one fading out keep fading beside the one fading in. Each
 * PlayList holds its own position, repeat count and fade factor, which scales its track's volume.
 */
#include "media/MusicManager.h"

#include "core/Device.h"
#include "utils/ofLog.h"
#include "media/SoundFactory.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>

namespace {

// Devices that cannot mix two tracks fade out and then in, each in half the
// time, so that a switch takes as long as elsewhere.
bool canPlayMusic() {
    Device* device = getDevice();
    // With no device, music is taken as playable.
    return !device || device->canPlayMusic();
}

}  // namespace

// ---- playlist ----

Music* MusicManager::PlayList::currentMusic() const {
    // An index of -1 or one past the items answers null.
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)].music
                                                                  : nullptr;
}

void MusicManager::PlayList::next() {
    if (items.empty()) return;
    playCount += 1;
    // The current item stays while repeatTarget is not passed. With a target of 3, two calls bring
    // playCount to 2 and 3 and stay, and the third moves on, so the item plays three times.
    if (repeatTarget >= playCount) return;
    const int count = static_cast<int>(items.size());
    // The loop draws until the index differs from the previous one, and from -1 any item
    // qualifies.
    if (shuffle && count >= 2) {
        int previous = index;
        do {
            index = rand15() % count;
        } while (index == previous);
        playCount = 1;
        const Item& item = items[static_cast<size_t>(index)];
        // Wide, so that no pair of int bounds overflows; a span below 1 is
        // logged at load and repeats min times.
        const int64_t span = static_cast<int64_t>(item.max) - item.min + 1;
        // With min 2 and max 4, span is 3 and the target is 2, 3 or 4.
        repeatTarget = span > 0 ? static_cast<int>(item.min + rand15() % span) : item.min;
    } else if (shuffle) {
        // A shuffled list of one item restarts that item.
        index = 0;
        playCount = 1;
    } else {
        // In order, each item plays once and the index wraps, so min and max are not used. The
        // first call moves -1 to 0.
        index = index + 1 >= count ? 0 : index + 1;
        repeatTarget = 1;
        playCount = 1;
    }
}

void MusicManager::PlayList::start() {
    playing = true;
    // A fresh list has index -1, so next picks an item before anything sounds.
    if (!currentMusic()) next();
    startItem();
}

void MusicManager::PlayList::startItem() {
    Music* music = currentMusic();
    if (!music) return;
    // The fade scales the track's stored volume without changing it.
    music->setVolume(music->volume * fadeFactor);
    music->play();
}

void MusicManager::PlayList::stop() {
    Music* music = currentMusic();
    if (!music) return;
    playing = false;
    music->pause();
}

void MusicManager::PlayList::setFadeFactor(float factor) {
    fadeFactor = factor;
    if (Music* music = currentMusic()) music->setVolume(music->volume * factor);
}

void MusicManager::PlayList::setFadeState(int state) {
    fadeState = state;
    fadeElapsed = 0.0;
    // kFadeNone starts at full volume, kFadeIn at silence, and kFadeOut from the current factor.
    // fadeElapsed restarts so the fade gets the whole crossfade time.
    float factor = state == kFadeNone ? 1.0f : state == kFadeIn ? 0.0f : fadeFactor;
    if (factor != fadeFactor) setFadeFactor(factor);
}

void MusicManager::PlayList::update(double& elapsedMs) {
    if (!playing || !currentMusic()) return;
    // Each step moves the factor in a straight line from where it is to
    // where it must be when the crossfade's time is up.
    float factor = fadeFactor;
    const double remaining = crossfade - fadeElapsed;
    if (fadeState == kFadeIn) {
        if (remaining <= 0.0 || factor >= 1.0f) {
            fadeElapsed = 0.0;
            fadeState = kFadeNone;
            factor = 1.0f;
        } else {
            fadeElapsed += elapsedMs;
            // With crossfade 500 and 100 ms frames from 0, the factor goes to 0.2, then to 0.2 +
            // 100 * 0.8 / 400 = 0.4, reaching 1 as time runs out.
            factor = static_cast<float>(factor + elapsedMs * (1.0 - factor) / remaining);
        }
    } else if (fadeState == kFadeOut) {
        if (remaining <= 0.0 || factor <= 0.0f) {
            fadeElapsed = 0.0;
            fadeState = kFadeNone;
            // A finished fade-out pauses the list and clears playing, which silences the outgoing
            // list.
            stop();
            factor = 0.0f;
        } else {
            fadeElapsed += elapsedMs;
            // From 1 over 500 ms with 100 ms frames, the factor goes to 0.8, then to 0.8 - 0.8 *
            // 100 / 400 = 0.6, and down to 0.
            factor = static_cast<float>(factor - factor * elapsedMs / remaining);
        }
    }
    // The clamp is needed because a long frame can overshoot.
    factor = std::min(1.0f, std::max(0.0f, factor));
    if (factor != fadeFactor) setFadeFactor(factor);

    // The platform never loops a track: this is what moves a list on.
    if (playing && !currentMusic()->isPlaying()) {
        next();
        startItem();
    }
    // Called on the track even after a fade-out has paused it.
    currentMusic()->update(elapsedMs);
}

// ---- manager ----

MusicManager::~MusicManager() {
    ScopedLock lock(m_lock);
    clear();
}

void MusicManager::clear() {
    // List pointers are dropped and the lists destroyed before the tracks their items point at.
    // The single-track iterator is reset before its table empties.
    m_currentList = nullptr;
    m_pendingList = nullptr;
    m_playLists.clear();
    m_currentMusic = m_musics.end();
    m_musics.clear();
}

void MusicManager::load(const std::string& path, const std::string& resourceRoot) {
    ScopedLock lock(m_lock);
    clear();
    TiXmlDocument document;
    // The tracks and lists are already cleared, so a missing file leaves no music.
    if (!xmlLoadFile(&document, path)) return;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "Musics") {
        logMessage(OF_ERROR, "MusicManager: \"%s\" has no Musics root; no music", path.c_str());
        return;
    }

    SoundFactory* factory = getSoundFactory();
    for (const TiXmlElement* element = root->FirstChildElement("Music"); element;
         element = element->NextSiblingElement("Music")) {
        const std::string name = xmlGetString(element, "name", "");
        const std::string file = xmlGetText(element, "");
        // Entries without a name or a file are skipped silently, and a repeated name replaces the
        // earlier track.
        if (name.empty() || file.empty()) continue;
        const std::string resolved = resolveResourcePath(resourceRoot, path, file);
        // Without a sound factory every track fails and is logged.
        std::unique_ptr<Music> music = factory ? factory->createMusic(resolved) : nullptr;
        if (!music) {
            logMessage(OF_ERROR, "MusicManager: no track \"%s\" from %s", name.c_str(), resolved.c_str());
            continue;
        }
        music->volume = xmlGetLeadingFloat(element, "volume", 1.0f);
        // As each track's delegate, the manager hears through onMusicFinished when a track ends.
        music->delegate = this;
        m_musics[name] = std::move(music);
    }

    const TiXmlElement* lists = root->FirstChildElement("PlayLists");
    // Only the first PlayLists element is read.
    if (!lists) return;
    // Seconds become milliseconds: the default 0.5 gives 500 ms, or 250 ms where canPlayMusic is
    // false.
    double crossfade = xmlGetLeadingFloat(lists, "crossfade", 0.5f) * 1000.0;
    if (!canPlayMusic()) crossfade /= 2.0;
    for (const TiXmlElement* element = lists->FirstChildElement("List"); element;
         element = element->NextSiblingElement("List")) {
        const std::string id = xmlGetString(element, "id", "");
        // An empty or already taken id skips the whole list, so the first list with an id wins.
        if (id.empty() || m_playLists.count(id)) continue;
        auto list = std::make_unique<PlayList>(id);
        list->shuffle = toUpper(xmlGetString(element, "type", "")) == "SHUFFLE";
        for (const TiXmlElement* item = element->FirstChildElement("Item"); item;
             item = item->NextSiblingElement("Item")) {
            const std::string name = xmlGetString(item, "name", "");
            auto track = m_musics.find(name);
            if (track == m_musics.end()) {
                logMessage(OF_WARNING, "MusicManager: list \"%s\" names no track \"%s\"", id.c_str(), name.c_str());
                continue;
            }
            PlayList::Item entry{track->second.get(), xmlGetInt(item, "min", 1), xmlGetInt(item, "max", 1)};
            // The item is kept despite the warning, and next repeats it min times.
            if (entry.max < entry.min) {
                logMessage(OF_WARNING, "MusicManager: list \"%s\", track \"%s\": max %d is below min %d; plays %d times",
                           id.c_str(), name.c_str(), entry.max, entry.min, entry.min);
            }
            list->items.push_back(entry);
            // This is set with each item taken, so a list whose items were all dropped keeps a
            // crossfade of 0.
            list->crossfade = crossfade;
        }
        m_playLists[id] = std::move(list);
    }
}

bool MusicManager::musicOn() const {
    // Music is on when all options are true, and with no option set the map is empty and music is
    // on.
    return std::all_of(m_options.begin(), m_options.end(), [](const auto& option) { return option.second; });
}

void MusicManager::update(double& elapsedMs) {
    ScopedLock lock(m_lock);
    // While a single track is current, the lists are stopped every frame and not stepped.
    if (m_currentMusic != m_musics.end()) {
        m_currentMusic->second->update(elapsedMs);
        for (auto& list : m_playLists) {
            if (list.second->playing) list.second->stop();
        }
        return;
    }
    const bool on = musicOn();

    // A pending list with no current one becomes current without starting, and the option check
    // below starts it.
    if (m_pendingList && !m_currentList) {
        m_currentList = m_pendingList;
        m_pendingList = nullptr;
    } else if (m_pendingList && m_currentList->fadeState == kFadeNone) {
        // The current list has faded out.
        m_currentList = m_pendingList;
        m_pendingList = nullptr;
        // The new list starts from silence and fades in.
        m_currentList->setFadeState(kFadeIn);
        m_currentList->start();
    }

    // A change of the option pauses or resumes the current list and ends the frame without
    // stepping the lists.
    if (m_currentList && m_currentList->playing != on) {
        if (on) {
            m_currentList->start();
        } else {
            m_currentList->stop();
        }
        return;
    }
    // Every list, so that one fading out keeps fading beside the current one.
    for (auto& list : m_playLists) list.second->update(elapsedMs);
}

void MusicManager::playList(const std::string& id) {
    ScopedLock lock(m_lock);
    auto it = m_playLists.find(id);
    if (it == m_playLists.end() || it->second.get() == m_currentList) return;
    PlayList* list = it->second.get();
    // Where two tracks cannot mix, the current list fades out alone. update starts the pending one
    // once the current list's fade state is back to none.
    if (m_currentList && !canPlayMusic()) {
        m_currentList->setFadeState(kFadeOut);
        m_pendingList = list;
        return;
    }
    if (m_currentList) {
        m_currentList->setFadeState(kFadeOut);
        list->setFadeState(kFadeIn);
    } else {
        // The first list plays at full volume at once.
        list->setFadeState(kFadeNone);
    }
    m_currentList = list;
    list->start();
    // A zero-length step applies the new state without advancing any fade.
    double now = 0.0;
    update(now);
}

bool MusicManager::play(const std::string& name) {
    ScopedLock lock(m_lock);
    if (!musicOn()) return false;
    auto it = m_musics.find(name);
    if (it == m_musics.end()) return false;
    if (m_currentMusic == m_musics.end()) {
        // The first single track pauses the current list.
        if (m_currentList) m_currentList->stop();
    } else if (m_currentMusic != it) {
        // Replaced as the single track, it would sound on with nothing left
        // to stop it.
        m_currentMusic->second->stop();
    }
    Music* music = it->second.get();
    // The single track plays at its full stored volume, with no fade factor.
    music->setVolume(music->volume);
    music->play();
    m_currentMusic = it;
    return true;
}

void MusicManager::stopIfPlaying(const std::string& name) {
    ScopedLock lock(m_lock);
    if (m_currentMusic == m_musics.end() || m_currentMusic->first != name) return;
    m_currentMusic->second->stop();
    // Cleared so that update goes back to the lists and, while music is on, resumes the stopped
    // current list.
    m_currentMusic = m_musics.end();
}

bool MusicManager::isPlaying() {
    ScopedLock lock(m_lock);
    return m_currentMusic != m_musics.end() && m_currentMusic->second->isPlaying();
}

double MusicManager::getPosition() {
    ScopedLock lock(m_lock);
    return m_currentMusic != m_musics.end() ? m_currentMusic->second->getPosition() : 0.0;
}

void MusicManager::setPosition(double milliseconds) {
    ScopedLock lock(m_lock);
    if (m_currentMusic != m_musics.end()) m_currentMusic->second->setPosition(milliseconds);
}

bool MusicManager::canSeek() {
    ScopedLock lock(m_lock);
    return m_currentMusic != m_musics.end() && m_currentMusic->second->canSeek();
}

std::string MusicManager::currentName() {
    ScopedLock lock(m_lock);
    return m_currentMusic != m_musics.end() ? m_currentMusic->first : std::string();
}

std::string MusicManager::currentPlayListName() {
    ScopedLock lock(m_lock);
    return m_currentList ? m_currentList->name : std::string();
}

void MusicManager::setOption(bool on) {
    ScopedLock lock(m_lock);
    // Only the "app" option is set here.
    m_options["app"] = on;
}

void MusicManager::onMusicFinished(BaseSound* sound) {
    ScopedLock lock(m_lock);
    // A finished single track hands back to the lists on the next update. A list's own track
    // ending is seen by that list's update instead.
    if (m_currentMusic != m_musics.end() && m_currentMusic->second.get() == sound) m_currentMusic = m_musics.end();
}

MusicManager::PlayList* MusicManager::findPlayList(const std::string& id) {
    ScopedLock lock(m_lock);
    auto it = m_playLists.find(id);
    // The manager owns the list, and the next load destroys it.
    return it == m_playLists.end() ? nullptr : it->second.get();
}

Music* MusicManager::findMusic(const std::string& name) {
    ScopedLock lock(m_lock);
    auto it = m_musics.find(name);
    return it == m_musics.end() ? nullptr : it->second.get();
}
