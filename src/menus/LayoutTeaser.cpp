/*
 * Plays a scripted teaser. loadFromXml reads the screen's clip, default stage length, music and
 * skip switch, and enter() loads the script file and starts its first "Stage". Each stage sets the
 * caption, shows the blink widget with a transition sound, fixes its end time and runs its
 * "Action" children. Those actions show widgets and play their animation controllers, add named
 * motions to m_motions, dispatch commands or play a voice. update() advances the stage clock,
 * follows the music position while the teaser's own track plays, and starts the next stage once
 * the clock passes the end. Touches and back skip ahead, and leave() stops animations and music
 * and reports the time watched.
 */
#include "menus/LayoutTeaser.h"

#include <tinyxml.h>

#include "animation/AnimationController.h"
#include "animation/EffectorImage.h"
#include "animation/EffectorWidgetMoveSin.h"
#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "media/MediaServices.h"
#include "media/MusicManager.h"
#include "media/SoundLoader.h"
#include "menus/TeaserWidgets.h"
#include "shop/BoxServices.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"

namespace {

const char kTransitionSound[] = "quest_intro_transition";

// Walks the whole subtree depth-first, so a controller nested at any depth under a shown widget is
// played.
void collectControllers(Widget* widget, std::vector<WidgetHandle<AnimationController>>& out) {
    if (auto* controller = dynamic_cast<AnimationController*>(widget)) out.emplace_back(controller);
    for (Widget* child : widget->getChildren()) collectControllers(child, out);
}

const TiXmlElement* nextStage(const TiXmlElement* stage) {
    return stage ? stage->NextSiblingElement("Stage") : nullptr;
}

// "param" and the "value" of each "Param" child, as commands read them.
std::vector<std::string> actionParameters(const TiXmlElement* action) {
    std::vector<Command> commands;
    readCommand(action, commands);
    // Only the first command read from the action supplies parameters; with none, the list is
    // empty.
    return commands.empty() ? std::vector<std::string>() : commands.front().params;
}

}  // namespace

LayoutTeaser::LayoutTeaser() = default;

LayoutTeaser::~LayoutTeaser() = default;

void LayoutTeaser::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    removeAllChildren();
    // The skip switch goes back to its default before loading, so a screen file without "skip"
    // allows skipping.
    m_skipAllowed = true;
    Layout::loadFromXml(basePath, element);
    // Music is cleared after the base load, so the track comes only from this element's "music"
    // attribute.
    m_music.clear();
    if (!element) return;
    // Captions and icons come in from past the screen's left edge: the
    // screen keeps them to its design area, off the letterbox bars, unless
    // its file says how it clips.
    if (!element->Attribute("clip")) setClip(kClipScreen);
    m_defaultStageLength = teaserMilliseconds(element, "stage_time", 0.0);
    m_music = xmlGetString(element, "music", "");
    // A "skip" of 0 disables skipping by touch. Back still calls skip().
    m_skipAllowed = xmlGetInt(element, "skip", 1) != 0;
}

void LayoutTeaser::enter() {
    Layout::enter();
    // All per-run state is reset, so entering again replays the teaser from its first stage.
    m_voiceHandle = 0;
    m_finished = false;
    m_inPlace = false;
    m_motions.clear();
    m_nameCounter = 0;
    m_stageClock = 0.0;
    m_stageEnd = 0.0;
    m_text = dynamic_cast<Label*>(findChild("teaser_text", true));
    m_blink = findChild("blink", false);
    if (Widget* skipButton = findChild("skip", false)) skipButton->setVisible(isSkippable());

    readScript();
    const TiXmlElement* root = m_script->RootElement();
    // Stages are read only under a "Layout" root. Any other root, or an empty document, marks the
    // teaser finished at once.
    m_cursor = root && root->ValueStr() == "Layout" ? root->FirstChildElement("Stage") : nullptr;
    if (m_cursor)
        startStage();
    else
        m_finished = true;
}

