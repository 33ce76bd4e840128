/*
 * Runs the planet's mission panel. It fills slot buttons from the manager's open missions when the
 * screen's appearance finishes, and keeps their count-downs and arrows current each frame. enter
 * hides the slots and subscribes to two events; onEvent fills the slots and marks a congratulation
 * as pending, which the next update turns into a box. Each box is tied to a mission id in
 * m_boxMissions from openBox until dialogDidClose, where a congratulation pays the reward, saves
 * settings and missions, and chains to the next complete mission. Arrows are cleared on a UI hide,
 * a slot press, a refill or destruction.
 */
#include "modes/PlanetMissionWidget.h"

#include <tinyxml.h>

#include <cstdio>
#include <set>

#include "animation/AnimationController.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DurationText.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GlobalConstants.h"
#include "core/TextSource.h"
#include "menus/TurorialMng.h"
#include "modes/planet/PlanetMission.h"
#include "modes/planet/PlanetMissionMng.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Dialog.h"
#include "ui/Label.h"
#include "ui/YMessageBox.h"
#include "utils/Placeholders.h"
#include "widgets/BaseElementImage.h"
#include "widgets/CommodityWidget.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Searches the whole subtree for a child named "element". The result is null when the widget is
// null or that child is no BaseElementImage.
BaseElementImage* elementOf(Widget* widget) {
    return widget ? dynamic_cast<BaseElementImage*>(widget->findChild("element", true)) : nullptr;
}

// The text of the key with the element's display name in place of its
// printf-style conversion; the translation is never a format.
std::string missionText(const char* key, const std::string& id) {
    return formatPrintfPlaceholders(lookupText(key), {PlanetMissionWidget::displayName(id)});
}

} // namespace

PlanetMissionWidget::~PlanetMissionWidget() {
    clearArrows();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

PlanetMissionMng& PlanetMissionWidget::manager() const {
    // The manager set by setManager wins; otherwise the process-wide one is used.
    return m_manager ? *m_manager : PlanetMissionMng::instance();
}

// Lowercase letters and any other character give 0.
int PlanetMissionWidget::directionCode(char letter) {
    switch (letter) {
    case 'D': return TutorialPopup::kDown;
    case 'L': return TutorialPopup::kLeft;
    case 'R': return TutorialPopup::kRight;
    case 'U': return TutorialPopup::kUp;
    default: return 0;
    }
}

std::string PlanetMissionWidget::displayName(const std::string& id) { return lookupText(id); }

void PlanetMissionWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // A null element or an empty attribute falls back to "L". For "Up" only 'U' counts and gives
    // the up code; a letter outside D, L, R and U gives 0.
    const char* direction = element ? element->Attribute("direction") : nullptr;
    const std::string letter = direction && *direction ? direction : "L";
    m_direction = directionCode(letter[0]);
}

void PlanetMissionWidget::enter() {
    Widget::enter();
    // A congratulation pending from an earlier visit is dropped; a new one waits for the next
    // appearance.
    m_congratulationPending = false;
    // Slots are looked up by consecutive numbers from slot_0, and the first missing number ends
    // the search: with slot_0, slot_1 and slot_3, only the first two are hidden.
    for (int n = 0;; ++n) {
        auto* button = dynamic_cast<YButton*>(findChild("slot_" + std::to_string(n), true));
        if (!button) break;
        button->setVisible(false);
    }
    EventManager* bus = EventManager::instance();
    // Listening lasts until willDisappear or the destructor, which remove every subscription of
    // this listener.
    bus->addListener(e_appear_anim_finish, this);
    bus->addListener(e_ui_hide, this);
}

void PlanetMissionWidget::willDisappear() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

bool PlanetMissionWidget::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == e_ui_hide) {
        // Sends event_play_in_planet with no sender and takes the arrows away; clearArrows stores
        // the last arrow's element in the settings.
        sendEventByName(event_play_in_planet, nullptr);
        clearArrows();
    } else if (event->name == e_appear_anim_finish) {
        fillSlots();
        // The box itself opens in the next update, after the slots are filled.
        m_congratulationPending = true;
    }
    return false;
}

// --- Filling the slots ---

