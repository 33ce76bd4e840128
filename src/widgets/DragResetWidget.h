#pragma once
// The slider of an episode in reset mode: a handle ("drag") dragged
// horizontally towards a target ("target"). Released close enough it asks
// for confirmation; yes restarts the episode named by "reset" and plays it,
// anything else lets the handle glide back to where it rested. An optional
// widget ("alpha") fades in as the handle nears the target. The three are
// direct children. Layout key "DragResetWidget".

#include <cstdint>
#include <string>

#include "ui/DialogDelegate.h"
#include "ui/Widget.h"

class DragResetWidget : public Widget, public DialogDelegate {
public:
    enum State : int32_t { kIdle = 0, kDragging = 1, kReturning = 2, kConfirming = 3 };

    // The widget attributes, then "drag", "target", "alpha" (found among the
    // direct children at once), "reset" and "threshold".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Remembers the handle's rest position; a threshold of at most 1 becomes
    // 0.3 of the target's width.
    void enter() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsedMs) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    float horizontalDistance() const;
    int32_t getState() const { return m_state; }
    float getThreshold() const { return m_threshold; }
    const ofPoint& getRestPosition() const { return m_restPosition; }
    Widget* getDrag() const { return m_drag.get(); }

private:
    // A step towards the rest position; never past it, whatever the frame time.
    void glideBack(double elapsedMs);

    WidgetHandle<Widget> m_drag;
    WidgetHandle<Widget> m_target;
    WidgetHandle<Widget> m_alpha;
    std::string m_resetEpisode;
    float m_threshold = 0.0f;
    ofPoint m_restPosition;
    ofPoint m_grabOffset;
    int32_t m_state = kIdle;
};
