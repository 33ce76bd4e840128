#pragma once
// An effector that acts on one widget, its target: given by code, or found
// by a path from a root widget when the effector comes from a layout file.
// The target is not owned and is held through its liveness token, so an
// effector whose widget has gone writes nothing, exactly as with no target;
// the end still comes on time. Base of every kind that moves, fades, scales
// or shows a widget, and of the actions.

#include <string>

#include "animation/Effector.h"
#include "ui/Widget.h"

class EffectorWidget : public Effector {
public:
    EffectorWidget() = default;
    explicit EffectorWidget(const double& durationMs) : Effector(durationMs) {}

    // Kinds override it to take start values from the new target.
    virtual void setTarget(Widget* widget) { m_target = widget; }
    // Kinds with a start and an end value swap them, to run backwards.
    virtual void reverse() {}
    // Called by the owner before the first update. A path set: resolved from
    // the root ("root", "..", "*" and child names) and handed to setTarget,
    // even when it finds nothing. Without a target after that, the fallback
    // is stored as it is, without setTarget. Gives the target.
    virtual Widget* bindTarget(Widget* root, Widget* fallback);

    // Null when none was set or the widget has been deleted.
    Widget* getTarget() const { return m_target.get(); }
    void setPath(const std::string& path) { m_path = path; }
    const std::string& getPath() const { return m_path; }

    // The base attributes, then "path".
    bool load(const TiXmlElement* element) override;

protected:
    WidgetHandle<Widget> m_target;
    std::string m_path;
};

// A new widget effector of the kind registered under the key, owned by the
// caller; null for an unknown key or an object that is not a widget effector
// (which is deleted).
EffectorWidget* createEffectorByName(const std::string& key);