void LayoutTeaser::readScript() {
    // A fresh document on every call means a failed read leaves no root, which enter() treats as
    // no stages.
    m_script = std::make_unique<TiXmlDocument>();
    AppServices* services = appServices();
    BoxServices* boxes = boxServices();
    Device* device = getDevice();
    const std::string file = getXmlFile();
    if (!services || !boxes || !device || file.empty()) return;
    std::string text;
    // The localized copy is tried first; the aspect-specific path is the fallback.
    std::string path = boxes->localizedPath(file);
    if (!device->readResource(path, text)) {
        path = services->aspectPath(file);
        if (!device->readResource(path, text)) {
            logMessage(OF_WARNING, "teaser: no script in %s", path.c_str());
            return;
        }
    }
    if (!xmlParseText(m_script.get(), text, true)) {
        logMessage(OF_WARNING, "teaser: the script %s does not parse; no stage runs", path.c_str());
        // A parse failure also leaves an empty document rather than a half-read one.
        m_script = std::make_unique<TiXmlDocument>();
    }
}

void LayoutTeaser::didAppear() {
    Layout::didAppear();
    // In place only from here on; draw() needs this before it counts a stage as shown.
    m_inPlace = true;
    MediaServices* media = mediaServices();
    if (!m_music.empty()) {
        if (media) media->getMusicManager().play(m_music);
        // m_noMusic tells ownMusicPlays not to follow the music clock when the screen has no track
        // of its own.
        m_noMusic = false;
    } else {
        m_noMusic = true;
    }
    // Watch time starts once the screen has appeared, not when it is entered.
    m_watchTime = 0.0;
}

void LayoutTeaser::leave() {
    m_inPlace = false;
    // Effectors still running are finished before the handles go, so they leave their widgets at
    // their end state.
    finishAnimations();
    m_motions.clear();
    m_nameCounter = 0;
    m_blink = WidgetHandle<Widget>();
    m_text = WidgetHandle<Label>();
    Layout::leave();
    MediaServices* media = mediaServices();
    if (media && !m_music.empty() && media->getMusicManager().isPlaying())
        media->getMusicManager().stopIfPlaying(m_music);
    // Reports the milliseconds counted since didAppear, skipped stages included.
    Event watched(event_teaser_watch_time, this, EventParameter::fromNumber(m_watchTime));
    EventManager::instance()->sendEvent(&watched);
}

void LayoutTeaser::finishAnimations() {
    for (const WidgetHandle<AnimationController>& handle : m_animations) {
        AnimationController* controller = handle.get();
        // Only controllers that are still alive and playing have their effector finished; the list
        // is then emptied for the next stage.
        if (controller && controller->isPlaying() && controller->getEffector()) controller->getEffector()->finish();
    }
    m_animations.clear();
}

bool LayoutTeaser::ownMusicPlays() {
    MediaServices* media = mediaServices();
    if (!media || m_music.empty() || m_noMusic) return false;
    MusicManager& music = media->getMusicManager();
    // True only while the music manager plays this screen's own track, so another track never
    // drives the stage clock.
    return music.isPlaying() && music.currentName() == m_music;
}

void LayoutTeaser::update(double& elapsedMs) {
    // Logged in the update after the frame, never before it: the window has
    // shown the stage by then, and the stage cannot have moved on since.
    if (m_stageDrawnWhole && !m_stageShownLogged) {
        m_stageShownLogged = true;
        logMessage(OF_VERBOSE, "teaser: stage \"%s\" shown", m_stageText.c_str());
    }
    Layout::update(elapsedMs);
    m_stageClock += elapsedMs;
    m_watchTime += elapsedMs;
    m_motions.update(elapsedMs);
    // While the teaser's track plays, its position replaces the counted clock, keeping stages in
    // step with the music even after a stall.
    if (ownMusicPlays()) m_stageClock = mediaServices()->getMusicManager().getPosition();
    // Example: with m_stageEnd at 5500 and the music at 5520, the next stage starts in this
    // update.
    if (m_stageClock >= m_stageEnd && !m_finished) startStage();
}

void LayoutTeaser::draw() {
    Layout::draw();
    const Widget* blink = m_blink.get();
    // A stage counts as drawn whole only while the blink overlay is absent or hidden.
    if (m_inPlace && isVisible() && !(blink && blink->isVisible())) m_stageDrawnWhole = true;
}

