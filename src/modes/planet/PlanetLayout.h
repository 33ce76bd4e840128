#pragma once
// The planet screen, as far as the tutorials need it: a screen that knows
// when its appear animation has finished and has its "back" button. The
// planet screens build on it.

#include "ui/IPlanetScreen.h"
#include "ui/Layout.h"

class PlanetLayout : public Layout, public IPlanetScreen {
public:
    PlanetLayout() = default;

    void enter() override;
    void didAppear() override;
    void leave() override;

    bool isAppearFinished() const override { return m_appearFinished; }
    // The "back" button anywhere below the screen; null without one.
    Widget* back() { return findChild("back", true); }

private:
    bool m_appearFinished = false;
};