void PlanetMissionWidget::fillSlots() {
    // The slots are placed afresh, and a mission may now stand in another
    // slot (one above it was collected) or in none: an arrow left where it
    // was would point at another mission, beside the arrow of that one.
    std::set<std::string> unpressed;
    // Collects the ids of missions whose arrow was never pressed away. Each arrow is cleared here
    // and built again below at its mission's new slot.
    for (const auto& arrow : m_arrows) {
        unpressed.insert(arrow->mission);
        arrow->clear();
    }
    m_arrows.clear();
    // Rebuilt from scratch so the slot count follows the layout; every slot starts with no mission
    // and shownTime -1.
    m_slots.clear();
    for (int n = 0;; ++n) {
        auto* button = dynamic_cast<YButton*>(findChild("slot_" + std::to_string(n), true));
        if (!button) break;
        Slot slot;
        slot.button = button;
        m_slots.push_back(slot);
        // The count-down stays hidden until update writes a time for a timed mission.
        if (Widget* timer = button->findChild("timer", true)) timer->setVisible(false);
    }
    PlanetMissionMng& missions = manager();
    // One time serves the whole pass, both for expiry and as each mission's last show time.
    const int64_t now = missions.now();
    size_t next = 0;
    for (const auto& entry : missions.missions()) {
        // Missions past the last slot stay unshown: with three slots and five open missions, only
        // the first three in list order get slots.
        if (next >= m_slots.size()) break;
        PlanetMission& mission = *entry;
        // Complete missions get no slot, and neither do timed missions whose end has passed; an
        // endTime of 0 is never treated as expired.
        if (mission.complete || (mission.endTime != 0 && mission.endTime <= now)) continue;
        Slot& slot = m_slots[next++];
        YButton* button = slot.button.get();
        slot.mission = mission.id;
        if (BaseElementImage* element = elementOf(button)) element->setElementName(mission.id);
        button->set("mission", mission.id);
        // The slot button itself is told of its clicks (setButtonDelegate
        // reaches only the buttons below a widget).
        button->setDelegate(this);
        // The button starts hidden and its "ani" animation, if any, restarts. The arrow waits
        // until that animation stops playing.
        button->setVisible(false);
        auto* appearance = dynamic_cast<AnimationController*>(button->findChild("ani", true));
        if (appearance) appearance->play(true);
        // A mission never shown before (lastShowTime 0), or one whose arrow was still unpressed,
        // gets an arrow.
        if (mission.lastShowTime == 0 || unpressed.count(mission.id)) {
            auto arrow = std::make_unique<Arrow>();
            arrow->mission = mission.id;
            arrow->slot = button;
            arrow->appearance = appearance;
            arrow->direction = m_direction;
            m_arrows.push_back(std::move(arrow));
        }
        // Marks the mission as shown, narrowed to 32 bits. A later fill gives it a new arrow only
        // while its arrow is still unpressed.
        mission.lastShowTime = static_cast<int32_t>(now);
    }
    // Slots left over once the missions run out stay hidden, with an empty mission id.
    for (size_t i = next; i < m_slots.size(); ++i) m_slots[i].button->setVisible(false);
    // The new last show times are written once, after the pass.
    missions.save();
}

// --- Each frame ---

void PlanetMissionWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    PlanetMissionMng& missions = manager();

    // The congratulation does not wait for the element show: a player who
    // leaves while the new building still glows would otherwise be brought
    // back at the next reaction only for this box, and a slot pressed in
    // the meantime would open the congratulation over its own box. Over a
    // running show the box comes first, and the show goes on behind it.
    if (m_congratulationPending) {
        // Cleared first, so one appearance opens at most one congratulation from here; further
        // complete missions follow as each box closes, in dialogDidClose.
        m_congratulationPending = false;
        if (const PlanetMission* complete = missions.firstCompleteMission()) openCongratulation(*complete);
    }

    // While any tutorial runs no arrow appears; the arrows stay unshown until the tutorials end.
    const bool tutorialActive = TurorialMng::instance().activeTutorialCount() != 0;
    for (const auto& arrow : m_arrows) {
        YButton* slot = arrow->slot.get();
        // Each arrow is shown once. A missing slot handle or a running tutorial only skips it for
        // this frame.
        if (arrow->shown || !slot || tutorialActive) continue;
        AnimationController* appearance = arrow->appearance.get();
        if (appearance && appearance->isPlaying()) continue;
        // The popup is named after its slot, for example "slot_0_popup", and uses the direction
        // read from the layout.
        arrow->refreshArrow(slot->getName() + "_popup", "NEW_MISSION_AVAILABLE", arrow->direction, slot, ofPoint());
        arrow->shown = true;
    }

    const int64_t now = missions.now();
    for (Slot& slot : m_slots) {
        if (slot.mission.empty()) continue;
        PlanetMission* mission = missions.findMission(slot.mission);
        YButton* button = slot.button.get();
        if (!mission || !button) {
            // Collected, expired or reloaded elsewhere.
            emptySlot(slot);
            continue;
        }
        // An untimed mission needs no count-down.
        if (mission->endTime == 0) continue;
        const int64_t remaining = mission->remainingTime(now);
        // A timed mission with 0 seconds left leaves its slot and the manager, and the manager is
        // saved at once.
        if (remaining == 0) {
            // Copied because emptySlot clears slot.mission.
            const std::string id = slot.mission;
            emptySlot(slot);
            missions.removeMission(id);
            missions.save();
            continue;
        }
        // The label is written only when the remaining time changes; the shownTime of -1 forces
        // the first write.
        if (remaining == slot.shownTime) continue;
        auto* timer = dynamic_cast<Label*>(button->findChild("timer", true));
        if (timer) {
            // Formats the seconds with the app's time format keys and keeps the label's own text
            // colour.
            timer->setText(false, formatDuration(timeFormatKeys(), static_cast<uint64_t>(remaining),
                                                 timer->getTextColor()));
            timer->setVisible(true);
        }
        slot.shownTime = remaining;
    }
}

void PlanetMissionWidget::emptySlot(Slot& slot) {
    if (YButton* button = slot.button.get()) button->setVisible(false);
    slot.mission.clear();
    // -1 makes the next mission placed in this slot write its time afresh.
    slot.shownTime = -1;
}

// --- Arrows ---

void PlanetMissionWidget::clearArrows() {
    // With no arrows, the stored element is left as it was.
    if (m_arrows.empty()) return;
    // Only the last arrow's slot is remembered: its element name, or an empty string when the slot
    // has no element image. A lost slot handle writes nothing.
    if (YButton* slot = m_arrows.back()->slot.get()) {
        BaseElementImage* element = elementOf(slot);
        if (Config* config = appConfig())
            config->setString(ConfigKey::last_minicvest_visible, element ? element->getElementName() : std::string());
    }
    for (const auto& arrow : m_arrows) arrow->clear();
    m_arrows.clear();
}

void PlanetMissionWidget::buttonClicked(YButton* button) {
    if (!button) return;
    // The id comes from the "mission" value set in fillSlots. An empty id removes the arrows of
    // slots that have no such value, and opens no box.
    const std::string id = button->getValue("mission", std::string());
    // Removes every arrow whose slot shows the same mission, clearing each before it is erased.
    for (auto it = m_arrows.begin(); it != m_arrows.end();) {
        YButton* slot = (*it)->slot.get();
        if (slot && slot->getValue("mission", std::string()) == id) {
            (*it)->clear();
            it = m_arrows.erase(it);
        } else {
            ++it;
        }
    }
    if (!id.empty()) openDescription(id);
}

// --- Boxes ---

std::string PlanetMissionWidget::missionOf(Dialog* dialog) const {
    auto found = m_boxMissions.find(dialog);
    return found == m_boxMissions.end() ? std::string() : found->second;
}

void PlanetMissionWidget::openDescription(const std::string& id) {
    // Only a box that was actually queued is recorded; a null return leaves the map unchanged.
    if (Dialog* box = openBox(kDescriptionBox, missionText("MISSION_ELEMENT_DESC", id), kDescriptionTag))
        m_boxMissions[box] = id;
}

void PlanetMissionWidget::openCongratulation(const PlanetMission& mission) {
    // Copied so the map keeps the id even if the mission object goes away before the box closes.
    const std::string id = mission.id;
    if (Dialog* box = openBox(kCongratulationBox, missionText("MISSION_ELEMENT_CONGRATULATION", id), kCongratulationTag))
        m_boxMissions[box] = id;
}

