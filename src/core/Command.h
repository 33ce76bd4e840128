#pragma once
// Commands that layout files, episode scripts and code trigger by name, and
// the one process-wide table of named handlers that runs them. The table
// points at its handlers without owning them; a handler leaves the table when
// it is destroyed. Main thread only.

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

struct Command {
    Command() = default;
    Command(const std::string& commandName, const std::vector<std::string>& parameters,
            const std::string& handlerName, const std::string& commandTag = std::string());

    std::string id;
    std::string name;
    std::vector<std::string> params;
    std::string handler;
    std::string tag;
    // Set by the episode-command interpreter once it has run the command.
    bool done = false;
};

class CommandHandler {
public:
    virtual ~CommandHandler();
    // True when the command was handled; the base handles nothing.
    virtual bool handleCommand(const std::string& name, const std::vector<std::string>& params);
};

// Handler name -> handler. Registering is assigning an entry, so a later
// registration under a name replaces the earlier one. The application sits
// under the empty name, the screen being shown under "cur_layout".
using CommandHandlers = std::map<std::string, CommandHandler*>;

CommandHandlers& getCommandHandlers();
// With a handler, the entry goes only while it still holds that handler (a
// screen replaced under "cur_layout" leaves its successor alone); with null it
// goes whatever it holds.
void unregisterCommandHandler(CommandHandlers& handlers, const std::string& name, CommandHandler* handler);
// False when no handler has the command's handler name; else the handler's answer.
bool dispatchCommand(CommandHandlers& handlers, const Command& command);

// Appends the command of an element with a "cmd" attribute: parameters are
// "param" followed by the "value" of each "Param" child that has one; "handler",
// "tag" and "id" as written. An element without "cmd" adds nothing.
void readCommand(const TiXmlElement* element, std::vector<Command>& commands);
// readCommand for every child element named childName, in document order.
void readCommands(const TiXmlElement* element, const std::string& childName, std::vector<Command>& commands);
