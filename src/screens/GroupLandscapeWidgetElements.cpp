/*
 * Builds and animates the pane for one open group: the group's element records come from the
 * current game, sorted held-first, and layoutChildren replaces the close button and the slot
 * images and resets the sketch and frame, then records in m_laidOut the group it was built for.
 * update compares m_group with m_laidOut each frame and asks for a new layout when they differ.
 * The open, close and present animations are effector chains queued on m_effects, which update
 * advances. leave and the destructor clear the effects before deleting the widgets those effects
 * point at.
 */
#include "screens/GroupLandscapeWidgetElements.h"

#include <algorithm>

#include "animation/EffectorChain.h"
#include "core/EventManager.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/Alphabet.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/LandscapePaneEffects.h"
#include "ui/YImage.h"
#include "ui/WidgetOverlap.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"

namespace {

// Event names sent through the sketch image: the banner ones are queued as effects in the
// animations, and the ad one is sent directly from leave.
const char kShowBanner[] = "SHOW_FRAMED_BANNER";
const char kHideBanner[] = "HIDE_FRAMED_BANNER";
const char kHideAd[] = "GROUP_HIDE_AD";
// A string made once: the drop search looks the slots up on every touch move.
const std::string kSlotsName = "elements_placeholder";

// The placeholder of an element without a count: the "empty" template's
// picture, made as if read from the layout so entering loads no file.
class EmptySlotImage : public YImage {
public:
    EmptySlotImage(const std::string& name, const std::string& picture) {
        setName(name);
        m_imagePath = picture;
        m_autoSize = true;
        m_xmlLoaded = true;
    }
};

// Null when there is no game flow; otherwise whatever the flow returns for its current game name.
Game* elementsGame() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
}

}  // namespace

// Held "b" sorts before unheld "a"; two held or two unheld elements fall back to the alphabet
// comparison. With stable_sort, names it calls equal keep the game's listing order.
bool elementOrderLess(const Game::ElementInfo* a, const Game::ElementInfo* b) {
    const bool heldA = a->count > 0;
    const bool heldB = b->count > 0;
    if (heldA != heldB) return heldA;
    return Alphabet::lessByText(a->name, b->name);
}

BaseGroupLandscapeWidgetElements::BaseGroupLandscapeWidgetElements() = default;

// Effects go first because their effectors hold pointers to the images and the close button that
// clearElementImages deletes.
BaseGroupLandscapeWidgetElements::~BaseGroupLandscapeWidgetElements() {
    m_effects.clear();
    clearElementImages();
    releaseSketch();
}

void BaseGroupLandscapeWidgetElements::setGroup(const std::string& group) {
    m_group.name = group;
    refreshElements();
}

// An empty name leaves the list empty and skips the layout. Otherwise the pane is laid out here at
// once and the pending flag cleared; with no current game the empty list is still laid out.
void BaseGroupLandscapeWidgetElements::refreshElements() {
    m_group.elements.clear();
    if (m_group.name.empty()) return;
    if (Game* game = elementsGame()) game->listGroupElements(m_group.name, false, m_group.elements);
    std::stable_sort(m_group.elements.begin(), m_group.elements.end(), elementOrderLess);
    layoutChildren();
    m_layoutDirty = false;
}

ofRectangle BaseGroupLandscapeWidgetElements::placeholderRect() {
    Widget* placeholder = findChild("group_placeholder", true);
    return placeholder ? Widget::mapBoundsFromWidget(this, placeholder) : ofRectangle();
}

YImage* BaseGroupLandscapeWidgetElements::sketchImage() {
    return dynamic_cast<YImage*>(findChild("group_sketch", true));
}

// The zero-length update lets steps without delay act in this call instead of on the next frame.
void BaseGroupLandscapeWidgetElements::runAnimation(Effector* chain) {
    m_effects.add(chain);
    double none = 0.0;
    m_effects.update(none);
}

