/*
 * Lays the results out in two rows, group tiles in "groups" and element images in "elements", one
 * cell per shown result, with the cells centred in each row. A cell is as wide as the wider of the
 * two icons once each is scaled to its row's height. New results get a particle burst, and each
 * tile drops in after a delay with a sound. The widgets made here are listed in m_created and
 * deleted on the next layout, on leave and on destruction; the seasonal images acquired here are
 * released on leave while m_seasonal is set.
 */
#include "screens/LayoutReactionResultLandscape.h"
#include "screens/StatusBarControl.h"

#include <algorithm>

#include "animation/ActionPlaySound.h"
#include "animation/EffectorImage.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "screens/LayoutReaction.h"
#include "screens/PaneControllerWidget.h"
#include "ui/ParticleWidget.h"
#include "ui/YImage.h"
#include "utils/json/JsonDocument.h"
#include "widgets/BkgImage.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"

namespace {

// Acquired in setupAnimation and released in leave, both guarded by m_seasonal, so the two stay
// paired.
const char kLandscapeSeasonalBackground[] = "/interface/bkg_4_3_halloween.jpg";
const char kSeasonalBackBackground[] = "/toolbar/button_toolbar_halloween.png";

}  // namespace

LayoutReactionResultLandscape::~LayoutReactionResultLandscape() { deleteCreated(); }

Widget* LayoutReactionResultLandscape::createElementImage(Game::ElementInfo* element) {
    return new ElementImage(element);
}

// Empties the list after deleting, so a second call finds nothing to delete.
void LayoutReactionResultLandscape::deleteCreated() {
    for (Widget* widget : m_created) delete widget;
    m_created.clear();
}

void LayoutReactionResultLandscape::setupButtons(JsonDocument& message) {
    // Shown only when the message has "sources", and set before the base call, which still hides
    // it when the game's history is empty.
    if (Widget* facebook = findChild("facebook_button", true)) facebook->setVisible(message.child("sources").isValid());
    LayoutReactionResult::setupButtons(message);
}

void LayoutReactionResultLandscape::setupAnimation(Game* game, Widget* groups, Widget* elements) {
    // Drops the previous enter's effects; everything that enter adds after this call is kept.
    m_effects.clear();
    if (game) StatusBarControl::showPageOf(*this, game->gameType());
    ImageManager* images = mediaImages();
    m_seasonal = false;
    // The seasonal images apply only to a puzzle game in the episode named "pumpkin".
    if (game && images && game->gameType() == "puzzle" && game->episode() && game->episode()->name == "pumpkin") {
        // Held whether a layout shows it or not: leave gives it back.
        ScalingImage* seasonal = images->acquireImage(kLandscapeSeasonalBackground);
        if (auto* background = dynamic_cast<BkgImage*>(findChild("bkg", true))) background->setTexture(seasonal);
        if (auto* back = dynamic_cast<YImage*>(findChild("backbkg", true)))
            back->setTexture(images->acquireImage(kSeasonalBackBackground));
        m_seasonal = true;
    }
    // The rainbow fades in to 0.9 alpha; the light fades in to full and keeps turning.
    if (Widget* rainbow = findChild("rainbow", true)) m_effects.add(new EffectorWidgetAlpha(rainbow, 0.0f, 1.5f, 0.0f, 0.9f), true);
    if (auto* light = dynamic_cast<YImage*>(findChild("light", true))) {
        m_effects.add(new EffectorWidgetAlpha(light, 0.0f, 1.0f, 0.0f, 1.0f), true);
        m_effects.add(new EffectorImageRotateSpeed(light, 5.0f), true);
    }

    const ofPoint cell = groupIconSize();
    const ofPoint icon = elementIconSize();
    const float groupsHeight = groups->getFrame().height;
    const float elementsHeight = elements->getFrame().height;
    // Each icon is scaled to its row's height with its aspect kept, and a zero height gives width
    // 0. A 100 by 50 cell in an 80-high row gives gW 160; a 64 by 64 icon in a 120-high row gives
    // eW 120. The cell is then 160 wide, three results take 480, and an 800-wide row starts at
    // 160, with each element set 20 in.
    const float gW = cell.y > 0.0f ? cell.x * groupsHeight / cell.y : 0.0f;
    const float eW = icon.y > 0.0f ? icon.x * elementsHeight / icon.y : 0.0f;
    const float cellWidth = std::max(gW, eW);
    const float total = static_cast<float>(m_shownResults.size()) * cellWidth;
    float gm = (groups->getFrame().width - total) / 2.0f;
    float em = (elements->getFrame().width - total) / 2.0f;
    const std::string particles = getValue("particleSystemName", std::string());
    int k = 0;
    // Deletes the last enter's widgets before making new ones.
    deleteCreated();

    for (const auto& [element, isNew] : m_shownResults) {
        auto* group = new GroupImage(element->group, std::string());
        // The tile's name band carries the group's name.
        group->setShowText(true);
        group->enter();
        group->setFrame(ofRectangle(gm + (cellWidth - gW) / 2.0f, 0.0f, gW, groupsHeight));
        groups->addChild(group, 0, true);

        Widget* image = createElementImage(element);
        image->setFrame(ofRectangle(em + (cellWidth - eW) / 2.0f, 0.0f, eW, elementsHeight));
        elements->addChild(image, 0, true);
        gm += cellWidth;
        em += cellWidth;

        if (isNew) {
            auto* burst = new ParticleWidget();
            // Bursts are named "0", "1" and so on, in the order of the new results.
            burst->setName(std::to_string(k++));
            burst->file = particles;
            burst->setOwned(true);
            image->addChild(burst, 0, true);
            burst->enter();
            // The burst sits at the element image's transform anchor.
            const ofPoint& pivot = image->getTransform().getAnchor();
            burst->setPosition(pivot.x, pivot.y);
        }
        m_created.push_back(group);
        m_created.push_back(image);

        auto* drop = new EffectorWidgetMoveTop();
        drop->setTarget(group);
        drop->delay = 300.0;
        drop->duration = 300.0;
        drop->easing = &easeSinDiminish;
        // The tile starts at the effector's from point, so it is not seen at its final place
        // before the drop begins.
        group->setPosition(drop->from.x, drop->from.y);
        m_effects.add(drop, true);
        // One sound per result, all due at the same 300 ms.
        auto* sound = new ActionPlaySound();
        sound->sound = "synthesis_complete";
        sound->delay = 300.0;
        m_effects.add(sound, true);

        if (m_firstName.empty()) m_firstName = element->name;
    }
}

void LayoutReactionResultLandscape::update(double& elapsedMs) {
    // The game flow keeps advancing beneath this screen.
    if (GameFlow* flow = currentGameFlow()) flow->update(elapsedMs);
    updateScreen(elapsedMs);
}

void LayoutReactionResultLandscape::drawSelf() { m_effects.draw(); }

void LayoutReactionResultLandscape::willDisappear() {
    Widget::willDisappear();
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled("element_click");
}

// Widgets and seasonal images go before the base leave, and the return event is sent last.
void LayoutReactionResultLandscape::leave() {
    deleteCreated();
    ImageManager* images = mediaImages();
    if (m_seasonal && images) {
        images->releaseImage(kLandscapeSeasonalBackground);
        images->releaseImage(kSeasonalBackBackground);
    }
    m_seasonal = false;
    Widget::leave();
    sendEventByName(event_return_to_game_from_reaction, this);
}
