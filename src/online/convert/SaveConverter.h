#pragma once
// Taking over the settings of an older edition. While the settings are
// loaded, convertSaveOfEdition decides whether the player's settings text is
// an older edition's; the store then keeps it aside, and applyOldConfig later
// hands it, parsed, to that edition's SaveConverter. Only the first and the
// second edition ever kept such settings; this edition converts nothing.

#include <string>

class Config;

class SaveConverter {
public:
    virtual ~SaveConverter() = default;
    virtual std::string version() const { return "1.0"; }
    // Takes the old settings over into the current store; false when they
    // are not of the converter's edition.
    virtual bool convert(Config& current, const Config& old) = 0;
};

// True when the running edition (Device::getGameID) is the first or the
// second and the parsed settings are that edition's old kind. Keeps no
// reference to the store.
bool convertSaveOfEdition(const Config& parsed);

// Hands a store made from the kept text to the converter and clears the
// kept text when it succeeds; false for a null store or no kept text.
bool applyOldConfig(Config* store, SaveConverter& converter);
