/*
 * A push button on top of YImage, with one picture per named state. It reads its pictures, click
 * commands, events and messages from a layout element and acquires the pictures from the image
 * cache. A touch that starts inside it either lays a "pressed" overlay image over it or plays a
 * down animation and shows the "pressed" children. A release inside runs performClick, which
 * checks a liveness token after each step that might delete the button. While hovered, a glow
 * value rises, and drawing adds a second, additive pass of the picture.
 */
#include "ui/YButton.h"

#include <tinyxml.h>

#include <algorithm>

#include "animation/AnimationController.h"
#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/SimpleMessageQueue.h"
#include "core/YEvent.h"
#include "kit/ofGraphics.h"
#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// Child names and layout files findOrMakeEffect uses when no direct child of that name exists.
const char kDownEffect[] = "button_down_effect";
const char kUpEffect[] = "button_up_effect";
const char kDownEffectFile[] = "interface/button_down_effect.xml";
const char kUpEffectFile[] = "interface/button_up_effect.xml";

}  // namespace

YButton::YButton() = default;

YButton::YButton(const std::string& name) { setName(name); }

YButton::~YButton() { removePressedOverlay(); }

// --- Reading ---

void YButton::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    // A null element leaves the button untouched, widget attributes included.
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    // A layout with no size marks the button auto-sized and fits it to its picture.
    if (m_frame.width == 0.0f && m_frame.height == 0.0f) {
        m_autoSize = true;
        fitToTexture(false);
    }
    // The key "" holds the default state's picture; paths resolve against the layout's base path.
    if (const std::string* image = element->Attribute(std::string("image")))
        m_stateImages[""] = resolveRelativePath(basePath, *image);
    if (const std::string* pressed = element->Attribute(std::string("pressed"))) {
        m_stateImages["pressed"] = resolveRelativePath(basePath, *pressed);
        m_hasPressedImage = true;
    }
    if (const std::string* sound = element->Attribute(std::string("sound"))) m_clickSound = *sound;
    // Read only when present, so the default of true stays otherwise.
    if (element->Attribute("hoverable")) m_hoverable = xmlGetInt(element, "hoverable", 1) != 0;
    readCommands(element, "Click", m_clickCommands);
    for (const TiXmlElement* state = element->FirstChildElement("State"); state;
         state = state->NextSiblingElement("State")) {
        const std::string name = xmlGetString(state, "name", "");
        const std::string image = xmlGetString(state, "image", "");
        // A State missing its name or image is skipped.
        if (name.empty() || image.empty()) continue;
        m_stateImages[name] = resolveRelativePath(basePath, image);
        // Runs after the "pressed" attribute, so a State named "pressed" turns the overlay mode
        // off: a press then uses the animations and the "pressed" children, while setState can
        // still show that picture.
        if (name == "pressed") m_hasPressedImage = false;
    }
    m_downEffect = findOrMakeEffect(kDownEffect, kDownEffectFile);
    m_upEffect = findOrMakeEffect(kUpEffect, kUpEffectFile);
    setFlipX(xmlGetLeadingInt(element, "flip_x", 0) != 0);
    setFlipY(xmlGetLeadingInt(element, "flip_y", 0) != 0);
    YEvent::readList(element, m_clickEvents, this);
    // Cleared first, so reading the element again does not duplicate the messages.
    m_clickMessages.clear();
    for (const TiXmlElement* message = element->FirstChildElement("Message"); message;
         message = message->NextSiblingElement("Message")) {
        const std::string* name = message->Attribute(std::string("name"));
        const std::string* value = message->Attribute(std::string("value"));
        if (name && value) m_clickMessages.emplace_back(*name, *value);
    }
}

AnimationController* YButton::findOrMakeEffect(const std::string& name, const std::string& file) {
    // Searches direct children only; a child of that name that is not an AnimationController gets
    // a new effect beside it.
    if (auto* existing = dynamic_cast<AnimationController*>(findChild(name, false))) return existing;
    auto* effect = new AnimationController(name);
    effect->setXmlFile(file);
    effect->loadPendingXml();
    effect->setOwned(true);
    addChild(effect, 100, true);
    effect->enter();
    return effect;
}

