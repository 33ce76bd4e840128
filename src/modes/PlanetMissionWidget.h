#pragma once
// The planet screen's mission panel ("PlanetMissionWidget"): slot buttons
// "slot_0", "slot_1", ... each showing the target of one open mission (its
// "element"), its appearance ("ani") and, for a timed mission, its
// count-down ("timer"); a new-mission arrow at each mission never shown
// before; a description box when a slot is pressed; and, as soon as the
// slots are filled (an element show may still run behind it), a
// congratulation box for each complete mission, whose closing hands out the
// mission's reward. The slots are filled each time the planet
// screen's appearance finishes ("e_appear_anim_finish").
//
// The slots keep mission ids, never missions: the manager owns the missions
// and may drop one at any time (collected, expired, a reload), so each frame
// looks its missions up again and empties a slot whose mission is gone.
// Each box keeps the id of the mission it was opened for, so a slot pressed
// while a congratulation waits in the queue cannot redirect its reward.
// The panel belongs to its screen; it owns its arrows. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "menus/TutorialPopup.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class AnimationController;
class PlanetMission;
class PlanetMissionMng;

class PlanetMissionWidget : public Widget, public EventListener, public YButtonDelegate, public DialogDelegate {
public:
    static constexpr int32_t kDescriptionTag = 1;
    static constexpr int32_t kCongratulationTag = 2;
    static constexpr char kDescriptionBox[] = "/message_box/message_box_mission.xml";
    static constexpr char kCongratulationBox[] = "/message_box/message_box_mission_congratulation.xml";

    // One slot button and the id of the mission it shows ("" when free).
    struct Slot {
        WidgetHandle<YButton> button;
        std::string mission;
        int64_t shownTime = -1;  // the remaining seconds last written
    };

    // The arrow at a slot whose mission is new; shown once the slot's
    // appearance has played and no tutorial runs.
    class Arrow : public TutorialPopup {
    public:
        std::string mission;  // the id it announces
        WidgetHandle<YButton> slot;
        WidgetHandle<AnimationController> appearance;
        int direction = 0;
        bool shown = false;
    };

    PlanetMissionWidget() = default;
    ~PlanetMissionWidget() override;

    // The widget's attributes, then "direction" ("L" when missing; the first
    // letter counts: "D", "L", "R", "U").
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void willDisappear() override;
    void update(double& elapsedMs) override;
    // Never consumes an event.
    bool onEvent(Event* event) override;
    // A slot was pressed: its arrows go and its description box opens.
    void buttonClicked(YButton* button) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Works on that manager instead of the process's (tests).
    void setManager(PlanetMissionMng* manager) { m_manager = manager; }
    // Fills the slots from the open, unexpired missions in list order. An
    // arrow still waiting for its slot to be pressed goes with its mission
    // to the slot that now shows it, or away when none does.
    void fillSlots();

    const std::vector<Slot>& slots() const { return m_slots; }
    const std::vector<std::unique_ptr<Arrow>>& arrows() const { return m_arrows; }
    int direction() const { return m_direction; }
    bool isCongratulationPending() const { return m_congratulationPending; }

    // The element's name in the player's language (the id without a text).
    static std::string displayName(const std::string& id);
    // The direction code of a letter: down 7, left 5, right 6, up 4, else 0.
    static int directionCode(char letter);

protected:
    // Queues a box of that layout file with the one button
    // "MESSAGEBOX_CONTINUE"; the box queued, or null.
    virtual Dialog* openBox(const std::string& layoutFile, const std::string& text, int32_t tag);

private:
    PlanetMissionMng& manager() const;
    void openDescription(const std::string& id);
    void openCongratulation(const PlanetMission& mission);
    // The mission the box was opened for; "" for a box not opened here.
    std::string missionOf(Dialog* dialog) const;
    // Removes every arrow; the last one's element is remembered in the settings.
    void clearArrows();
    // Fills the box's "element" and "box" (and "title" for a description).
    void fillBox(Dialog* dialog, const PlanetMission& mission, bool withTitle);
    void emptySlot(Slot& slot);

    std::vector<Slot> m_slots;
    std::vector<std::unique_ptr<Arrow>> m_arrows;
    int m_direction = TutorialPopup::kLeft;
    bool m_congratulationPending = false;
    PlanetMissionMng* m_manager = nullptr;
    // Each queued box with the id it was opened for, until it closes.
    std::map<Dialog*, std::string> m_boxMissions;
};
