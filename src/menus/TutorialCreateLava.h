#pragma once
// The first-game tutorial: leads the player to open the two groups of the
// world's first reaction and to combine its two elements, then points at the
// group that got the new element and finishes. One step machine for each
// play screen (portrait "Groups", landscape game widget); both first point
// at the planet's "back" when the planet screen shows after the reaction.
// Steps: 0 guide, 1 new element made, 2 finishing, 999 done.

#include "menus/TutorialCondition.h"

#include <string>

class Game;
class Layout;
class TutorialLandscapeView;

class TutorialCreateLava : public TutorialCondition {
public:
    TutorialCreateLava();
    ~TutorialCreateLava() override;

    // "first_element", "second_element", "first_group", "second_group",
    // "final_element" when present, then the id and the actions.
    void load(const TiXmlElement* element) override;
    void reset() override;
    // Converted players see no tutorial.
    void skipToEnd() override;
    bool onEvent(Event* event) override;

    // Which fields of the portrait screen are open, worked out at step 0:
    // 0 none, 1 the first group, 2 both, 4 a wrong one.
    int paneState = 0;
    std::string finalElement = "Lava";
    std::string firstElement = "Fire";
    std::string secondElement = "Earth";
    std::string firstGroup = "Fire";
    std::string secondGroup = "Earth";
    bool settle = true;

protected:
    void showStep() override;
    virtual void runPortraitSteps();
    virtual void runLandscapeSteps();

private:
    // Points at the planet's "back" at step 1; true when it is the planet.
    void runPlanetPrelude(Layout* screen);
    // The early finish, then the finishing step; true when it finished.
    bool finishIfDue(Game* game);
    void finish(Game* game);
    void runLandscapeStart(TutorialLandscapeView& view, Layout& screen, bool sideTexts);
    // The note of the new element at its group in the grid.
    void showNoteInGrid(Widget* grid, Widget* group);
    // Arrow `id` with text `key` at `group` in `grid`, its text inside the
    // grid and off its groups.
    void showArrowInGrid(const std::string& id, const std::string& key, int way, Widget* grid, Widget* group);

    // Step 1 has asked the left side back to its grid.
    bool m_askedLeftGrid = false;
};

// The language has the side texts ("..._L", "..._R"); true without one.
bool tutorialHasSideTexts();
