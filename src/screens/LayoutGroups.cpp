#include "screens/LayoutGroups.h"

#include "app/Application.h"
#include "game/AdHintListener.h"
#include "game/GameFlow.h"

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