// Order: the pane is shown and the button hidden; then the images and the sketch grow from their
// centres while fading in, and the frame scales from 0 to its initial x scale; only then are the
// button shown and the sound played.
void BaseGroupLandscapeWidgetElements::playOpenAnimation(const std::string&, double d) {
    Widget* frame = findChild("group_frame", false);
    YImage* sketch = sketchImage();
    auto* chain = new EffectorChain();
    auto* first = new EffectorGroup();
    first->add(landscape::setVisible(this, true));
    if (m_closeButton) first->add(landscape::setVisible(m_closeButton, false));
    chain->add(first);
    auto* together = new EffectorGroup();
    for (Widget* image : m_elementImages) {
        const ofRectangle to = image->getFrame();
        together->add(landscape::moveFrame(image, landscape::centreOf(to), to, d));
        together->add(landscape::fade(image, 0.0f, 1.0f, d));
    }
    if (sketch) {
        const ofRectangle to = sketch->getFrame();
        together->add(landscape::moveFrame(sketch, landscape::centreOf(to), to, d));
        together->add(landscape::fade(sketch, 0.0f, 1.0f, d));
        together->add(landscape::sendEvent(sketch, kShowBanner, d));
    }
    if (frame) {
        together->add(landscape::scale(frame, 0.0f, frame->getInitialScale().x, d));
        together->add(landscape::fade(frame, 0.0f, 1.0f, d));
    }
    chain->add(together);
    if (m_closeButton) chain->add(landscape::setVisible(m_closeButton, true));
    chain->add(landscape::playSound("group_open"));
    runAnimation(chain);
}

// The banner is told to hide at once rather than after d. The last step hides the pane but shows
// the close button again, so it is not left hidden for the next open.
void BaseGroupLandscapeWidgetElements::playCloseAnimation(const std::string&, double d) {
    Widget* frame = findChild("group_frame", false);
    YImage* sketch = sketchImage();
    auto* chain = new EffectorChain();
    if (m_closeButton) chain->add(landscape::setVisible(m_closeButton, false));
    auto* together = new EffectorGroup();
    for (Widget* image : m_elementImages) {
        const ofRectangle from = image->getFrame();
        together->add(landscape::moveFrame(image, from, landscape::centreOf(from), d));
        together->add(landscape::fade(image, 1.0f, 0.0f, d));
    }
    if (frame) {
        together->add(landscape::scale(frame, frame->getInitialScale().x, 0.0f, d));
        together->add(landscape::fade(frame, 1.0f, 0.0f, d));
    }
    if (sketch) {
        const ofRectangle from = sketch->getFrame();
        together->add(landscape::moveFrame(sketch, from, landscape::centreOf(from), d));
        together->add(landscape::fade(sketch, 1.0f, 0.0f, d));
        together->add(landscape::sendEvent(sketch, kHideBanner, 0.0));
    }
    chain->add(together);
    auto* last = new EffectorGroup();
    last->add(landscape::setVisible(this, false));
    if (m_closeButton) last->add(landscape::setVisible(m_closeButton, true));
    chain->add(last);
    chain->add(landscape::playSound("group_close"));
    runAnimation(chain);
}

void BaseGroupLandscapeWidgetElements::playPresentAnimation(const std::string& element, double d, double delay) {
    Widget* frame = findChild("group_frame", false);
    YImage* sketch = sketchImage();
    auto* chain = new EffectorChain();
    auto* first = new EffectorGroup();
    first->add(landscape::setVisible(this, true, delay));
    if (m_closeButton) first->add(landscape::setVisible(m_closeButton, true, delay));
    chain->add(first);
    // The first pass fades everything in and the second fades it out, except the visible
    // ElementImage of the named element, which alone stays drawn; empty-slot images are never
    // kept.
    for (float from : {0.0f, 1.0f}) {
        const float to = 1.0f - from;
        auto* pass = new EffectorGroup();
        for (Widget* image : m_elementImages) {
            auto* icon = dynamic_cast<ElementImage*>(image);
            const bool kept = from == 1.0f && icon && icon->isVisible() && icon->getElementName() == element;
            if (!kept) pass->add(landscape::fade(image, from, to, d));
        }
        if (sketch) {
            pass->add(landscape::fade(sketch, from, to, d));
            pass->add(landscape::sendEvent(sketch, kShowBanner, d));
        }
        if (frame) pass->add(landscape::fade(frame, from, to, d));
        chain->add(pass);
    }
    if (m_closeButton) chain->add(landscape::setVisible(m_closeButton, false));
    runAnimation(chain);
}

