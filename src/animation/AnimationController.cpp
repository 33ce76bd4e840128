/*
 * A widget that holds one effector and plays, pauses or stops it. It is driven by update while
 * playing, by named commands through the command-handler table, and by events from the listed bus
 * names. enter registers the handler, binds the effector with this widget as root and the parent
 * as fallback, may start playing and starts listening; willDisappear undoes the registrations, and
 * leave may reset. The state falls back to stopped once the effector reports finished.
 */
#include "animation/AnimationController.h"

#include <tinyxml.h>

#include "core/EventManager.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

AnimationController::~AnimationController() {
    // The bus may be calling from another thread; leave it before the
    // members go.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void AnimationController::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    m_handler = xmlGetString(element, "handler", "");
    // autoPlay and enabled are on when the attributes are missing.
    m_autoPlay = xmlGetInt(element, "autoPlay", 1) != 0;
    m_enabled = xmlGetInt(element, "enabled", 1) != 0;
    m_startIf = xmlGetString(element, "start_if", "");
    splitString(m_events, xmlGetString(element, "events", ""), ",", true);
    // Only the first child element that makes an effector is kept.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<EffectorWidget> effector(createEffectorByName(child->ValueStr()));
        if (!effector) continue;
        effector->load(child);
        m_effector = std::move(effector);
        break;
    }
}

void AnimationController::enter() {
    Widget::enter();
    if (!m_handler.empty()) getCommandHandlers()[m_handler] = this;
    if (m_effector) m_effector->bindTarget(this, getParent());
    // Autoplay forces a reset, so every enter starts the effector from its beginning.
    if (m_autoPlay) play(true);
    for (const std::string& name : m_events) EventManager::instance()->addListener(name, this);
}

void AnimationController::willDisappear() {
    if (!m_handler.empty()) unregisterCommandHandler(getCommandHandlers(), m_handler, this);
    // The bus is touched only when events were listed and it still exists.
    if (!m_events.empty() && EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

void AnimationController::leave() {
    Widget::leave();
    // Without reset on leave, the state and the effector's progress survive leaving.
    if (!m_resetOnLeave) return;
    if (m_effector) m_effector->reset();
    m_state = kStopped;
}

void AnimationController::update(double& elapsedMs) {
    if (!m_effector || m_state != kPlaying) return;
    // A copy: the caller hands the same delta to this controller's siblings.
    double elapsed = elapsedMs;
    m_effector->update(elapsed);
    if (m_effector->isFinished()) m_state = kStopped;
}

void AnimationController::play(bool force) {
    // A forced play restarts from the beginning; a plain play resets only a stopped effector, so
    // it resumes a paused one. When the condition is false the state stays as it was, though that
    // reset has already happened.
    if (m_effector && (force || m_state == kStopped)) m_effector->reset();
    // A condition that does not parse is logged and holds the start back.
    if (!m_startIf.empty() && !evaluateCondition("start_if", m_startIf)) return;
    m_state = kPlaying;
}

void AnimationController::stop() {
    if (m_effector) m_effector->reset();
    m_state = kStopped;
}

void AnimationController::runCommand(const std::string& name, bool force) {
    if (name == "play") {
        play(force);
    } else if (name == "stop") {
        stop();
    } else if (name == "pause") {
        // Pause keeps the effector's progress; update skips it until the next play.
        m_state = kPaused;
    }
}

bool AnimationController::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    // Any other name returns false and changes nothing.
    if (name != "play" && name != "stop" && name != "pause") return false;
    // Only a first parameter of exactly "force" forces the play.
    runCommand(name, !params.empty() && params.front() == "force");
    return true;
}

bool AnimationController::onEvent(Event* event) {
    // A disabled controller ignores events but still obeys commands and keeps updating.
    if (!event || !m_enabled) return false;
    const EventParameter& parameter = event->parameter;
    switch (parameter.kind()) {
    case EventParameter::Kind::Json: {
        JsonDocument* document = parameter.asJson();
        if (!document) break;
        const JsonValue force = document->child("force");
        // {"cmd":"play","force":true} restarts the effector; a force that is not a JSON boolean
        // counts as false.
        runCommand(document->child("cmd").toString(""), force.type() == JSON_BOOL && force.asBool());
        break;
    }
    case EventParameter::Kind::TextList:
    case EventParameter::Kind::None: {
        // No texts means play; ["stop"] stops and ["play", "force"] restarts. With an empty first
        // text the whole list is passed on, so its first entry is empty and nothing is forced.
        std::string command = "play";
        std::vector<std::string> rest;
        if (const std::vector<std::string>* texts = parameter.asTexts()) {
            if (!texts->empty() && !texts->front().empty()) {
                command = texts->front();
                rest.assign(texts->begin() + 1, texts->end());
            } else {
                rest = *texts;
            }
        }
        handleCommand(command, rest);
        break;
    }
    default:
        // Texts, numbers and objects carry no command this controller reads.
        break;
    }
    // The result is false in every case, whatever was run.
    return false;
}
