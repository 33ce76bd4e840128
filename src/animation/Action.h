#pragma once
// The effectors that layout files compose into small scripts: a controller's
// animation, a button's press effect, a dialog's appearance. An action is a
// widget effector made by its element name and read from its element; its
// target is bound once by the owner of the outermost action, and containers
// hand the binding on to their children. ActionTarget<T> keeps the target
// seen as the type its kind animates (a widget, its colour, an image).

#include "animation/EffectorWidget.h"
#include "ui/IColor.h"
#include "ui/YImage.h"

class Action : public EffectorWidget {
public:
    Action() = default;
    explicit Action(const double& durationMs) : EffectorWidget(durationMs) {}
};

// How a widget is seen by an action over T: the widget itself, its colour
// interface, or the widget when it is an image (else null).
template <class T>
T* actionTargetAs(Widget* widget);

template <>
inline Widget* actionTargetAs<Widget>(Widget* widget) { return widget; }
template <>
inline IColor* actionTargetAs<IColor>(Widget* widget) { return widget; }
template <>
inline YImage* actionTargetAs<YImage>(Widget* widget) { return dynamic_cast<YImage*>(widget); }

template <class T>
class ActionTarget : public Action {
public:
    ActionTarget() = default;
    explicit ActionTarget(const double& durationMs) : Action(durationMs) {}

    void setTarget(Widget* widget) override {
        Action::setTarget(widget);
        m_typed = actionTargetAs<T>(widget);
    }
    Widget* bindTarget(Widget* root, Widget* fallback) override {
        Widget* bound = Action::bindTarget(root, fallback);
        m_typed = actionTargetAs<T>(bound);
        return bound;
    }

    // The target seen as T; null without one, when it is no T, or once the
    // widget has been deleted.
    T* typed() const { return getTarget() ? m_typed : nullptr; }

protected:
    T* m_typed = nullptr;
};
