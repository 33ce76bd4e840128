#pragma once
// The hint page ("LayoutHint1"): the element a hint of the first kind
// reveals, in the "result" picture, named in the "whatif" sentence, with two
// pulsing decorations ("e1", "e2") and a turning glow ("glow"). The element
// comes from the oldest "HINT_ELEMENT" message, or is the one shown last
// when none waits. Main thread only.

#include <memory>
#include <string>

#include "ui/Layout.h"

class ElementImage;

class LayoutHint1 : public Layout {
public:
    LayoutHint1();
    ~LayoutHint1() override;

    // Takes the hinted element, rebuilds its picture and fills the sentence.
    void enter() override;
    // The element's picture goes.
    void leave() override;
    // The tree, then the pulses and the glow, then the clock.
    void update(double& elapsedMs) override;
    // "back" goes back when the switcher allows it; every other non-empty
    // command is taken and does nothing.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    const std::string& elementName() const { return m_elementName; }
    ElementImage* resultImage() const { return m_resultImage; }
    double runningTime() const { return m_runningTime; }

private:
    void animate();

    std::string m_elementName;
    // The sentence as the layout wrote it, kept once it is replaced.
    std::string m_whatIfFormat;
    bool m_whatIfRead = false;
    Widget* m_firstPulse = nullptr;
    Widget* m_secondPulse = nullptr;
    float m_firstPhase = 0.0f;
    float m_secondPhase = 1.5707964f;
    double m_runningTime = 0.0;
    // A child of "result", owned through the tree; forgotten on leaving.
    ElementImage* m_resultImage = nullptr;
};