Dialog* PlanetMissionWidget::openBox(const std::string& layoutFile, const std::string& text, int32_t tag) {
    BoxServices* boxes = boxServices();
    // With no box services, no box opens. The box gets this widget as delegate, and the tag that
    // dialogDidShow and dialogDidClose switch on.
    return boxes ? boxes->showBuyInAppBox(layoutFile, text, this, tag, "MESSAGEBOX_CONTINUE", std::string()) : nullptr;
}

void PlanetMissionWidget::fillBox(Dialog* dialog, const PlanetMission& mission, bool withTitle) {
    if (!dialog) return;
    if (withTitle) {
        if (auto* title = dynamic_cast<Label*>(dialog->findChild("title", true)))
            title->setText(false, missionText("MISSION_ELEMENT_NAME", mission.id));
    }
    if (BaseElementImage* element = elementOf(dialog)) element->setElementName(mission.id);
    if (Widget* box = dialog->findChild("box", true)) {
        std::shared_ptr<BonusPack> pack;
        CommodityManager* goods = shopGoods();
        // A mission with no reward pack, or a pack the shop does not know, sets up the box with a
        // null pack.
        if (goods && !mission.rewardPack.empty()) pack = goods->findBonusPack(mission.rewardPack);
        CommodityWidget::setupBonusPack(box, pack.get(), false);
    }
}

void PlanetMissionWidget::dialogDidShow(Dialog* dialog, int32_t tag) {
    // Boxes with other tags are left alone.
    if (tag != kDescriptionTag && tag != kCongratulationTag) return;
    const PlanetMission* mission = manager().findMission(missionOf(dialog));
    if (tag == kDescriptionTag) {
        // A description box whose mission is gone stays open but unfilled.
        if (mission) fillBox(dialog, *mission, true);
        return;
    }
    // A congratulation whose mission is gone or no longer complete is dismissed rather than shown.
    if (!mission || !mission->complete) {
        if (dialog) dialog->dismiss();
        return;
    }
    fillBox(dialog, *mission, false);
}

void PlanetMissionWidget::dialogDidClose(Dialog* dialog, int32_t tag) {
    const std::string id = missionOf(dialog);
    // The entry goes on every close, whatever the tag.
    m_boxMissions.erase(dialog);
    if (tag != kCongratulationTag) return;
    PlanetMissionMng& missions = manager();
    // Stays null unless the mission is removed below; it then owns the removed mission until the
    // function returns.
    std::unique_ptr<PlanetMission> collected;
    const PlanetMission* mission = missions.findMission(id);
    // Only a complete mission pays; an open one stays open.
    if (mission && mission->complete) {
        // Copied because the mission is removed below.
        const std::string rewardPack = mission->rewardPack;
        CommodityManager* goods = shopGoods();
        if (goods && !rewardPack.empty()) {
            if (std::shared_ptr<BonusPack> pack = goods->findBonusPack(rewardPack))
                pack->give(false);
        }
        // The reward, the count and the mission's mark as collected reach
        // the writer in one settings file before the mission file that no
        // longer holds it: killed in between, the settings keep the reward
        // and the next start drops the marked mission instead of paying it
        // again (PlanetMissionMng::load).
        if (Config* config = appConfig()) {
            config->setUInt(ConfigKey::complete_mission_count,
                            config->getUInt(ConfigKey::complete_mission_count) + 1);
            config->setString(ConfigKey::planet_mission_collected,
                              missionRewardName(mission->id, mission->reactionNumber));
            config->save();
        }
        // The manager hands back the removed mission, and its save writes the mission list without
        // it.
        collected = missions.removeMission(id);
        missions.save();
    }
    // The next complete mission queues its congratulation whether or not this one paid, so the
    // boxes collect the complete missions one by one.
    if (const PlanetMission* next = missions.firstCompleteMission()) openCongratulation(*next);
    // Only a mission really collected counts.
    if (!collected) return;
    // The score report carries this widget as sender.
    sendEventByName(event_report_score, this);
}