BaseElementImage* BaseGroupLandscapeWidgetElements::findElementImage(const std::string& element) {
    // The whole element name is compared: a prefix followed by the slot
    // number would take "a12" (element "a1" in slot 2) for element "a".
    for (Widget* widget : m_elementImages) {
        auto* image = dynamic_cast<BaseElementImage*>(widget);
        if (image && image->getElementName() == element) return image;
    }
    return nullptr;
}

bool BaseGroupLandscapeWidgetElements::isAnimating() { return !m_effects.isFinished(); }

// The close button goes with the images because layoutChildren makes a new one each time.
void BaseGroupLandscapeWidgetElements::clearElementImages() {
    delete m_closeButton;
    m_closeButton = nullptr;
    for (Widget* image : m_elementImages) delete image;
    m_elementImages.clear();
}

// Does nothing unless an image was acquired, so leave followed by the destructor releases it once.
void BaseGroupLandscapeWidgetElements::releaseSketch() {
    if (m_sketchPath.empty()) return;
    if (ImageManager* images = mediaImages()) images->releaseImage(m_sketchPath);
    m_sketchPath.clear();
    if (YImage* sketch = sketchImage()) sketch->clearTexture();
}

// Releasing first keeps at most one sketch acquired, and the initial frame undoes any animation's
// move. Group "fire" reads "groups/sketch/fire.png"; the path is kept only when the acquire
// succeeds.
void BaseGroupLandscapeWidgetElements::loadSketch() {
    releaseSketch();
    YImage* sketch = sketchImage();
    if (!sketch || m_group.name.empty()) return;
    sketch->setFrame(sketch->getInitialFrame());
    ImageManager* images = mediaImages();
    if (!images) return;
    const std::string path = kSketchFolder + m_group.name + ".png";
    if (ScalingImage* picture = images->acquireImage(path)) {
        m_sketchPath = path;
        sketch->setTexture(picture);
    }
}

// Takes ownership; passing the button already held returns early instead of deleting it.
void BaseGroupLandscapeWidgetElements::setCloseButton(GroupImage* button) {
    if (button == m_closeButton) return;
    delete m_closeButton;
    m_closeButton = button;
}

void BaseGroupLandscapeWidgetElements::enter() {
    refreshElements();
    setNeedsLayout();
    Widget::enter();
}

// Elements are cleared from both m_group and m_laidOut, so they still compare equal and update
// asks for no layout while the pane is away.
void BaseGroupLandscapeWidgetElements::leave() {
    if (YImage* sketch = sketchImage()) {
        Event hide(kHideAd, sketch, EventParameter::fromObject(sketch));
        EventManager::instance()->sendEvent(&hide);
    }
    m_effects.clear();
    clearElementImages();
    releaseSketch();
    m_group.elements.clear();
    m_laidOut.elements.clear();
    Widget::leave();
}

// The effects get a copy, so what they do to the elapsed value does not reach Widget::update. The
// group comparison checks the name and the element pointers.
void BaseGroupLandscapeWidgetElements::update(double& elapsedMs) {
    double elapsed = elapsedMs;
    m_effects.update(elapsed);
    if (m_group != m_laidOut) setNeedsLayout();
    Widget::update(elapsedMs);
}

void BaseGroupLandscapeWidgetElements::buttonClicked(YButton* button) {
    // Only the pane's own close button counts, and only while m_effects holds no effector at all,
    // finished or not.
    if (!button || button != m_closeButton || !m_effects.empty() || !m_gameWidget) return;
    m_gameWidget->closeGroup(this, m_group.name, false);
}

