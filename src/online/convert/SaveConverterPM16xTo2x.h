#pragma once
// The first edition's 1.6.x progress: its flat settings, found-element
// lists and mini-game saves become the current settings, unlocked episodes,
// opened elements and game saves. Made on the stack at start-up when the
// running edition is the first and its old settings were kept aside.

#include "online/convert/SaveConverter.h"

class SaveConverterPM16xTo2x : public SaveConverter {
public:
    bool convert(Config& current, const Config& old) override;
    // "tetrix_save.txt" into the game "dizirorev", with its keys renamed.
    bool convertTetrix();
    // "match_save.txt" into the game "zevudura".
    bool convertMatch();
};
