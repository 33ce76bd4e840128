#pragma once
// Taking over the settings of an older edition. While the settings are
// loaded, convertSaveOfEdition decides whether the player's settings text is
// an older edition's; the store then keeps it aside, and applyOldConfig later
// hands it, parsed, to that edition's SaveConverter (SaveConverterPM16xTo2x,
// SaveConverterPC14xTo2x). Only the first and the second edition ever kept
// such settings; this edition converts nothing. The helpers below are the
// steps both converters share, over the games of the running flow.

#include <functional>
#include <string>

class Config;
class Game;
class GameFlow;
struct Command;

class SaveConverter {
public:
    virtual ~SaveConverter() = default;
    virtual std::string version() const { return "1.0"; }
    // Takes the old settings over into the current store; false when they
    // are not of the converter's edition.
    virtual bool convert(Config& current, const Config& old) = 0;

    // A mini-game's old save file, "\r\n" removed, into the game's "userData"
    // once (the converter's version goes to its "converter"); the game is
    // unlocked and saved. False without the game, once converted, or without
    // the file.
    bool convertMiniGameSave(const std::string& file, const std::string& gameName);
};

// True when the running edition (Device::getGameID) is the first or the
// second and the parsed settings are that edition's old kind. Keeps no
// reference to the store.
bool convertSaveOfEdition(const Config& parsed);
bool isOldPMSave(const Config& old);
bool isOldPCSave(const Config& old);

// Hands a store made from the kept text to the converter and clears the
// kept text when it succeeds; false for a null store or no kept text.
bool applyOldConfig(Config* store, SaveConverter& converter);

// --- Steps shared by the converters ---

// The old key's text under the new key, only when the old settings hold it.
void copyOldSetting(Config& current, const Config& old, const std::string& oldKey, const std::string& newKey);
// The old flags: set when the text is wholly an unsigned number other than 0.
bool oldFlag(const Config& old, const std::string& key);
// The sound, voice and music options take effect at once.
void applyOldSoundOptions();

// The running flow controller, null without an application.
GameFlow* converterFlow();
// Opens the names of the player's old text file (split at line breaks,
// trimmed, empty pieces skipped) in the game; finishes the game when that
// opened all of it; saves. False without the game, the file or a name.
bool loadFoundElements(const std::string& file, const std::string& gameName);
// The game marked completed with every element of its episode open; its
// "check_finish" unlocks done and their games unlocked. False when the game
// was completed already.
bool finishGame(Game* game);
// The callback for every command of the game's initial conditions.
void forEachInitialCommand(const std::string& gameName, const std::function<void(Game&, Command&)>& callback);
void markTeaserShown(Game& game, Command& command);
void markElementOpened(Game& game, Command& command);
void finishTutorials(const std::string& gameName);
void markNavigationDone(const std::string& gameName);
// The old "max_episode" and "episode": the main packages of the games list
// in order, unlocked up to max_episode, those before episode finished, all
// with their start steps done; the name of the current one ("" for none).
std::string convertOldEpisodes(const Config& old);
// The good's amount added as earned, when the good exists.
void addOldGood(const std::string& name, uint32_t amount);