// Old children are deleted before new ones are made, and the group is copied first so
// rememberLayout records the state this layout was built from.
void GroupLandscapeWidgetElements::layoutChildren() {
    Widget::layoutChildren();
    clearElementImages();
    const LandscapeGroup copy = m_group;

    if (Widget* placeholder = findChild("group_placeholder", true)) {
        placeholder->setFrame(placeholder->getInitialFrame());
        auto* button = new GroupImage(m_group.name, "group");
        button->setShowText(true);
        button->enter();
        placeholder->addChild(button, 0, true);
        button->setFrame(placeholder->getLocalBounds());
        button->setDelegate(this);
        m_closeButton = button;
    }
    // A pane laid out again is drawn whole, like its new element images: a
    // presentation ends with the frame and the sketch faded out and a close
    // with the frame shrunk to nothing, and the pane that stays open after a
    // presented pair must not keep either.
    loadSketch();
    if (YImage* sketch = sketchImage()) sketch->setAlpha(1.0f);
    if (Widget* frame = findChild("group_frame", false)) {
        frame->setFrame(frame->getInitialFrame());
        // A frame whose initial width is zero is sized from its children instead.
        if (frame->getFrame().width == 0.0f) frame->fitToChildren(false);
        const float scale = frame->getInitialScale().x;
        // Only the x component of the initial scale is used, on all three axes.
        frame->getTransform().setScale(ofPoint(scale, scale, scale));
        frame->setAlpha(1.0f);
    }

    Widget* slots = findChild(kSlotsName, true);
    if (slots) {
        auto* emptyTemplate = dynamic_cast<YImage*>(findChild("empty", true));
        for (size_t i = 0; i < m_group.elements.size(); ++i) {
            // Slots are children named "0", "1" and so on; the first missing number stops the
            // loop, so elements past the last slot get no image.
            Widget* slot = slots->findChild(std::to_string(i), true);
            if (!slot) break;
            Game::ElementInfo* element = m_group.elements[i];
            Widget* widget = nullptr;
            if (element->count > 0) {
                // Element "a1" in slot 2 is named "a12". The image's taps and drags go to the game
                // widget, not to this pane.
                auto* image = new ElementImage(element, element->name + std::to_string(i));
                double none = 0.0;
                image->update(none);
                image->fitToChildren(false);
                image->setDelegate(m_gameWidget);
                widget = image;
            } else {
                // Elements with count 0 or less get the empty-slot picture, which elementUnder
                // never picks.
                widget = new EmptySlotImage("empty" + std::to_string(i),
                                            emptyTemplate ? emptyTemplate->getImagePath() : std::string());
            }
            widget->enter();
            widget->didAppear();
            slot->addChild(widget, 0, true);
            m_elementImages.push_back(widget);
            // The widget sits at the slot's origin and keeps its size unless it is wider or taller
            // than the slot; then it takes the whole slot, so 120x80 in a 100x100 slot becomes
            // 100x100.
            widget->setPosition(0.0f, 0.0f);
            const ofRectangle bounds = slot->getLocalBounds();
            const ofRectangle frame = widget->getFrame();
            if (frame.width > bounds.width || frame.height > bounds.height) widget->setFrame(bounds);
        }
    }
    rememberLayout(copy);
}

std::pair<ElementImage*, float> GroupLandscapeWidgetElements::elementUnder(Widget* dragged) {
    Widget* slots = findChild(kSlotsName, true);
    // Only visible ElementImages are candidates, so empty slots never count as covered.
    if (!dragged || !slots) return {nullptr, 0.0f};
    return mostOverlapped<ElementImage>(slots, dragged, m_elementImages, [](Widget* widget) {
        auto* image = dynamic_cast<ElementImage*>(widget);
        return image && image->isVisible() ? image : nullptr;
    });
}
