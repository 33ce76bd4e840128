#pragma once
// The built-in defaults and starting values of the settings store, as tables.
// Config::setDefaults runs these after storing "version"; they are split out
// so that the variant and edition can be given without a device.

#include <string>

class Config;

// Every default into the store's defaults: the tables, the two values that
// hang on the build variant (gameType as Device::getGameType reports it),
// "voice_no_count" drawn from the 15-bit random source, and the cloud access
// values of the edition gameId (none for an edition without cloud tables).
void putConfigDefaults(Config& config, int gameType, const std::string& gameId);

// The starting values: stored with the setters, so they are saved with the
// player's settings and replaced by any file line for their key.
void putConfigStartingValues(Config& config);
