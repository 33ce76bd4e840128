// The mission panel's two boxes as the shipped layouts and the shipped goods
// show them over the main menu: the reward a box names says what it gives,
// each amount beside the icon of its good (mana alone, and mana with two
// hints on every fifth reward step), in the description a pressed slot
// opens and in the congratulation of a complete mission.

#include "modes/PlanetMissionWidget.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/shop/RewardWorld.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "modes/planet/ElementShower.h"
#include "modes/planet/PlanetMission.h"
#include "modes/planet/PlanetMissionMng.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "ui/YImage.h"

namespace {

// What the box's reward shows: each visible amount with the icon drawn
// beside it in the same good's widget.
std::set<std::pair<std::string, ScalingImage*>> shownRewards(Widget* widget, bool visible = true) {
    std::set<std::pair<std::string, ScalingImage*>> shown;
    if (!widget) return shown;
    visible = visible && widget->isVisible();
    auto* label = dynamic_cast<Label*>(widget->findChild("amount", false));
    auto* icon = dynamic_cast<YImage*>(widget->findChild("img", false));
    if (label && icon) {
        if (visible && label->isVisible() && icon->isVisible() && !label->getText().empty())
            shown.insert({label->getText(), icon->getTexture()});
        return shown;
    }
    // A label of its own, without an icon, is an amount that says nothing.
    if (auto* bare = dynamic_cast<Label*>(widget); visible && bare && !bare->getText().empty())
        shown.insert({bare->getText(), nullptr});
    for (Widget* child : widget->getChildren()) {
        auto more = shownRewards(child, visible);
        shown.insert(more.begin(), more.end());
    }
    return shown;
}

class MissionBoxes : public testing::Test {
protected:
    MissionBoxes() {
        missions().reset();
        showInProgress = false;
        mana = mediaImages()->acquireImage("shop/mana.png");
        hint = mediaImages()->acquireImage("hint/hint_1.png");
    }
    ~MissionBoxes() override {
        for (const char* icon : {"shop/mana.png", "hint/hint_1.png"}) mediaImages()->releaseImage(icon);
        panel.willDisappear();
        missions().reset();
    }
    static PlanetMissionMng& missions() { return PlanetMissionMng::instance(); }
    // A mission made when the count of created missions stood at `count`.
    void add(const std::string& id, int count) {
        missions().missionCreatedNumber = count;
        missions().addMission(id);
    }
    // The box the dialog queue shows now.
    Dialog* shownBox() {
        for (Widget* child : world.app().overlay.getChildren())
            if (auto* box = dynamic_cast<Dialog*>(child)) return box;
        return nullptr;
    }

    RewardWorld world;
    PlanetMissionWidget panel;
    ScalingImage* mana = nullptr;
    ScalingImage* hint = nullptr;
};

TEST_F(MissionBoxes, EachRewardAmountStandsBesideItsGoodsIcon) {
    ASSERT_NE(mana, nullptr);
    ASSERT_NE(hint, nullptr);
    struct Case {
        int count;  // 10 + 2 per six; every fifth step adds two hints
        std::set<std::pair<std::string, ScalingImage*>> shown;
    };
    const Case cases[] = {
        {6, {{"12", mana}}},
        {30, {{"20", mana}, {"2", hint}}},
    };
    for (const Case& c : cases) {
        for (bool complete : {false, true}) {
            SCOPED_TRACE(std::to_string(c.count) + (complete ? " congratulation" : " description"));
            missions().reset();
            add("Lava", c.count);
            panel.enter();
            if (complete) {
                missions().findMission("Lava")->complete = true;
                sendEventByName(e_appear_anim_finish, nullptr);
                double frame = 20.0;
                panel.update(frame);
            } else {
                YButton slot;
                slot.set("mission", std::string("Lava"));
                panel.buttonClicked(&slot);
            }
            world.showNext();
            Dialog* box = shownBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(shownRewards(box->findChild("box", true)), c.shown);
            box->dismiss();
            world.finish();
            panel.willDisappear();
        }
    }
}

}  // namespace
