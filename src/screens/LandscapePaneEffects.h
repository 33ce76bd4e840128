#pragma once
// The few animation steps both landscape panes build their open, close and
// present animations from. Each returns a new effector aimed at one widget,
// for a chain or a group to own.

#include <string>

#include "animation/ActionPlaySound.h"
#include "animation/ActionScale.h"
#include "animation/ActionSendEvent.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetRectangle.h"
#include "animation/EffectorWidgetSetVisible.h"

namespace landscape {

// The zero-size rectangle at the centre of a frame: where a picture grows
// from and shrinks to.
inline ofRectangle centreOf(const ofRectangle& frame) {
    return ofRectangle(frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f, 0.0f, 0.0f);
}

// An effector taking the target from one value to another.
template <class Tween, class Value>
Effector* tween(Widget* target, const Value& from, const Value& to, double durationMs, double delayMs) {
    auto* effector = new Tween();
    effector->setTarget(target);
    effector->from = from;
    effector->to = to;
    effector->duration = durationMs;
    effector->delay = delayMs;
    return effector;
}

inline Effector* moveFrame(Widget* target, const ofRectangle& from, const ofRectangle& to, double durationMs,
                           double delayMs = 0.0) {
    return tween<EffectorWidgetRectangle>(target, from, to, durationMs, delayMs);
}

inline Effector* fade(Widget* target, float from, float to, double durationMs, double delayMs = 0.0) {
    return tween<EffectorWidgetAlpha>(target, from, to, durationMs, delayMs);
}

inline Effector* setVisible(Widget* target, bool visible, double delayMs = 0.0) {
    auto* effector = new EffectorWidgetSetVisible(visible);
    effector->setTarget(target);
    effector->duration = 0.0;
    effector->delay = delayMs;
    return effector;
}

inline Effector* scale(Widget* target, float from, float to, double durationMs) {
    auto* effector = new ActionScale(ofPoint(from, from, from), ofPoint(to, to, to));
    effector->setTarget(target);
    effector->duration = durationMs;
    return effector;
}

inline Effector* sendEvent(Widget* target, const char* event, double delayMs) {
    auto* effector = new ActionSendEvent();
    effector->setTarget(target);
    effector->event = event;
    effector->delay = delayMs;
    return effector;
}

inline Effector* playSound(const char* sound) {
    auto* effector = new ActionPlaySound();
    effector->sound = sound;
    return effector;
}

}  // namespace landscape
