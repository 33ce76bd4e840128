#pragma once
// The result screen of the landscape game ("LayoutReactionResultLandscape"):
// the results stand in cells of one row, their group pictures drop in from
// above the screen with "synthesis_complete", a rainbow and a turning light
// fade in, and the flash is drawn beneath the screen's widgets.

#include <vector>

#include "screens/LayoutReactionResult.h"

class LayoutReactionResultLandscape : public LayoutReactionResult {
public:
    LayoutReactionResultLandscape() = default;
    ~LayoutReactionResultLandscape() override;

    void setupAnimation(Game* game, Widget* groups, Widget* elements) override;
    Widget* createElementImage(Game::ElementInfo* element) override;
    // "facebook_button" only for a message that names its sources, then the
    // common rules.
    void setupButtons(JsonDocument& message) override;
    void update(double& elapsedMs) override;
    void drawSelf() override;
    void willDisappear() override;
    void leave() override;

    // The group and element images made for the row, in order.
    const std::vector<Widget*>& createdWidgets() const { return m_created; }

private:
    void deleteCreated();

    std::vector<Widget*> m_created;
    bool m_seasonal = false;
};
