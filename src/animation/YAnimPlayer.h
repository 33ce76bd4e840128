#pragma once
// A widget that holds named key-frame animations (YAnim) and plays one of
// them: the "auto" one each time it is shown, or the one named by the "name"
// member of the JSON its "event" brings (a name it does not have stops it).
// The animations act on widgets of the current screen, found when the player
// is shown. Layout key "AnimPlayer". Main thread only.

#include <map>
#include <memory>
#include <string>

#include "animation/YAnim.h"
#include "core/EventListener.h"
#include "ui/Widget.h"

class YAnimPlayer : public Widget, public EventListener {
public:
    YAnimPlayer() = default;
    ~YAnimPlayer() override;

    // The widget's attributes, then "auto" and "event", then the child
    // animations ("Anim", or other keys that make one); an animation named
    // like one already read is dropped.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Starts every animation (its targets are looked up now), then rearms
    // the "auto" one as current and listens to the event. It keeps listening
    // while hidden; its destructor stops.
    void didAppear() override;
    // The children, then the current animation with the same delta.
    void update(double& elapsedMs) override;
    // The player's event with a JSON parameter selects by "name" and rearms;
    // other parameters are ignored. Never consumes the event.
    bool onEvent(Event* event) override;

    // False (and the animation dropped) when one of that name is there.
    bool addAnimation(std::unique_ptr<YAnim> animation);
    YAnim* findAnimation(const std::string& name) const;
    // Null when nothing plays.
    YAnim* getCurrent() const { return m_current; }
    const std::string& getAuto() const { return m_auto; }
    const std::string& getEventName() const { return m_event; }
    const std::map<std::string, std::unique_ptr<YAnim>>& getAnimations() const { return m_animations; }

private:
    YAnim* m_current = nullptr;
    std::map<std::string, std::unique_ptr<YAnim>> m_animations;
    std::string m_event;
    std::string m_auto;
};
