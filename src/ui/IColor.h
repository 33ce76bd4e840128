#pragma once
// Anything with one tint colour: a 32-bit word 0xAARRGGBB. Colour effects and
// actions animate widgets through it.

#include <cstdint>

class IColor {
public:
    virtual ~IColor() = default;
    virtual uint32_t getColor() const = 0;
    virtual void setColor(uint32_t argb) = 0;
};
