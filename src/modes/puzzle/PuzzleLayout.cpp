/*
 * Wires PuzzleCommon into the landscape play screen's lifecycle. enter reads the target and
 * registers the screen as the "puzzle" handler, and didAppear shows a pending win and chooses the
 * left pane. willDisappear posts the target for the help screen, and leave unregisters before
 * calling the base's leave. Commands try the message-box handling first, then "change_pane", then
 * the base.
 */
#include "modes/puzzle/PuzzleLayout.h"

#include "core/EventManager.h"
#include "game/Game.h"
#include "screens/PaneControllerWidget.h"

PuzzleLayout::PuzzleLayout() = default;

PuzzleLayout::~PuzzleLayout() = default;

void PuzzleLayout::enter()
{
    LayoutGroupsLandscape::enter();
    readTargetName();
    getCommandHandlers()[kHandlerName] = this;
}

void PuzzleLayout::willDisappear()
{
    postTargetName();
    LayoutGroupsLandscape::willDisappear();
}

void PuzzleLayout::didAppear()
{
    LayoutGroupsLandscape::didAppear();
    if (isWinPending())
        showWinDialog();
    Game* game = currentGame();
    // Each time the screen appears, a completed puzzle asks for the log panel and any other for
    // the game pane.
    handleCommand("left_pane", {game && game->isCompleted() ? "log_panel" : "game"});
}

void PuzzleLayout::leave()
{
    if (EventManager* events = EventManager::instance())
        events->removeListener(this);
    unregisterCommandHandler(getCommandHandlers(), kHandlerName, this);
    LayoutGroupsLandscape::leave();
}

bool PuzzleLayout::handleCommand(const std::string& name, const std::vector<std::string>& params)
{
    if (handleMessageBoxCommand(name, params))
        return true;
    if (name == "change_pane") {
        changePane(params);
        return true;
    }
    return LayoutGroupsLandscape::handleCommand(name, params);
}

void PuzzleLayout::changePane(const std::vector<std::string>& params)
{
    auto* pane = dynamic_cast<PaneControllerWidget*>(findChild("left", true));
    if (!pane)
        return;
    std::string name = params.empty() ? std::string("hints") : params[0];
    // Asking for "hints" while hints are already shown sends "back" instead, so the same command
    // toggles the pane.
    if (name == "hints" && pane->getCurrentPageName() == "hints")
        name = "back";
    pane->showPage(name, params.size() > 1 ? params[1] : std::string());
}

void PuzzleLayout::dialogDidShow(Dialog* dialog, int32_t tag)
{
    winBoxDidShow(dialog, tag);
}

void PuzzleLayout::dialogDidClose(Dialog* dialog, int32_t tag)
{
    winBoxDidClose(dialog, tag);
}
