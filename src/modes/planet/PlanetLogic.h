#pragma once
// The planet mode's model: one record per planet element (an element of the
// main package that has a picture layer in the planet file), which of them
// are opened in the games that count, which the planet has shown and when,
// which are picked to appear next, and where each picture lies around the
// planet centre. It reads the planet file once, keeps the shown times in
// "planet_save.xml", follows the games' progress and resets, and answers the
// planet screen, the planet widget, the missions' target search and the
// edition object. The process's logic is made on first use and lives until
// exit; it saves only when something changed, never at exit. Everything it
// needs of the program comes through its PlanetHost. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/Singleton.h"
#include "modes/planet/PlanetElement.h"

class Game;
class IPlanetControl;
class PlanetHost;

class PlanetLogic : public Singleton<PlanetLogic> {
public:
    using Elements = std::map<std::string, std::unique_ptr<PlanetElement>>;

    // Which names collectElementNames gathers from each game.
    enum NameKind { kAllElements = 0, kVisibleElements = 1, kOpenedElements = 2 };

    // With a null host the logic asks the installed one (planetHost) at each
    // use. Runs init.
    explicit PlanetLogic(PlanetHost* host = nullptr);
    virtual ~PlanetLogic();

    // Builds the element table from the planet file and the main package,
    // opens the main game's start elements as shown now, then reads the save
    // and refreshes the opened flags. Without a readable planet file that has
    // a top-level "Layer" the planet stays empty and nothing is read or saved.
    void init();

    // Exact lookup by lower-case name; null when absent.
    PlanetElement* findElement(const std::string& name) const;
    const Elements& elements() const { return m_elements; }

    // Opened follows the opened elements of the unlocked games of the main
    // package up to the current game; saves when asked and a flag was set.
    void refreshOpenedElements(bool saveIfChanged);
    // The game's non-base elements lose opened, chosen and showed (not while
    // the quests tree or quests menu is shown); a reset of "main_game_1" also
    // forgets the planet intro and the tutorials' states.
    void onGameReset(Game* game);

    // The first element by name that waits to be shown: in chooseMode a
    // chosen one, else an opened one; null when none waits.
    PlanetElement* findNextElementToShow() const;
    // Opened and not shown yet.
    int countElementsToShow() const;
    // Opened and not a start element.
    int countOpenedElements() const;
    // The following three change the records only; the caller saves.
    void markAllShown();
    void hideNewElements();
    void clearChosen();

    // Random picks of the elements to appear next (10 +- 1 across the width
    // of the planet picture, 2 +- 1 within 10 degrees of the angle); neither
    // picks "earth", "fire" or "water".
    void chooseAlongWidth(unsigned width);
    void chooseNearAngle(float angle);
    // Fills angle and distance of every element with a picture from the
    // planet's current layout.
    void computeElementPolarPositions(IPlanetControl& control);

    void save();
    void load();

    // The names, lower-cased, of the games of the main package in its order:
    // every game, or only the unlocked ones; all of them, or up to and
    // including the current game.
    std::set<std::string> collectElementNames(NameKind kind, bool unlockedOnly, bool allGames);

    // The host given at construction, else the installed one.
    PlanetHost& host() const;

    // Set by the planet screen while it runs its picking sequence.
    bool chooseMode = false;

private:
    // The application's time cut to the 32 bits a record keeps.
    int32_t now32() const;
    // Seeds the random source from the tick count and draws the quota's
    // offset from r in [-1, 1): normally -1, 0 or 1, kept within them.
    int drawQuotaOffset() const;
    // Picks the element when a draw in [0, 10) is at least 5; true when it
    // is chosen afterwards.
    static bool pickMaybe(PlanetElement& element);
    static bool isNeverPicked(const std::string& name);

    PlanetHost* m_host = nullptr;
    Elements m_elements;
};
