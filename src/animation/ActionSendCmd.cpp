#include "animation/ActionSendCmd.h"

#include <vector>


void ActionSendCmd::apply(float progress) {
    (void)progress;
    m_finished = true;
    // A handler that is not registered drops the command.
    if (!command.name.empty()) dispatchCommand(getCommandHandlers(), command);
}

bool ActionSendCmd::load(const TiXmlElement* element) {
    Action::load(element);
    std::vector<Command> read;
    readCommand(element, read);
    command = read.empty() ? Command() : read.front();
    return true;
}
