#pragma once
// This platform's music track: the media layer's track over the kit's sound
// player (PlayerMusic), under the platform's name.

#include "media/PlayerMusic.h"

class WinMusic : public PlayerMusic {
public:
    using PlayerMusic::PlayerMusic;
};
