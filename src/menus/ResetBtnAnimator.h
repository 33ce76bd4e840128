#pragma once
// An invisible widget of a menu ("ResetBtnAnim") that slides a set of target
// widgets, usually the episodes' reset buttons, in or out with a bouncing
// move on the commands "show", "hide" and "toggle" under a handler name of
// its choice. It answers that name only while its screen is shown (from
// entering until it leaves view). A target moves only while its episode is
// unlocked. Owned by its parent; main thread only.

#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "core/Command.h"
#include "ui/Widget.h"

class ResetBtnAnimator : public Widget, public CommandHandler {
public:
    // One "Victim" element of the layout.
    struct Target {
        ofPoint shownPos;
        ofPoint hiddenPos;
        ofPoint offset;
        float duration = 1.0f;   // seconds
        float delayShow = 1.0f;  // seconds
        float delayHide = 1.0f;  // seconds; delayShow when not given
        std::string name;
        std::string episode;
        WidgetHandle<Widget> widget;
    };

    // The widget attributes, every "Victim" in document order, then
    // "handler" and "showStartup".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Registers the handler name, drops running moves, looks the targets up
    // the first time, and puts every target at its place without moving it.
    void enter() override;
    // Gives the handler name up while it is still this animator's.
    void willDisappear() override;
    void update(double& elapsedMs) override;
    // "toggle", "show" and "hide" act only while no move runs; all three
    // answer true, every other name false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    bool isShown() const { return m_shown; }
    bool isAnimating() { return !m_group.isFinished(); }
    const std::vector<Target>& targets() const { return m_targets; }
    const std::string& handlerName() const { return m_handlerName; }

private:
    void animate();

    std::string m_handlerName;
    bool m_showStartup = false;
    bool m_shown = false;
    bool m_targetsResolved = false;
    EffectorGroup m_group;
    std::vector<Target> m_targets;
};
