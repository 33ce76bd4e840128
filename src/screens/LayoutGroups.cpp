#include "screens/LayoutGroups.h"

#include "app/Application.h"
#include "game/AdHintListener.h"
#include "game/GameFlow.h"

LayoutGroups::~LayoutGroups()
{
    clearGroupImageMap(m_groupImages);
    if (m_draggedCopy)
        m_draggedCopy->leave();
}

void LayoutGroups::toggleHints()
{
    AdHintListener::instance()->delegate = this;
}

void LayoutGroups::hintDialogClosed(int level)
{
    Application* application = getApplication();
    if (!application)
        return;
    if (getHintCount(level) == 0) {
        application->changeLayout("Shop");
        return;
    }
    GameFlow* flow = application->getGameFlow();
    if (flow && applyHint(level))
        flow->useHint(level);
}

bool LayoutGroups::applyHint(int level)
{
    Application* application = getApplication();
    GameFlow* flow = application ? application->getGameFlow() : nullptr;
    if (!flow || !flow->getCurrentGame() || level < 1 || level > 3)
        return false;
    LogicReactionInfo hint;
    flow->findHintInCurrentGame(hint);
    if (hint.source.empty() || hint.result.empty())
        return false;
    m_lastHint = hint;
    return true;
}

void LayoutGroups::drawGroupArea()
{
    drawPanel(m_firstPanel);
    drawPanel(m_secondPanel);
    for (auto& entry : m_groupImages) {
        if (entry.second)
            entry.second->draw();
    }
    if (m_dragPanel && m_draggedCopy)
        m_draggedCopy->draw();
}

void LayoutGroups::drawPanel(GroupPanel& panel)
{
    if (!panel.isOpen())
        return;
    panel.groupImage().draw();
    for (GroupPanel::Entry& entry : panel.elements()) {
        if (entry.image)
            entry.image->draw();
    }
}

void LayoutGroups::setDrag(GroupPanel* panel, int32_t index, std::unique_ptr<ElementImage> copy)
{
    if (m_draggedCopy)
        m_draggedCopy->leave();
    m_dragPanel = panel;
    m_dragIndex = panel ? index : -1;
    m_draggedCopy = panel ? std::move(copy) : nullptr;
}
