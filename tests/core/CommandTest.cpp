/*
 * Tests reading click commands from layout XML and dispatching them through a table of handlers
 * keyed by name. readAll parses a snippet and collects the commands found under one child tag.
 * RecordingHandler logs each command name followed by its parameters and returns a fixed answer.
 * The CommandTable fixture clears the process-wide table from getCommandHandlers() before and
 * after each test, because its entries point at handlers that live only inside one test.
 */
#include "core/Command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// readCommands reads nothing from a null root, as the first test checks. A snippet that fails to
// parse therefore gives an empty list after the reported failure.
std::vector<Command> readAll(const std::string& xml, const std::string& childName)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    EXPECT_FALSE(document.Error()) << xml;
    std::vector<Command> commands;
    readCommands(document.RootElement(), childName, commands);
    return commands;
}

class RecordingHandler : public CommandHandler {
public:
    explicit RecordingHandler(bool answer = true) : m_answer(answer) {}
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override
    {
        received.push_back(name);
        for (const std::string& param : params)
            received.push_back(param);
        return m_answer;
    }
    std::vector<std::string> received;

private:
    bool m_answer;
};

// Each test starts and ends with an empty process-wide table.
class CommandTable : public testing::Test {
protected:
    void SetUp() override { getCommandHandlers().clear(); }
    void TearDown() override { getCommandHandlers().clear(); }
};

// The param attribute comes first, then the value of each Param child in order. A Param with no
// value adds nothing, value='' adds an empty string, and the Other child between them is ignored.
// A Click without cmd is dropped, as is any element not named Click.
TEST(Command, ReadsParametersHandlerTagAndIdFromItsElement)
{
    std::vector<Command> commands = readAll(
        "<Button>"
        "  <Click cmd='show' param='first' handler='cur_layout' tag='t' id='i'>"
        "    <Param value='second'/><Param/><Param value=''/><Other value='no'/><Param value='fourth'/>"
        "  </Click>"
        "  <Click handler='skipped'/>"
        "  <Other cmd='not a click'/>"
        "  <Click cmd='bare'/>"
        "</Button>",
        "Click");
    ASSERT_EQ(commands.size(), 2u);

    const Command& first = commands[0];
    EXPECT_EQ(first.name, "show");
    EXPECT_EQ(first.params, (std::vector<std::string>{"first", "second", "", "fourth"}));
    EXPECT_EQ(first.handler, "cur_layout");
    EXPECT_EQ(first.tag, "t");
    EXPECT_EQ(first.id, "i");
    EXPECT_FALSE(first.done);

    const Command& bare = commands[1];
    EXPECT_EQ(bare.name, "bare");
    EXPECT_TRUE(bare.params.empty());
    EXPECT_EQ(bare.handler, "");
    EXPECT_EQ(bare.tag, "");
    EXPECT_EQ(bare.id, "");

    std::vector<Command> none;
    readCommand(nullptr, none);
    readCommands(nullptr, "Click", none);
    EXPECT_TRUE(none.empty());
}

// The command's handler field picks the table entry, and the dispatch returns that handler's
// answer. A name with no entry returns false and prints exactly one line naming the command and
// the handler. A plain CommandHandler answers false.
TEST_F(CommandTable, DispatchesToTheHandlerOfTheCommandsName)
{
    RecordingHandler application;
    RecordingHandler screen(false);
    CommandHandlers& handlers = getCommandHandlers();
    handlers[""] = &application;
    handlers["cur_layout"] = &screen;

    EXPECT_TRUE(dispatchCommand(handlers, Command("exit", {}, "")));
    EXPECT_FALSE(dispatchCommand(handlers, Command("play", {"a", "b"}, "cur_layout")));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dispatchCommand(handlers, Command("exit", {}, "nobody")));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("command \"exit\" finds no handler \"nobody\""), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(application.received, (std::vector<std::string>{"exit"}));
    EXPECT_EQ(screen.received, (std::vector<std::string>{"play", "a", "b"}));

    CommandHandler base;
    handlers["base"] = &base;
    EXPECT_FALSE(dispatchCommand(handlers, Command("anything", {}, "base")));
}

// A Click without a handler attribute reads as an empty name. The application is registered under
// that same key, so such commands reach it directly.
TEST_F(CommandTable, ACommandReadWithoutAHandlerGoesToTheApplicationsEmptyName)
{
    RecordingHandler application;
    RecordingHandler screen;
    CommandHandlers& handlers = getCommandHandlers();
    handlers[""] = &application;
    handlers["cur_layout"] = &screen;
    std::vector<Command> commands =
        readAll("<Button><Click cmd='exit' param='now'/><Click cmd='play' handler='cur_layout'/></Button>", "Click");
    ASSERT_EQ(commands.size(), 2u);
    for (const Command& command : commands) EXPECT_TRUE(dispatchCommand(handlers, command));
    EXPECT_EQ(application.received, (std::vector<std::string>{"exit", "now"}));
    EXPECT_EQ(screen.received, (std::vector<std::string>{"play"}));
}

// Assigning twice leaves only newScreen under cur_layout, and unregistering with the old pointer
// keeps it there. A null pointer removes the entry whatever it holds. An unknown name changes
// nothing.
TEST_F(CommandTable, UnregisteringLeavesASuccessorInPlace)
{
    RecordingHandler oldScreen;
    RecordingHandler newScreen;
    CommandHandlers& handlers = getCommandHandlers();
    handlers["cur_layout"] = &oldScreen;
    handlers["cur_layout"] = &newScreen;

    unregisterCommandHandler(handlers, "cur_layout", &oldScreen);
    EXPECT_EQ(handlers.at("cur_layout"), &newScreen);
    unregisterCommandHandler(handlers, "unknown", nullptr);
    EXPECT_EQ(handlers.size(), 1u);
    unregisterCommandHandler(handlers, "cur_layout", &newScreen);
    EXPECT_EQ(handlers.count("cur_layout"), 0u);

    handlers["x"] = &oldScreen;
    unregisterCommandHandler(handlers, "x", nullptr);
    EXPECT_TRUE(handlers.empty());
}

// Destroying a handler removes every entry that points at it, here both a and b. Dispatching to a
// then returns false, and only c remains.
TEST_F(CommandTable, ADestroyedHandlerLeavesTheTable)
{
    RecordingHandler survivor;
    auto doomed = std::make_unique<RecordingHandler>();
    CommandHandlers& handlers = getCommandHandlers();
    handlers["a"] = doomed.get();
    handlers["b"] = doomed.get();
    handlers["c"] = &survivor;
    doomed.reset();

    EXPECT_FALSE(dispatchCommand(handlers, Command("go", {}, "a")));
    EXPECT_EQ(handlers.size(), 1u);
    EXPECT_TRUE(dispatchCommand(handlers, Command("go", {}, "c")));
}

} // namespace
