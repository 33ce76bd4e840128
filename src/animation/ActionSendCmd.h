#pragma once
// Dispatches one command through the table of named handlers, once per run,
// in the first update after its delay. Layout key "EfxSendCmd".

#include "animation/Action.h"
#include "core/Command.h"

class ActionSendCmd : public Action {
public:
    ActionSendCmd() = default;

    void apply(float progress) override;
    // The base attributes, then "handler", "cmd", "tag", "param" (the first
    // parameter when present) and the "value" of every "Param" child.
    bool load(const TiXmlElement* element) override;

    Command command;
};