void YButton::loadEffects() {
    // The flag is set first, so stopDownPlayUp and touchDown will play the effects.
    m_flags |= kFlagPressEffects;
    m_downEffect = findOrMakeEffect(kDownEffect, kDownEffectFile);
    m_upEffect = findOrMakeEffect(kUpEffect, kUpEffectFile);
}

AnimationController* YButton::getDownEffect() const { return m_downEffect.get(); }

AnimationController* YButton::getUpEffect() const { return m_upEffect.get(); }

void YButton::addCommand(const std::string& name, const std::string& param, const std::string& handler) {
    m_clickCommands.emplace_back(name, std::vector<std::string>{param}, handler);
}

// --- Pictures and states ---

void YButton::loadResources(bool async) {
    ImageManager* images = mediaImages();
    if (!images) return;
    // Async mode only queues each path at the button's priority and stores nothing, so a later
    // synchronous call still acquires the pictures. The synchronous path skips states already
    // held, so nothing is acquired twice.
    for (const auto& [state, path] : m_stateImages) {
        if (path.empty()) continue;
        if (async) {
            images->getLoader()->enqueue(path, m_prior);
        } else if (m_stateTextures.find(state) == m_stateTextures.end()) {
            m_stateTextures[state] = images->acquireImage(path);
        }
    }
}

void YButton::unloadResources() {
    ImageManager* images = mediaImages();
    for (const auto& [state, path] : m_stateImages) {
        if (path.empty()) continue;
        // States whose picture was never acquired have nothing to release.
        auto held = m_stateTextures.find(state);
        if (held == m_stateTextures.end()) continue;
        // The region must not keep pointing at a picture the cache may drop;
        // its source stays for the next enter.
        if (held->second && m_region.image == held->second) m_region.image = nullptr;
        ScalingImage* picture = held->second;
        m_stateTextures.erase(held);
        // A failed acquire holds nothing to give back.
        if (images && picture) images->releaseImage(path);
    }
}

ScalingImage* YButton::stateTexture(const std::string& name) const {
    auto it = m_stateTextures.find(name);
    return it == m_stateTextures.end() ? nullptr : it->second;
}

// A state without a picture keeps whatever picture is shown.
void YButton::refreshTexture() {
    if (ScalingImage* picture = stateTexture(m_currentState)) YImage::setTexture(picture);
}

void YButton::setTexture(ScalingImage* image) {
    m_stateTextures[""] = image;
    m_stateImages.erase("");
    refreshTexture();
}

ScalingImage* YButton::getTexture() const { return stateTexture(""); }

void YButton::showStateChildren(const std::string& name) {
    // An unknown non-empty name returns early, so the children shown before stay visible.
    if (!name.empty() && m_stateChildren.find(name) == m_stateChildren.end()) return;
    const std::string& shown = name.empty() ? std::string("default") : name;
    // Only children registered under the shown name stay visible; for example, "pressed" hides the
    // "normal" and "default" children.
    for (const auto& [state, child] : m_stateChildren)
        if (Widget* widget = child.get()) widget->setVisible(state == shown);
}

void YButton::setState(const std::string& name) {
    // Setting the current state again changes nothing, and an overlay stays.
    if (name == m_currentState) return;
    removePressedOverlay();
    showStateChildren(name);
    m_currentState = name;
    refreshTexture();
}

// --- Life cycle ---

void YButton::enter() {
    Widget::enter();
    refreshTexture();
    // The press scale goes back to identity, so beginDraw takes its plain path.
    m_pressScale = ofPoint(1.0f, 1.0f, 0.0f);
    // Rebuilt on every enter from direct children, so it never holds a child from an earlier
    // layout.
    m_stateChildren.clear();
    for (const char* name : {"pressed", "normal", "default"})
        if (Widget* child = findChild(name, false)) m_stateChildren[name] = child;
    for (const auto& entry : m_stateImages) {
        if (entry.first.empty()) continue;
        if (Widget* child = findChild(entry.first, false)) m_stateChildren[entry.first] = child;
    }
    // Without a "normal" child, nothing is hidden or shown.
    showStateChildren("normal");
}