void LayoutTeaser::startStage() {
    if (!m_cursor) {
        m_finished = true;
        return;
    }
    const TiXmlElement* stage = m_cursor;
    // A stage without "text" logs an empty name and keeps the previous caption.
    m_stageText = stage->Attribute("text") ? stage->Attribute("text") : "";
    m_stageDrawnWhole = false;
    m_stageShownLogged = false;
    logMessage(OF_NOTICE, "teaser: stage \"%s\" starts", m_stageText.c_str());
    if (Widget* blink = m_blink.get()) {
        blink->setVisible(true);
        // The transition sound plays only when the screen has a blink widget.
        if (MediaServices* media = mediaServices()) media->getSoundLoader().playIfEnabled(kTransitionSound);
    }
    if (const char* text = stage->Attribute("text"))
        if (Label* caption = m_text.get()) caption->setText(true, text);
    // The end is measured from the current clock: at 3000 with a "time" of 2500, the stage ends at
    // 5500. Without "time", the screen's stage_time applies.
    m_stageEnd = m_stageClock + teaserMilliseconds(stage, "time", m_defaultStageLength);
    // Animations started by the previous stage end before this stage's actions start new ones.
    finishAnimations();
    for (const TiXmlElement* action = stage->FirstChildElement("Action"); action;
         action = action->NextSiblingElement("Action"))
        runAction(action);
    // The actions may have left the screen, but the script stays ours.
    m_cursor = nextStage(stage);
    // Marks the teaser finished once the last stage has started; update() then starts no more
    // stages.
    if (!m_cursor) m_finished = true;
}

void LayoutTeaser::addMotion(const TiXmlElement* action, const std::string& item, Effector* motion) {
    std::string name = xmlGetString(action, "id", "");
    // Unnamed motions get the item name plus a running count, so "cloud" becomes "cloud1",
    // "cloud2" and so on; "stop" erases by this name.
    if (name.empty()) name = item + std::to_string(++m_nameCounter);
    m_motions.addNamed(motion, name);
}

void LayoutTeaser::runAction(const TiXmlElement* action) {
    const std::string kind = xmlGetString(action, "name", "");
    const std::string item = xmlGetString(action, "item", "");
    auto image = [&]() { return dynamic_cast<YImage*>(findChild(item, true)); };

    if (kind == "show") {
        Widget* widget = findChild(item, true);
        if (!widget) return;
        widget->setVisible(true);
        // Controllers are appended to the stage's list, and every listed controller is told to
        // play, including those from earlier "show" actions of the same stage.
        collectControllers(widget, m_animations);
        for (const WidgetHandle<AnimationController>& handle : m_animations)
            if (AnimationController* controller = handle.get()) controller->play(true);
    } else if (kind == "hide") {
        if (Widget* widget = findChild(item, true)) widget->setVisible(false);
    } else if (kind == "move_speed") {
        if (YImage* target = image())
            addMotion(action, item,
                      new EffectorImageMoveSpeed(
                          ofPoint(xmlGetFloat(action, "speed_x", 0.0f), xmlGetFloat(action, "speed_y", 0.0f), 0.0f),
                          target));
    } else if (kind == "move_sin") {
        if (YImage* target = image())
            addMotion(action, item,
                      new EffectorWidgetMoveSin(
                          target,
                          ofPoint(xmlGetFloat(action, "speed_x", 0.0f), xmlGetFloat(action, "speed_y", 0.0f), 0.0f),
                          ofPoint(xmlGetFloat(action, "amp_x", 0.0f), xmlGetFloat(action, "amp_y", 0.0f), 0.0f),
                          ofPoint(0.0f, 0.0f, 0.0f)));
    } else if (kind == "rotate_speed") {
        YImage* target = image();
        // Rotation and scaling by speed need an explicit "speed"; scale_sin needs "amp". Without
        // them no motion is added.
        if (target && action->Attribute("speed"))
            addMotion(action, item, new EffectorImageRotateSpeed(target, xmlGetFloat(action, "speed", 0.0f)));
    } else if (kind == "rotate_sin") {
        if (YImage* target = image())
            addMotion(action, item,
                      new EffectorImageRotateSin(ofPoint(xmlGetFloat(action, "center_x", -1.0f),
                                                         xmlGetFloat(action, "center_y", -1.0f), 0.0f),
                                                 target, xmlGetFloat(action, "speed", 1.0f),
                                                 xmlGetFloat(action, "amp", 0.0f)));
    } else if (kind == "scale_speed") {
        YImage* target = image();
        if (target && action->Attribute("speed"))
            addMotion(action, item, new EffectorImageScaleSpeed(target, xmlGetFloat(action, "speed", 0.0f)));
    } else if (kind == "scale_sin") {
        YImage* target = image();
        if (target && action->Attribute("amp"))
            addMotion(action, item,
                      new EffectorImageScaleSin(target, xmlGetFloat(action, "speed", 1.0f),
                                                xmlGetFloat(action, "amp", 0.0f)));
    } else if (kind == "stop") {
        m_motions.eraseByName(xmlGetString(action, "id", ""));
    } else if (kind == "command") {
        std::vector<Command> commands;
        readCommand(action, commands);
        // Only the first command in the action is dispatched, to the screen's own handlers.
        if (!commands.empty()) dispatchCommand(getCommandHandlers(), commands.front());
    } else if (kind == "custom") {
        auto* handler = dynamic_cast<CommandHandler*>(findChild(item, true));
        const char* cmd = action->Attribute("cmd");
        // The widget named by "item" must itself handle commands and the action must carry "cmd";
        // otherwise nothing happens.
        if (handler && cmd) handler->handleCommand(cmd, actionParameters(action));
    } else if (kind == "voice") {
        const char* id = action->Attribute("id");
        MediaServices* media = mediaServices();
        if (!id || !media) return;
        SoundLoader& sounds = media->getSoundLoader();
        // A new voice stops the previous one first, so at most one teaser voice plays at a time.
        if (m_voiceHandle != 0) {
            if (sounds.voicesEnabled) sounds.stopSound(m_voice, SoundLoader::Table::Voices, m_voiceHandle);
            m_voiceHandle = 0;
        }
        m_voice = id;
        m_voiceHandle = sounds.playVoice(m_voice);
    }
}

