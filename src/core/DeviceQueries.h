#pragma once
// The answers of the platform device by name, for the "$device." symbols of
// condition texts, together with the build-variant numbers and names and the
// price readers over product price texts. The table is built once, is shared
// by every device and only read afterwards, so any thread may ask it;
// Device::query asks it for every name the device did not add itself.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class Device;
struct StringTriple;

// Build variants as Device::getGameType reports them.
enum GameType {
    GAME_TYPE_DEBUG = 0,
    GAME_TYPE_FREE = 1,
    GAME_TYPE_LITE = 2,
    GAME_TYPE_PAID = 4,
    GAME_TYPE_F2P = 16,
    GAME_TYPE_BLITZ = 32,
    GAME_TYPE_FREEBLITZ = 48,
};

// "free", "lite", "paid", "f2p", "blitz", "freeblitz" in any letter case;
// every other word is the debug variant 0.
int parseGameType(const std::string& word);
// The upper-case name ("PAID"); empty for a value that is not a variant.
std::string gameTypeToString(int type);
// The name of the device's current variant, as the game server is told it.
std::string getGameTypeName(Device& device);

// Every decimal digit of a price text in order, read as one number ("$1.99"
// gives 199, "1,690.00" gives 169000); 0 without digits. Saturates at
// 2147483647 instead of wrapping for absurdly long texts.
int32_t extractInt(const std::string& priceText);
// The digits and every "." of a price text, read as a decimal number ("$1.99"
// gives 1.99); reading stops at a second "."; 0 when nothing is left.
double extractFloat(const std::string& priceText);
// The same over a product record (identifier, price text, third text).
int32_t extractInt(const StringTriple& product);
double extractFloat(const StringTriple& product);

class DeviceQueries {
public:
    // One answer: the device and its tags in, the text out.
    using Answer = std::function<std::string(Device&, const std::set<std::string>& tags)>;

    // The query names in the order the table lists them.
    static const std::vector<std::string>& names();
    // Fills answer and returns true when the name is in the table (compared
    // case-sensitively); false and answer untouched otherwise.
    static bool answer(Device& device, const std::set<std::string>& tags, const std::string& name,
                       std::string& answer);

    // Whether the current game is over, for "currGameIsOver". The model
    // installs it with its games' host; without it no game is current.
    using GameOverCheck = bool (*)();
    static void setCurrentGameOverCheck(GameOverCheck check);
};
