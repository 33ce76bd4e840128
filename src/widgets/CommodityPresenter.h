#pragma once
// Free goods for playing: the presents of "data/present.xml" each wait for
// their event (or, when bound to one episode, for the screen to be entered
// in it), add their goods to the player's stock, log a notification and keep
// a counter in the settings. The play screens add one invisible presenter to
// themselves when they load their layout; it listens only while its screen
// is entered.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/Widget.h"

// One present of the list.
struct Present {
    std::string infoID;
    // The present works only while the current episode has this game type.
    std::string gameType;
    bool enabled = true;
    // The notification: a text key with two places, filled by title and name.
    std::string format;
    std::string name;
    std::string title;
    std::string icon;
    // The good given, and how much each time.
    std::string rewards;
    int32_t quantity = 0;
    std::string event;
    // Events per payout for a present of no episode; 0 never pays.
    uint32_t openedNumber = 0;
    // When set, the present pays once, inside that episode only.
    std::string gameID;
};

namespace Presents {

constexpr char kFile[] = "data/present.xml";

// The presents of the shipped list, read on the first call and kept for the
// life of the process; empty when the file is missing or broken.
const std::vector<Present>& list();
// Reads the list from the resource root through the device.
std::vector<Present> load();
// The presents of a list's text: every "present" element under the root, in
// document order, each value the text of a child element.
std::vector<Present> parse(const std::string& text);

}  // namespace Presents

class CommodityPresenter : public Widget, public EventListener {
public:
    static constexpr char kName[] = "CommodityPresenter";

    // Adds one to the screen at z 0, owned by it, unless the screen holds one
    // anywhere in its tree. Nothing for a null screen.
    static void create(Widget* screen);
    // "reward_commodity_<good>_for_game_<episode>" for an episode's present,
    // else "reward_commodity_<good>"; empty for no present.
    static std::string counterKey(const Present* present);

    CommodityPresenter();
    ~CommodityPresenter() override;

    // Listens for the event of every enabled present, and pays the presents
    // bound to an episode that is current now.
    void enter() override;
    void leave() override;
    // Checks every enabled present of the event's name; never consumes it.
    bool onEvent(Event* event) override;
    // One occurrence of the present's event: counts it and pays when due.
    void checkPresent(const Present& present);

private:
    void pay(const Present& present, uint32_t amount);
};
