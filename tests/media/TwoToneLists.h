#pragma once
// Two playlists of one tone each, for crossfades through the real mixer:
// list A plays 440 Hz at volume 0.8, list B 660 Hz at 0.5, and a switch fades
// over 0.5 s. For its lifetime it installs a device with the real file access
// (whose "canPlayMusic" the test sets) and sounds over the kit's player.

#include "core/ScriptableDevice.h"
#include "kit/SoundFixtures.h"
#include "media/PictureDevice.h"
#include "media/PlayerSounds.h"

#include <memory>
#include <string>

class TwoToneLists {
public:
    TwoToneLists(soundtest::SoundFolder& folder, const std::string& seconds) {
        folder.make("low.ogg", "-r 44100 -c 1", seconds + " sine 440 vol 0.5");
        folder.make("high.ogg", "-r 44100 -c 1", seconds + " sine 660 vol 0.5");
        file = folder.write("music.xml", R"(<Musics>
            <Music name="low" volume="0.8">low.ogg</Music>
            <Music name="high" volume="0.5">high.ogg</Music>
            <PlayLists crossfade="0.5">
                <List id="A"><Item name="low"/></List>
                <List id="B"><Item name="high"/></List>
            </PlayLists>
        </Musics>)");
        auto scripted = std::make_unique<PictureDevice>();
        device = scripted.get();
        installDevice(std::move(scripted));
        installSoundFactory(std::make_unique<PlayerSoundFactory>());
    }
    ~TwoToneLists() {
        installSoundFactory(nullptr);
        installDevice(nullptr);
    }
    TwoToneLists(const TwoToneLists&) = delete;
    TwoToneLists& operator=(const TwoToneLists&) = delete;

    std::string file;
    PictureDevice* device = nullptr;
};
