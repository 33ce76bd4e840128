#pragma once
// The counters of the play screens' status bar, made from its layout file by
// factory key: discovered elements ("StatusBarElements"), opened groups
// ("StatusBarGroups"), the progress percentage ("StatusBarProgress") and the
// light-power meter ("StatusBarPentagram"). Each finds its named children
// when it enters, fills them from the game model and follows its events.
// Child pointers are non-owning: the children belong to the tree. Main
// thread only.

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class Label;
class ProgressBarWidget;

// A colour flash shared by every counter of one class: three phases of 500 ms
// from red to the label's colour, back to red and to its colour again. Each
// instance's frame time advances it, so two counters run it twice as fast.
struct ValueFlash {
    double elapsed = 0.0;
    bool active = false;
    uint32_t flashColor = 0;
    int32_t phaseCount = 0;
    double duration = 0.0;
    int32_t phasesDone = 0;

    // Restarts from the first phase.
    void start();
    // The colour now for the label's own colour; moves on to the next phase
    // (one at a time) when the current one has run out.
    uint32_t colorFor(uint32_t baseColor);
};

// What the elements and groups counters share: a "value" label filled from
// the localised "alias" with the coloured count and the plain maximum,
// refreshed on "event_update_statusbar", which also starts the flash.
class StatusBarCounter : public Widget, public EventListener {
public:
    ~StatusBarCounter() override;

    // The widget's attributes, then "alias".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    bool onEvent(Event* event) override;

    // Recomputes value and maximum and rewrites the label.
    virtual void refresh() = 0;
    void updateValueText();

    int32_t getValue() const { return m_value; }
    uint32_t getMaximum() const { return m_maximum; }
    Label* getValueLabel() const { return m_valueLabel; }

protected:
    // The flash record of the concrete class.
    virtual ValueFlash& flash() = 0;

    Label* m_valueLabel = nullptr;
    std::string m_alias;
    int32_t m_value = 0;
    uint32_t m_maximum = 0;
};

class BaseStatusBarElements : public StatusBarCounter {
public:
    static ValueFlash& sharedFlash();

protected:
    ValueFlash& flash() override { return sharedFlash(); }
};

class BaseStatusBarGroups : public StatusBarCounter {
public:
    static ValueFlash& sharedFlash();

protected:
    ValueFlash& flash() override { return sharedFlash(); }
};

// Opened and total elements of the current game's chain.
class StatusBarElements : public BaseStatusBarElements {
public:
    void refresh() override;
};

// Opened groups over the chain up to the current game, against the groups of
// the whole chain; a group met in several games counts once.
class StatusBarGroups : public BaseStatusBarGroups {
public:
    void refresh() override;
};

// The current game's progress in percent, in the localised "alias".
class StatusBarProgress : public Widget, public EventListener {
public:
    ~StatusBarProgress() override;

    // The widget's attributes, then "alias" and "includeClosedButDiscovered".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    bool onEvent(Event* event) override;
    void refresh();

private:
    Label* m_valueLabel = nullptr;
    std::string m_alias;
    bool m_includeClosedButDiscovered = false;
};

// The light-power meter: a bar, the reactions left ("3/10"), the countdown to
// the next light and the button and flash animations of the light type.
class StatusBarPentagram : public Widget, public EventListener {
public:
    ~StatusBarPentagram() override;

    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    bool onEvent(Event* event) override;

    // The bar and the reactions-left label for a light percentage.
    void showPower(double percent);
    // Button state, infinity label, flash animations and the countdown's
    // visibility for a light percentage.
    void refreshLightState(double percent);
    // The countdown to the next light, written only when it changed.
    void refreshMoreLight();

private:
    ProgressBarWidget* m_progress = nullptr;
    Label* m_moreLabel = nullptr;
    Label* m_stateLabel = nullptr;
    double m_shownPercent = 0.0;
    int64_t m_lastRemaining = 0;
    // The countdown is asked for again only when the clock's second or the
    // light changed: the answer depends on nothing else, and asking reads
    // several settings.
    int64_t m_lastClock = -1;
};
