#pragma once
// The second edition's 1.4.x progress: its flat settings and found-element
// list become the current settings, unlocked episodes and game saves. Made
// on the stack at start-up when the running edition is the second and its
// old settings were kept aside.

#include "online/convert/SaveConverter.h"

class SaveConverterPC14xTo2x : public SaveConverter {
public:
    bool convert(Config& current, const Config& old) override;
};
