/*
 * Switches an episode list between normal and reset mode. It registers itself as a named command
 * handler at enter and unregisters at willDisappear. The layout's commands drive show and hide,
 * which send the configured events, while the counter fed by "eff_start" and "eff_finished" blocks
 * changes while animations run. At enter the reset widgets of the container's items are collected
 * and given the start mode's visibility.
 */
#include "widgets/ResetControl.h"

#include <tinyxml.h>

#include "core/Command.h"
#include "core/EventManager.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/XmlHelpers.h"

void ResetControl::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    m_handlerName = xmlGetString(element, "handler", "");
    m_containerName = xmlGetString(element, "container", "");
    m_showStartup = xmlGetInt(element, "showStartup", 0) != 0;
    m_showEvent = xmlGetString(element, "show", "");
    m_hideEvent = xmlGetString(element, "hide", "");
}

void ResetControl::enter() {
    Widget::enter();
    // A later control with the same handler name replaces this one in the table.
    if (!m_handlerName.empty()) getCommandHandlers()[m_handlerName] = this;
    m_shown = m_showStartup;
    // Every enter starts in the startup mode with no animations counted, whatever was left over
    // from before.
    m_runningEffects = 0;
    collectResetWidgets();
}

void ResetControl::willDisappear() {
    if (!m_handlerName.empty()) unregisterCommandHandler(getCommandHandlers(), m_handlerName, this);
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

bool ResetControl::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "toggle") {
        if (m_shown)
            hide();
        else
            show();
        return true;
    }
    if (name == "show") {
        show();
        return true;
    }
    if (name == "hide") {
        hide();
        return true;
    }
    if (name == "eff_start") {
        ++m_runningEffects;
    } else if (name == "eff_finished") {
        // A surplus "finished" must not let the next animation's start go unnoticed.
        if (m_runningEffects > 0) --m_runningEffects;
    } else if (name == "unlock") {
        Command command("unlock", params, std::string());
        if (GameFlow* flow = currentGameFlow()) flow->executeCommand(&command);
    }
    return false;
}

void ResetControl::show() {
    // A request while animations run, or for the mode already set, is dropped, so no event is sent
    // twice in a row.
    if (m_runningEffects > 0 || m_shown) return;
    m_shown = true;
    announce(m_showEvent);
}

void ResetControl::hide() {
    if (m_runningEffects > 0 || !m_shown) return;
    m_shown = false;
    announce(m_hideEvent);
}

void ResetControl::announce(const std::string& eventName) {
    const std::vector<std::string> play{"play"};
    sendEventByName(eventName, this, EventParameter::fromTexts(play));
}

void ResetControl::addResetWidget(Widget* widget) {
    // Visibility is set only here, from the mode at collection; later mode changes reach these
    // widgets only through the events' animations.
    widget->setVisible(m_shown);
    m_resetWidgets.push_back(widget);
}

void ResetControl::collectResetWidgets() {
    m_resetWidgets.clear();
    Widget* top = this;
    while (top->getParent()) top = top->getParent();
    // The search starts from the tree's root; an empty container name uses the root itself.
    Widget* container = m_containerName.empty() ? top : top->findChild(m_containerName, true);
    if (!container) return;
    // Only direct children of the container are scanned, and each contributes at most its first
    // "reset" descendant.
    for (Widget* child : container->getChildren())
        if (Widget* reset = child->findChild("reset", true)) addResetWidget(reset);
}
