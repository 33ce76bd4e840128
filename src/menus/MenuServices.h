#pragma once
// What the menus ask of the running program beyond the services of the
// floors below, the shop and the widgets: the application's own commands,
// the planet's first showing, the links of the text tables, the screens'
// purge, the achievements, the cheat sequences, the state of the bonus
// notifications, and the reloads a change of language needs. The
// application owns all of these, implements this and installs itself while
// it is the current one; without it a menu that needs one does nothing of it.

#include <cstdint>
#include <string>
#include <vector>

class AchievementsMng;
class Layout;

class MenuServices {
public:
    virtual ~MenuServices() = default;

    // The application's command of that name; false when it has none.
    virtual bool handleCommand(const std::string& name, const std::vector<std::string>& params) = 0;
    // The episode's first-showing script, once per episode.
    virtual void onFirstShowPlanet(const std::string& gameName) = 0;
    // Opens the link the text tables hold under the key.
    virtual void openUrlFromKey(const std::string& key) = 0;
    // Drops every cached screen but the one kept; true when any went.
    virtual bool purgeAllLayoutsExcept(const Layout* keep) = 0;
    // Null until loading makes it.
    virtual AchievementsMng* getAchievementsMng() const = 0;
    // A sequence entered on a hidden keypad: its cheat runs when the
    // reference is the trigger and the sequence differs from it.
    virtual void enterCheatSequence(const std::vector<int32_t>& entered, const std::vector<int32_t>& reference) = 0;
    // -1 without remote notifications, else 0 off, 1 pending, 2 on.
    virtual int bonusNotificationsState() const = 0;
    // The element pictures, read again in full.
    virtual void loadElementImages() = 0;
    // After a change of language: its glyphs, quotes and small font.
    virtual void collectGlyphs() = 0;
    virtual void loadQuotes() = 0;
    virtual void createSmallFont() = 0;
};

// The installed services, null when none are. The pointer does not own them.
MenuServices* menuServices();
void setMenuServices(MenuServices* services);
