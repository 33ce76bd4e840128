#pragma once
// Plays one sound of the application's sound table, once per run, in the
// first update after its delay: a voice line only while voices are on, any
// other sound only while sounds are on; nothing is played later when the
// switch turns on. Layout key "EfxPlaySound".

#include <string>

#include "animation/Action.h"

class ActionPlaySound : public Action {
public:
    ActionPlaySound() = default;

    void apply(float progress) override;
    // The base attributes, then "sound" and "voice" (non-zero: a voice line).
    bool load(const TiXmlElement* element) override;

    std::string sound;
    bool voice = false;
};
