#pragma once
// A pause in a script: it lasts its delay and its duration. With a "range",
// the delay becomes a random time up to the range's second number, drawn
// once when the element is read. Needs no target. Layout key "EfxWait".

#include "animation/Action.h"

class ActionWait : public Action {
public:
    ActionWait() = default;

    void apply(float progress) override;
    // The base attributes, then "range", two numbers in seconds ("-1 0" when
    // missing). A negative first number keeps "delay"; otherwise the delay
    // is a random value in [0, |second|) seconds, or 0 when both are 0. The
    // first number only switches the random delay on.
    bool load(const TiXmlElement* element) override;
};
