#pragma once
// One tutorial: the screen that starts it, its id in the tutorial save, and
// whether it is complete (never started again) or active (started and not
// stopped). Subclasses arm themselves in start and act in tick.

#include <string>

class TiXmlElement;

class ATutorial {
public:
    ATutorial(const std::string& screenName, const std::string& id);
    virtual ~ATutorial() = default;
    ATutorial(const ATutorial&) = delete;
    ATutorial& operator=(const ATutorial&) = delete;

    // The screen appeared: the tutorial becomes active.
    virtual void start() { active = true; }
    // Another screen appeared.
    virtual void stop() { active = false; }
    // The edition's tutorial timer; elapsedMs points at the milliseconds since
    // the last tick.
    virtual void tick(double* elapsedMs) { (void)elapsedMs; }
    // The complete flag, as an element of the tutorial save.
    virtual void saveState(TiXmlElement* element) const;
    virtual void loadState(const TiXmlElement* element);
    // Back to never shown.
    virtual void reset();

    const std::string& screenName() const { return m_screenName; }
    const std::string& id() const { return m_id; }

    bool complete = false;
    bool active = false;

private:
    std::string m_screenName;
    std::string m_id;
};
