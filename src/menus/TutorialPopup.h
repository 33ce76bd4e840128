#pragma once
// The arrows one tutorial points with, known by id: an arrow is made hidden on
// first use, gets the template of its direction (or its target's
// "tutorial_file"), and is placed beside a rectangle of the current screen or
// on a target widget. Targets steer their arrow through their properties
// "tut_no_show", "tutorial_file", "tut_offset" and "tutorial_direction".
// A member of its tutorial; the arrows belong to the widgets they are
// attached to, the popup holds them through handles. Main thread only.

#include "menus/TutorialArrow.h"
#include "utils/ofTypes.h"

#include <string>
#include <vector>

class TutorialPopup {
public:
    // Direction codes: a two-part code is (first << first) | second with up 4,
    // left 5, right 6 and down 7; the first part places the arrow.
    enum Direction {
        kUp = 4,
        kLeft = 5,
        kRight = 6,
        kDown = 7,
        kDownLeft = 901,
        kDownRight = 902,
        kUpLeft = 69,
        kUpRight = 70,
        kLeftUp = 164,
        kLeftDown = 167,
        kRightUp = 388,
        kRightDown = 391,
    };

    TutorialPopup();
    // Marks every attached arrow for removal by its parent, deletes the
    // arrows that were never attached.
    virtual ~TutorialPopup();
    TutorialPopup(const TutorialPopup&) = delete;
    TutorialPopup& operator=(const TutorialPopup&) = delete;

    // The twelve templates in direction-table order; an empty list gives the
    // shipped "tutorial/tutorial_arrow_<direction>.xml" files.
    void loadTemplates(const std::vector<std::string>& templates);
    // The template of a code; an unknown code, or one past the list, gives
    // the first (the "up" template).
    const std::string& templateForDirection(int code) const;
    // The code of a direction name; any other name, "" included, is left (5).
    static int parseDirection(const std::string& name);

    // The arrow of the id, made hidden and unattached when there is none.
    TutorialArrow* findArrow(const std::string& id);
    // Every arrow goes; the next show makes fresh ones.
    void clear();

    // Beside rect (in current-screen units), inside the screen's
    // "animated_area" when it has one. target only steers (may be null).
    // Here and in refreshArrow the arrow's note is kept inside the design
    // area (TutorialArrow::keepNoteInside).
    virtual void showArrowWithOptions(const std::string& id, const std::string& textKey, int direction,
                                      const ofRectangle& rect, const ofPoint& extra, Widget* target);
    // Beside the target's rectangle on screen; a null target hides the arrow.
    virtual void showArrow(const std::string& id, const std::string& textKey, int direction, Widget* target,
                           const ofPoint& extra);
    // showArrow with the target's own "tutorial_direction"; logs the ids.
    virtual void showArrowAtTarget(const std::string& id, const std::string& textKey, Widget* target,
                                   const ofPoint& extra);
    // Attached to the target itself, so it rides along when the target moves.
    virtual void refreshArrow(const std::string& id, const std::string& textKey, int direction, Widget* target,
                              const ofPoint& extra);

    // The text of the arrow of the id slides sideways to lie over band's
    // span on screen (see TutorialArrow::keepTextWithin); no band, or one
    // out of sight, leaves it.
    void keepTextOver(const std::string& id, Widget* band);

    // The arrows alive, in the order they were made.
    std::vector<TutorialArrow*> arrows() const;

    // The rectangle of a widget on screen, from its world transform.
    static ofRectangle screenRect(Widget* target);
    // "1,2", "1 2 3": up to three numbers, missing ones 0.
    static ofPoint parseOffset(const std::string& text);
    // How far beside a w x h rectangle the arrow of a direction stands.
    static ofPoint displacement(int direction, float width, float height);

private:
    // Template from the target or the direction, loaded at once when pending.
    void prepare(TutorialArrow* arrow, int direction, Widget* target);

    std::vector<WidgetHandle<TutorialArrow>> m_arrows;
    std::vector<std::string> m_templates;
};