void YButton::leave() {
    Widget::leave();
    m_pressed = false;
}

// --- Touches ---

void YButton::removePressedOverlay() {
    // Deleting it unlinks it from the button when it is shown.
    delete m_pressedOverlay;
    // Nulled so that a second call, or the destructor, does not delete it again.
    m_pressedOverlay = nullptr;
}

void YButton::stopDownPlayUp() {
    AnimationController* down = m_downEffect.get();
    AnimationController* up = m_upEffect.get();
    // The animations run only when both exist and the press-effects flag is on.
    if (!down || !up || !(m_flags & kFlagPressEffects)) return;
    down->stop();
    up->play(true);
}

void YButton::unpress() {
    // Overlay mode: the overlay goes and the current state's picture shows again.
    if (m_hasPressedImage) {
        removePressedOverlay();
        refreshTexture();
        return;
    }
    stopDownPlayUp();
    showStateChildren("normal");
}

bool YButton::touchDown(const ofPoint& point) {
    // A child that takes the touch keeps the button from being pressed.
    if (Widget::touchDown(point)) return true;
    if (!m_enabled) return false;
    m_pressed = m_localBounds.inside(toLocal(point));
    if (!m_pressed) return false;
    if (m_hasPressedImage) {
        // Made once per press and deleted on release. Without a loaded "pressed" picture it is
        // never added as a child, so nothing shows.
        if (!m_pressedOverlay) {
            m_pressedOverlay = new YImage();
            m_pressedOverlay->setName("pressed");
            if (ScalingImage* picture = stateTexture("pressed")) {
                m_pressedOverlay->setTexture(picture);
                m_pressedOverlay->setFrame(ofRectangle(0.0f, 0.0f, m_frame.width, m_frame.height));
                addChild(m_pressedOverlay, 0, true);
            }
        }
    } else {
        if (AnimationController* down = m_downEffect.get())
            if (m_flags & kFlagPressEffects) down->play(true);
        showStateChildren("pressed");
    }
    return true;
}

void YButton::touchMoved(const ofPoint& point) {
    // Touches the button did not take go to the base widget.
    if (!(m_pressed && m_enabled)) {
        Widget::touchMoved(point);
        return;
    }
    // Dragging out ends the press for good; later moves go to the base widget, so dragging back in
    // does not press again.
    m_pressed = m_localBounds.inside(toLocal(point));
    if (m_pressed) return;
    // The state falls back to default unless it is "disabled", so unpress shows the default
    // picture.
    if (m_hasPressedImage && m_currentState != "disabled") m_currentState.clear();
    unpress();
}

void YButton::touchUp(const ofPoint& point) {
    if (!(m_pressed && m_enabled)) {
        Widget::touchUp(point);
        return;
    }
    m_pressed = false;
    // A release outside only ends the visuals.
    if (m_localBounds.inside(toLocal(point))) {
        // A click may close the dialog or screen that holds the button.
        const LivenessToken alive = livenessToken();
        performClick();
        if (!alive.isAlive()) return;
    }
    unpress();
}

void YButton::touchCancelled(const ofPoint& point) {
    if (!(m_pressed && m_enabled)) {
        Widget::touchCancelled(point);
        return;
    }
    m_pressed = false;
    unpress();
}

// --- Clicks ---

void YButton::performClick() {
    // The release visuals come first, so they run even when a command deletes the button.
    if (m_hasPressedImage) {
        refreshTexture();
    } else {
        stopDownPlayUp();
    }
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled(m_clickSound);

    // Each step may delete the button (a command that closes its dialog);
    // what follows then is skipped rather than run on a dead button.
    const LivenessToken alive = livenessToken();
    // Copies: a handler may change the lists.
    const std::vector<Command> commands = m_clickCommands;
    // Each command goes to the handlers of getCommandHandlers; iteration stops once the button is
    // gone.
    for (const Command& command : commands) {
        dispatchCommand(getCommandHandlers(), command);
        if (!alive.isAlive()) return;
    }
    // Indexed through the member list; the loop stops as soon as the button is destroyed.
    for (size_t i = 0; i < m_clickEvents.size(); ++i) {
        EventManager::instance()->sendEvent(m_clickEvents[i].get());
        if (!alive.isAlive()) return;
    }
    if (AppServices* app = appServices()) {
        for (const auto& [name, value] : m_clickMessages) app->getMessageQueue().addMessage(name, value);
    }
    // Virtual, so a subclass can replace telling the delegate.
    click();
    if (!alive.isAlive()) return;
    // Sent only while the button lives, with "{}" as its payload.
    YEvent interaction(e_user_interaction, this, "{}");
    EventManager::instance()->sendEvent(&interaction);
}

