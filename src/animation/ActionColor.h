#pragma once
// Runs the target's tint from one ARGB word to another ("EfxColor"), each
// channel on its own, and writes the end word exactly.

#include <cstdint>

#include "animation/Action.h"

class ActionColor : public ActionTarget<IColor> {
public:
    void apply(float progress) override;
    // "from" and "to" in hexadecimal ("0x" allowed); a missing or broken one
    // is opaque white.
    bool load(const TiXmlElement* element) override;

    uint32_t from = 0xFFFFFFFFu;
    uint32_t to = 0xFFFFFFFFu;
};
