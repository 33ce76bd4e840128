/*
 * Commands name a handler; the one handler table maps those names to live CommandHandler objects,
 * dispatchCommand routes a command through it, and readCommand builds commands from XML elements
 * that carry a cmd attribute.
 */
#include "core/Command.h"

#include <tinyxml.h>

#include "utils/ofLog.h"

Command::Command(const std::string& commandName, const std::vector<std::string>& parameters,
                 const std::string& handlerName, const std::string& commandTag)
    : name(commandName), params(parameters), handler(handlerName), tag(commandTag)
{
}

CommandHandler::~CommandHandler()
{
    // A dead handler left in the table would be called by the next command
    // that names it.
    CommandHandlers& handlers = getCommandHandlers();
    // Erases while iterating, so every name this handler was registered under is removed, not just
    // the first one found.
    for (auto it = handlers.begin(); it != handlers.end();) {
        if (it->second == this)
            it = handlers.erase(it);
        else
            ++it;
    }
}

bool CommandHandler::handleCommand(const std::string&, const std::vector<std::string>&)
{
    // The base refuses every command; dispatchCommand passes this false on to its caller.
    return false;
}

CommandHandlers& getCommandHandlers()
{
    // Never destroyed, so handlers that die during static destruction can
    // still leave it.
    static CommandHandlers* handlers = new CommandHandlers;
    return *handlers;
}

void unregisterCommandHandler(CommandHandlers& handlers, const std::string& name, CommandHandler* handler)
{
    auto it = handlers.find(name);
    if (it == handlers.end())
        return;
    // A null handler removes whatever holds the name; otherwise only an entry pointing at this
    // handler is removed.
    if (handler && it->second != handler)
        return;
    handlers.erase(it);
}

bool dispatchCommand(CommandHandlers& handlers, const Command& command)
{
    auto it = handlers.find(command.handler);
    // A name mapped to null counts the same as no handler at all.
    if (it == handlers.end() || !it->second) {
        logMessage(OF_WARNING, "command \"%s\" finds no handler \"%s\"; nothing is done", command.name.c_str(),
                   command.handler.c_str());
        return false;
    }
    return it->second->handleCommand(command.name, command.params);
}

void readCommand(const TiXmlElement* element, std::vector<Command>& commands)
{
    if (!element)
        return;
    // An element without cmd adds nothing to the list.
    const std::string* name = element->Attribute(std::string("cmd"));
    if (!name)
        return;
    // Parameters keep document order: the param attribute first, then each Param child that has a
    // value; for param="x" with Param values y and z the list is x, y, z.
    std::vector<std::string> params;
    if (const std::string* param = element->Attribute(std::string("param")))
        params.push_back(*param);
    for (const TiXmlElement* child = element->FirstChildElement("Param"); child;
         child = child->NextSiblingElement("Param")) {
        if (const std::string* value = child->Attribute(std::string("value")))
            params.push_back(*value);
    }
    const std::string* handler = element->Attribute(std::string("handler"));
    // Without a handler attribute the handler name is empty.
    commands.emplace_back(*name, params, handler ? *handler : std::string());
    if (const std::string* tag = element->Attribute(std::string("tag")))
        commands.back().tag = *tag;
    if (const std::string* id = element->Attribute(std::string("id")))
        commands.back().id = *id;
}

void readCommands(const TiXmlElement* element, const std::string& childName, std::vector<Command>& commands)
{
    if (!element)
        return;
    // Appends in child order, keeping the commands the list already holds.
    for (const TiXmlElement* child = element->FirstChildElement(childName); child;
         child = child->NextSiblingElement(childName))
        readCommand(child, commands);
}
