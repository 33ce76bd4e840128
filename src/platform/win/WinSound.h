#pragma once
// This platform's sound effect: the media layer's effect over the kit's
// sound player (PlayerSound), under the platform's name.

#include "media/PlayerSound.h"

class WinSound : public PlayerSound {
public:
    using PlayerSound::PlayerSound;
};
