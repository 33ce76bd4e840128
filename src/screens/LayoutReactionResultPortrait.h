#pragma once
// The result screen of the portrait game ("LayoutReactionResultPortrait"):
// each result's icon stands over its group's picture, which slides in from
// the right; rays turn and grow behind new elements, the flash covers the
// whole screen, and on the way back the game screen is told where the group
// pictures stand ("GROUPS_INITIAL") so that it can take them over.

#include <string>
#include <vector>

#include "screens/LayoutReactionResult.h"

class GroupImage;
class ScalingImage;
class YImage;

class LayoutReactionResultPortrait : public LayoutReactionResult {
public:
    // One shown result's widgets; all three sit in "field".
    struct Row {
        Widget* element = nullptr;
        GroupImage* group = nullptr;
        YImage* ray = nullptr;
    };

    LayoutReactionResultPortrait() = default;
    ~LayoutReactionResultPortrait() override;

    void setupAnimation(Game* game, Widget* groups, Widget* elements) override;
    Widget* createElementImage(Game::ElementInfo* element) override;
    // Stops the rays and the steps where they are, posts the group pictures'
    // frames, then goes back to the game.
    bool closeToGame(const std::vector<std::string>& params) override;
    void update(double& elapsedMs) override;
    // The screen, then the effects above it.
    void draw() override;
    void leave() override;

    const std::vector<Row>& rows() const { return m_rows; }
    // One line per row: group name and frame ("%.7f"), no final line feed.
    std::string groupsInitialText() const;

private:
    void deleteRows();

    std::vector<Row> m_rows;
    ScalingImage* m_rayPicture = nullptr;
    std::string m_rayPath;
    double m_clock = 0.0;
};