void YButton::click() {
    if (m_delegate) m_delegate->buttonClicked(this);
}

void YButton::press() {
    // Bypasses m_enabled. In overlay mode the state becomes "pressed" and stays so after the
    // click, since performClick only refreshes the current state's picture.
    m_pressed = true;
    if (m_hasPressedImage) {
        m_currentState = "pressed";
        refreshTexture();
    } else if (AnimationController* down = m_downEffect.get()) {
        if (m_flags & kFlagPressEffects) down->play(true);
    }
    performClick();
}

// --- Hover and glow ---

bool YButton::mouseMoved(const ofPoint& point) {
    // Without the hover flag, hover is never tracked and the glow only falls.
    if (!(m_flags & kFlagHover)) return false;
    const bool wasHovered = m_hovered;
    m_hovered = m_localBounds.inside(toLocal(point));
    // The sound plays only on entering, not on every move inside.
    if (m_hovered && !wasHovered && m_hoverable) playHoverSound();
    return m_hovered && m_hoverable;
}

void YButton::playHoverSound() {
    const std::string sound = getValue("sfx_btn_hover", "");
    if (sound.empty()) return;
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled(sound);
}

void YButton::update(double& elapsedMs) {
    // A button that is not hoverable or not enabled keeps its glow frozen.
    if (m_hoverable && m_enabled) {
        // The screen may have moved under a still mouse.
        if (m_hovered) m_hovered = isUnderPointer();
        // For a 100 ms frame while hovered, the glow gains 0.25, so it goes from 0 to 1 in 0.4 s
        // and back to 0 in 0.5 s, clamped to 0..1.
        const double rate = (m_flags & kFlagHover) && m_hovered ? 2.5 : -2.0;
        const double glow = static_cast<double>(m_highlight) + elapsedMs / 1000.0 * rate;
        m_highlight = static_cast<float>(std::min(1.0, std::max(0.0, glow)));
    }
    Widget::update(elapsedMs);
}

// --- Drawing and size ---

void YButton::beginDraw() {
    if (m_pressScale.x == 1.0f && m_pressScale.y == 1.0f) {
        Widget::beginDraw();
        return;
    }
    // The scale is multiplied only for the drawing and restored at once, so getScale and the
    // matrix used for hit tests keep the layout value. For scale (2, 2) and press scale (0.9,
    // 0.9), it draws at 1.8.
    const ofPoint scale = m_transform.getScale();
    m_transform.setScale(ofPoint(scale.x * m_pressScale.x, scale.y * m_pressScale.y, scale.z * m_pressScale.z));
    Widget::beginDraw();
    m_transform.setScale(scale);
}

void YButton::drawSelf() {
    YImage::drawSelf();
    // A glow at or below 0.001 skips the second pass.
    if (!m_hoverable || m_highlight <= 0.001f) return;
    // Alpha comes from the top byte of m_color; at 255 and full glow, 255 × 0.3 = 76.5 truncates
    // to 76.
    const auto alpha = static_cast<int>(static_cast<float>(m_color >> 24) * m_highlight * 0.3f);
    ofPushColor(255, 255, 255, alpha);
    ofEnableAdditiveBlending();
    YImage::drawSelf();
    // Alpha blending is restored before the colour pops, so later drawing is not additive.
    ofEnableAlphaBlending();
    ofPopColor();
}

void YButton::onChildResized() {
    // Only a button whose initial frame had no size follows its children.
    if (m_initialFrame.width == 0.0f && m_initialFrame.height == 0.0f) YImage::fitToChildren(false);
}
