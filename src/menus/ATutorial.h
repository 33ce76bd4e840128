#pragma once
// One screen tutorial: its id in the tutorial save, the screens it runs on,
// whether it is complete (never started again) or active (started by the
// tutorial manager and not stopped). The manager sets the active flag before
// it calls start or stop, so the hooks see the new state. Owned by
// TurorialMng.

#include <string>
#include <vector>

class TiXmlElement;

class ATutorial {
public:
    ATutorial(const std::string& screenName, const std::string& id);
    virtual ~ATutorial() = default;
    ATutorial(const ATutorial&) = delete;
    ATutorial& operator=(const ATutorial&) = delete;

    // One of its screens appeared.
    virtual void start() {}
    // Another screen appeared.
    virtual void stop() {}
    // The edition's tutorial timer; elapsedMs points at the milliseconds since
    // the last tick.
    virtual void tick(double* elapsedMs) { (void)elapsedMs; }
    // "id" and "complete" (0 or 1); a subclass that adds attributes keeps these.
    virtual void saveState(TiXmlElement* element) const;
    virtual void loadState(const TiXmlElement* element);
    // Back to never shown; false.
    virtual bool reset();

    // Another screen to run on; an empty or repeated name is ignored.
    void addScreen(const std::string& name);
    // Exact, case-sensitive.
    bool matches(const std::string& name) const;
    const std::vector<std::string>& screens() const { return m_screens; }
    const std::string& id() const { return m_id; }
    std::string getId() const { return m_id; }

    bool complete = false;
    bool active = false;

private:
    std::string m_id;
    std::vector<std::string> m_screens;
};
