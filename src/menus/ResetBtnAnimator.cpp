/*
 * Reads a list of target widgets from the layout and, on the first entry, finds each one by name
 * from the root of the widget tree. It records the widget's current position as its shown place
 * and that position plus the offset as its hidden place. Commands that arrive under the handler
 * name build one effector chain per target in m_group, and update advances the group every frame.
 * enter must run before any command, because it resolves the targets and sets the starting side.
 */
#include "menus/ResetBtnAnimator.h"

#include <tinyxml.h>

#include "animation/EffectorChain.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/XmlHelpers.h"

namespace {

// False when there is no game flow or when the flow knows no game of that name, so animate skips
// such a target.
bool episodeUnlocked(const std::string& episode) {
    GameFlow* flow = currentGameFlow();
    Game* game = flow ? flow->getGame(episode) : nullptr;
    return game && GameFlow::isUnlocked(game);
}

}  // namespace

void ResetBtnAnimator::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    // A reload drops the old targets and forces a new lookup at the next enter.
    m_targets.clear();
    m_targetsResolved = false;
    for (const TiXmlElement* victim = element->FirstChildElement("Victim"); victim;
         victim = victim->NextSiblingElement("Victim")) {
        Target target;
        target.offset = xmlGetPoint(victim, "offset", ofPoint());
        target.duration = xmlGetFloat(victim, "duration", 1.0f);
        target.delayShow = xmlGetFloat(victim, "delayShow", 1.0f);
        // Defaults to the delayShow just read, so one attribute sets both delays.
        target.delayHide = xmlGetFloat(victim, "delayHide", target.delayShow);
        target.name = xmlGetString(victim, "name", "");
        target.episode = xmlGetString(victim, "name_episode", "");
        m_targets.push_back(target);
    }
    m_handlerName = xmlGetString(element, "handler", "");
    // Any nonzero integer counts as true.
    m_showStartup = xmlGetInt(element, "showStartup", 0) != 0;
}

void ResetBtnAnimator::enter() {
    Widget::enter();
    // Registering overwrites whatever handler held the name before.
    if (!m_handlerName.empty()) getCommandHandlers()[m_handlerName] = this;
    // Moves started before the screen left are dropped rather than resumed.
    m_group.clear();
    // Every entry starts again from the startup side, whatever side was left before.
    m_shown = m_showStartup;
    // Looked up once only, so a later entry never takes a hidden position as the shown one.
    if (!m_targetsResolved) {
        m_targetsResolved = true;
        Widget* root = this;
        while (root->getParent()) root = root->getParent();
        for (Target& target : m_targets) {
            // The search runs from the root and recurses, so a target may sit anywhere in the
            // tree; an empty name is not searched.
            Widget* widget = target.name.empty() ? nullptr : root->findChild(target.name, true);
            target.widget = widget;
            if (!widget) continue;
            target.shownPos = widget->getPosition();
            // For example, shown at (100, 400) with offset (0, 200) gives a hidden place of (100,
            // 600).
            target.hiddenPos = target.shownPos + target.offset;
        }
    }
    for (const Target& target : m_targets) {
        Widget* widget = target.widget.get();
        if (!widget) continue;
        const ofPoint& at = m_shown ? target.shownPos : target.hiddenPos;
        widget->setPosition(at.x, at.y);
        // Targets on the hidden side are also made invisible.
        widget->setVisible(m_shown);
    }
}

void ResetBtnAnimator::willDisappear() {
    if (!m_handlerName.empty()) unregisterCommandHandler(getCommandHandlers(), m_handlerName, this);
    Widget::willDisappear();
}

void ResetBtnAnimator::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    m_group.update(elapsedMs);
}

bool ResetBtnAnimator::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)params;
    // Read once before the name is matched: a command that arrives during a move is answered but
    // not queued.
    const bool idle = m_group.isFinished();
    if (name == "toggle") {
        if (idle) {
            m_shown = !m_shown;
            animate();
        }
        return true;
    }
    if (name == "show" || name == "hide") {
        const bool show = name == "show";
        // A "show" while already shown does nothing.
        if (idle && m_shown != show) {
            m_shown = show;
            animate();
        }
        return true;
    }
    return false;
}

void ResetBtnAnimator::animate() {
    m_group.clear();
    for (const Target& target : m_targets) {
        Widget* widget = target.widget.get();
        if (!widget || !episodeUnlocked(target.episode)) continue;
        // Seconds to milliseconds: a delayShow of 0.5 gives 500.
        const double delay = static_cast<double>((m_shown ? target.delayShow : target.delayHide) * 1000.0f);
        const double length = static_cast<double>(target.duration * 1000.0f);
        auto* move = new EffectorWidgetMove();
        move->setTarget(widget);
        move->delay = delay;
        move->duration = length;
        move->easing = &easeBounce;
        auto* visibility = new EffectorWidgetSetVisible(m_shown);
        visibility->setTarget(widget);
        auto* chain = new EffectorChain();
        // When showing, the widget is hidden at once and the set-visible step goes into the chain
        // ahead of the move. When hiding, the move comes first and the hide follows it.
        if (m_shown) {
            widget->setVisible(false);
            visibility->delay = delay;
            move->from = target.hiddenPos;
            move->to = target.shownPos;
            chain->add(visibility);
            chain->add(move);
        } else {
            move->from = target.shownPos;
            move->to = target.hiddenPos;
            chain->add(move);
            chain->add(visibility);
        }
        m_group.add(chain);
    }
}
