#include "ui/Dialog.h"

#include <tinyxml.h>

#include "animation/EffectorWidget.h"
#include "core/EventManager.h"
#include "core/GlobalConstants.h"
#include "media/MediaServices.h"
#include "media/MusicManager.h"
#include "media/SoundLoader.h"
#include "ui/DialogManager.h"
#include "utils/ofLog.h"

namespace {

constexpr double kAppearMs = 200.0;
constexpr double kDismissMs = 150.0;

}  // namespace

std::string Dialog::logName() const { return getName().empty() ? getXmlFile() : getName(); }

Dialog::Dialog() = default;

Dialog::Dialog(const std::string& name) : Widget(name) {}

void Dialog::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    if (const std::string* animate = element->Attribute(std::string("animate"))) animateName = *animate;
    if (const std::string* playList = element->Attribute(std::string("play_list"))) playListName = *playList;
    storedFrame = getFrame();
}

EffectorWidget* Dialog::makeEffector(EasingFunction easing, double durationMs) {
    if (animateName.empty()) return nullptr;
    EffectorWidget* effector = createEffectorByName(animateName);
    if (!effector) return nullptr;
    // Only these four settings: the key picks a ready-made animation with
    // the values its class starts with.
    effector->easing = easing;
    effector->duration = durationMs;
    effector->delegate = this;
    effector->setTarget(this);
    return effector;
}

void Dialog::enter() {
    Widget::enter();
    chain.clear();
    setFrame(storedFrame);
    if (EffectorWidget* effector = makeEffector(&easeSinDiminish, kAppearMs)) chain.add(effector);
    // The start values apply before the first frame is drawn.
    double zero = 0.0;
    chain.update(zero);
    dismissing = false;
    logMessage(OF_VERBOSE, "dialog \"%s\" opens", logName().c_str());
    // Clicks are refused while the dialog comes in.
    if (chain.isFinished()) logMessage(OF_VERBOSE, "dialog \"%s\" takes input", logName().c_str());
    sendEventByName(e_dialog_show, this);
    playPropertySound("sfx_dlg_appear");
    if (!playListName.empty()) {
        if (MediaServices* media = mediaServices()) {
            MusicManager& music = media->getMusicManager();
            savedPlayList = music.currentPlayListName();
            music.playList(playListName);
        }
    }
}

void Dialog::leave() {
    if (!savedPlayList.empty()) {
        if (MediaServices* media = mediaServices()) media->getMusicManager().playList(savedPlayList);
        savedPlayList.clear();
    }
    Widget::leave();
    sendEventByName(e_dialog_hide, this);
}

void Dialog::update(double& elapsedMs) {
    chain.update(elapsedMs);
    Widget::update(elapsedMs);
}

bool Dialog::touchDown(const ofPoint& point) {
    if (isAnimating()) return true;
    return Widget::touchDown(point);
}

void Dialog::dismiss() {
    // Once is enough: a second dismiss would move the queue on again and
    // lose the dialog being taken down.
    if (dismissing) return;
    chain.clear();
    if (EffectorWidget* effector = makeEffector(&easeSinExpand, kDismissMs)) {
        effector->reverse();
        chain.add(effector);
    }
    dismissing = true;
    if (manager) manager->advance();
    playPropertySound("sfx_dlg_dismiss");
}

void Dialog::closeNow() {
    willDisappear();
    leave();
}

void Dialog::cancel() {
    setCancelResult();
    dismiss();
}

bool Dialog::isAnimating() { return !chain.isFinished(); }

void Dialog::playPropertySound(const std::string& property) {
    const std::string sound = getValue(property, std::string());
    if (sound.empty()) return;
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled(sound);
}

void Dialog::effectorFinished(Effector* effector) {
    (void)effector;
    // An animation that moved or resized the dialog leaves it where the
    // layout file put it.
    if (dismissing) return;
    setFrame(storedFrame);
    logMessage(OF_VERBOSE, "dialog \"%s\" takes input", logName().c_str());
}