bool LayoutTeaser::touchDown(const ofPoint& point) {
    // An open dialog gets the touch; otherwise touches are swallowed, and the release may skip.
    if (topDialog()) return Layout::touchDown(point);
    return true;
}

void LayoutTeaser::touchUp(const ofPoint& point) {
    if (topDialog()) {
        Layout::touchUp(point);
        return;
    }
    if (isSkippable()) skip();
}

// Back skips without the isSkippable check that touches go through.
void LayoutTeaser::onBack() { skip(); }

void LayoutTeaser::skip() {
    MediaServices* media = mediaServices();
    if (media && m_voiceHandle != 0) {
        SoundLoader& sounds = media->getSoundLoader();
        if (sounds.voicesEnabled) sounds.stopSound(m_voice, SoundLoader::Table::Voices, m_voiceHandle);
        m_voiceHandle = 0;
        m_voice.clear();
    }
    // ownMusicPlays has already found media, so the music manager is reachable here.
    if (ownMusicPlays()) {
        MusicManager& music = media->getMusicManager();
        if (music.canSeek()) {
            // Seeking to the stage end lets the next update read a clock at or past m_stageEnd and
            // start the next stage there.
            music.setPosition(m_stageEnd);
        } else {
            while (!m_finished) startStage();
        }
    } else {
        // Without its own music, the teaser moves straight to the next stage.
        startStage();
    }
    // m_cursor now points at the stage after the one just started; its text names the event, and
    // there is no event when none follows.
    if (!m_cursor || !m_cursor->Attribute("text")) return;
    const std::string text = m_cursor->Attribute("text");
    Event skipped(event_teaser_skip, nullptr, EventParameter::fromText(text));
    EventManager::instance()->sendEvent(&skipped);
}

void LayoutTeaser::onPause() {
    MediaServices* media = mediaServices();
    if (m_music.empty() || !media) return;
    MusicManager& music = media->getMusicManager();
    // -1 marks a position that cannot be restored; onResume then leaves the music off.
    m_savedMusicPosition = music.canSeek() ? music.getPosition() : -1.0;
    music.stopIfPlaying(m_music);
}

void LayoutTeaser::onResume() {
    MediaServices* media = mediaServices();
    if (m_music.empty() || !media || m_savedMusicPosition < 0.0) return;
    MusicManager& music = media->getMusicManager();
    music.play(m_music);
    // Playback starts first, then jumps to the saved position, and the saved value is cleared so a
    // second resume does nothing.
    music.setPosition(m_savedMusicPosition);
    m_savedMusicPosition = -1.0;
}
