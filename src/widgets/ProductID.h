#pragma once
// Shows in its child label "value" one line naming the build and the device
// (version, build variant, game id, platform, store, device id), for support
// and debugging screens.

#include <string>

#include "ui/Widget.h"

class ProductID : public Widget {
public:
    ProductID() = default;
    ~ProductID() override = default;

    // The widget's enter, then the line into "value" when that is a label.
    void enter() override;
    // "<version>//<variant>/<short id><suffix>/<platform>/<store>/<device id>":
    // the second field is always empty, a layout of the line that support
    // tools read. Empty without a device.
    static std::string identityString();
};
