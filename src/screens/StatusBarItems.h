#pragma once
// The status bar's other widgets, made from its layout file by factory key:
// a good's icon ("StatusBarItem"), the countdown of the running timed offer
// ("StatusBarActionBox"), a puzzle's target element ("StatusBarGoal") and a
// quest's closing message ("StatusBarQuestEndMsg"). Each finds its named
// children again on every enter; the pointers are non-owning. Main thread
// only.

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class Label;
class YImage;

// Shows "icon_on" while the player holds the good, else "icon_off"; hidden
// while the good does not exist. Flashes on "event_statusbar_item_flash"
// naming the good.
class StatusBarItem : public Widget, public EventListener {
public:
    ~StatusBarItem() override;

    // The widget's attributes, then "commodity".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    bool onEvent(Event* event) override;
    void refreshIcon();

    const std::string& getCommodity() const { return m_commodity; }

private:
    std::string m_commodity;
};

// The time left of the running timed offer (or else of the cheapest offer's
// bonus) in the localised "alias" property; shown only while time is left.
class StatusBarActionBox : public Widget, public EventListener {
public:
    ~StatusBarActionBox() override;

    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    bool onEvent(Event* event) override;

    // Counts down by the application clock; the label changes at most once
    // per clock second.
    void refresh();
    int64_t getRemaining() const { return m_remaining; }

protected:
    // Where the time comes from; tests replace them.
    virtual int64_t offerSecondsLeft() const;
    virtual int64_t bonusSecondsLeft() const;
    virtual int64_t clockNow() const;

private:
    void fetchRemaining();

    int64_t m_lastClock = 0;
    Label* m_timerLabel = nullptr;
    int64_t m_remaining = 0;
    std::string m_format;
};

// The target element of a puzzle: its picture, sized to "icon_height", and
// the localised "msg_alias" filled with its name; once the puzzle is won,
// "done_alias" in its place, so a solved puzzle no longer reads as a goal.
// Filled once per enter: a win or an undo returns through the result screen.
class StatusBarGoal : public Widget, public EventListener {
public:
    // The widget's attributes, then "icon_height", "msg_alias" and
    // "done_alias" (empty: the goal stays after a win).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    bool onEvent(Event* event) override;

private:
    void fill();

    Label* m_textLabel = nullptr;
    YImage* m_icon = nullptr;
    std::string m_messageKey = "PUZ_TARGET_MSG";
    std::string m_doneKey;
    float m_iconHeight = 50.0f;
};

// The current game's "game_status" as a text key in "text", or "progress"
// while there is none.
class StatusBarQuestEndMsg : public Widget, public EventListener {
public:
    ~StatusBarQuestEndMsg() override;

    void enter() override;
    void leave() override;
    bool onEvent(Event* event) override;
    void refresh();

private:
    Label* m_textLabel = nullptr;
    Widget* m_progress = nullptr;
};
