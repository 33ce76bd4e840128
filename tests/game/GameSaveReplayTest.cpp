// Scripted plays of the first episode whose save files, after every step,
// must stay byte for byte what the save code wrote when the files under
// fixtures/stored/replay_*.txt were recorded. Saves are put together from
// entries kept between saves and follow only what changed, so a path that
// changes an element or a done reaction without telling the save shows up
// here as a stale entry.
//
// To record the files anew after a deliberate change of the save format, run
// with PK_RECORD_SAVE_REPLAYS=1 and review the difference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/BackgroundWriter.h"
#include "game/FirstEpisode.h"
#include "game/Game.h"
#include "game/GameWorld.h"
#include "game/LogicEpisode.h"

namespace {

// Each step is run on the one world its case shares, so a step sees the games, files and clock
// exactly as the steps before it left them; the label heads the step's section in the recorded
// text.
struct ReplayStep {
    const char* label;
    std::function<void(GameWorld&)> run;
};

// The name picks the recorded file fixtures/stored/replay_<name>.txt, and the steps run in the
// listed order on one fresh GameWorld per case.
struct ReplayCase {
    const char* name;
    std::vector<ReplayStep> steps;
};

Game* replayGame(GameWorld& world, const char* name)
{
    // Looks the game up by its key in the world; every step calls this only for a game started
    // earlier in the same case.
    return world.getGame(name);
}

void replayReact(GameWorld& world, const char* game, const char* first, const char* second)
{
    // Each reaction comes 5 time units after the one before, so history entries get distinct times
    // that are fixed from run to run, and the recorded files depend on these times.
    world.services->now += 5;
    // The sources are passed in the given order; the game itself decides whether the pair is new,
    // repeated or unknown.
    replayGame(world, game)->performReaction(ReactionSource({first, second}));
}

void replayHeatFive(GameWorld& world)
{
    // Every pair of reactionsToHeatFive goes to main_game_1 only, each one advancing the clock by
    // 5 through replayReact.
    for (const auto& pair : reactionsToHeatFive())
        replayReact(world, "main_game_1", pair[0].c_str(), pair[1].c_str());
}

// What the flow controller does for a hint: a draw, then the count of used
// hints in the game's properties, saved.
void replayHint(GameWorld& world, const char* name)
{
    // Unlike replayReact, this leaves the clock as it is.
    Game* game = replayGame(world, name);
    LogicReactionInfo drawn;
    // The drawn reaction is not used: the call is made for what a draw leaves in the game, which
    // the save below then holds.
    game->findHintBySources(drawn);
    // atoi gives 0 for a missing or non-numeric value, so the first hint writes "1" and a stored
    // "3" becomes "4".
    game->set("HINT_USED", std::to_string(std::atoi(game->getValue("HINT_USED", "0").c_str()) + 1));
    // Saved explicitly, as the flow controller does after counting the hint.
    game->save();
}

std::string replayText(GameWorld& world, const std::string& label)
{
    // The background writer is flushed first, so the files read below hold every save queued
    // during the step.
    world.services->writer().flush();
    std::string out;
    // Both episodes are dumped after every step, even in cases that play only one, so a stray
    // write to the other file also shows up as a difference.
    for (const char* name : {"main_game_1", "main_game_2"}) {
        const std::string path = world.savePath(name);
        out += "== " + label + " " + name + "\n";
        // A missing file is recorded as "(no file)", so the absence of a save is compared as well.
        out += std::filesystem::exists(path) ? readFileText(path) : std::string("(no file)\n");
    }
    return out;
}

// The text cut before each "== " heading line.
std::vector<std::string> replayParts(const std::string& text)
{
    // Splits the text back into the sections replayText appended, one per step and episode.
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < text.size()) {
        // The search is for the newline before a heading, so the heading that opens the text at
        // position 0 never starts an empty section.
        size_t next = text.find("\n== ", at);
        // The cut falls just after the newline, so each section starts with its own "== " heading;
        // for example "== a x\nA\n== b y\nB\n" gives "== a x\nA\n" and "== b y\nB\n".
        next = next == std::string::npos ? text.size() : next + 1;
        parts.push_back(text.substr(at, next - at));
        at = next;
    }
    return parts;
}

const std::vector<ReplayCase>& replayCases()
{
    // Built once on the first call; the lambdas capture nothing, so the same cases serve every
    // run.
    static const std::vector<ReplayCase> cases = {
        {"new_game_hint_reset",
         {
             {"new game", [](GameWorld& w) { w.started("main_game_1", Game::kNewGame); }},
             {"reactions", replayHeatFive},
             {"repeated reaction",
              [](GameWorld& w) {
                  // The same pair twice: the second call meets a reaction already done, so the
                  // save must change that existing entry instead of adding one.
                  replayReact(w, "main_game_1", "Fire", "Water");
                  replayReact(w, "main_game_1", "Fire", "Water");
              }},
             {"hint", [](GameWorld& w) { replayHint(w, "main_game_1"); }},
             {"script opens and counts",
              [](GameWorld& w) {
                  Game* game = replayGame(w, "main_game_1");
                  // Coal is opened twice, the second time with the flag set, so an element already
                  // present changes after the save has kept an entry for it.
                  game->openElement("Coal", 0, false);
                  game->openElement("Coal", 0, true);
                  game->openElement("Lightning", 0, false);
                  // setInitial and updateElementFlags change elements as a script would, outside
                  // performReaction, and the explicit save below must pick those changes up.
                  game->setInitial("Lightning");
                  game->updateElementFlags();
                  game->save();
              }},
             {"ghost reactions",
              [](GameWorld& w) {
                  // Ghost mode is on only for these two reactions and is switched off again before
                  // the step ends.
                  replayGame(w, "main_game_1")->setGhostMode(true);
                  replayReact(w, "main_game_1", "Water", "Water");
                  // Runs while ghost mode is on; the next step reveals Life through revealGhost.
                  replayReact(w, "main_game_1", "Lightning", "Sea");
                  replayGame(w, "main_game_1")->setGhostMode(false);
              }},
             {"ghost bought", [](GameWorld& w) { replayGame(w, "main_game_1")->revealGhost("Life"); }},
             {"kids-safe and a reaction",
              [](GameWorld& w) {
                  // Kids-safe mode is on, with the flags brought up to date, only for this one
                  // reaction.
                  replayGame(w, "main_game_1")->setKidsSafe(true);
                  replayGame(w, "main_game_1")->updateElementFlags();
                  replayReact(w, "main_game_1", "Stone", "Stone");
                  replayGame(w, "main_game_1")->setKidsSafe(false);
              }},
             {"reset", [](GameWorld& w) { replayGame(w, "main_game_1")->start(Game::kNewGame); }},
             {"reactions after the reset", replayHeatFive},
             {"completed", [](GameWorld& w) { replayGame(w, "main_game_1")->setCompleted(true); }},
         }},
        {"older_save_and_cloud_load",
         {
             {"older save continued",
              [](GameWorld& w) {
                  // An earlier episode version with a save of its own words:
                  // the converters run and the start set is completed.
                  writeFileText(w.savePath("main_game_1"),
                                "<Save completed=\"0\" save_version=\"2\" episode_version=\"0\">"
                                "<ElementList><Element name=\"Fire\" count=\"1\" discovered=\"1\" ghost_time=\"0\"/>"
                                "<Element name=\"Stone\" count=\"2\" discovered=\"1\" initial=\"1\"/>"
                                "<Element name=\"Mud\" count=\"0\" discovered=\"1\"/></ElementList>"
                                "<AllReactions><Reaction count=\"3\"><Source><Element name=\"Fire\"/>"
                                "<Element name=\"Stone\"/></Source><Result><Element name=\"Metal\"/></Result>"
                                "</Reaction></AllReactions><Unlocked value=\"1\"/></Save>");
                  // Started with no mode on the file written just above, so the game reads the
                  // older episode version from it.
                  w.started("main_game_1");
              }},
             {"reactions", replayHeatFive},
             {"cloud copy loaded over the game",
              [](GameWorld& w) {
                  Game* game = replayGame(w, "main_game_1");
                  // The text is loaded into the running game in place of its state;
                  // updateElementFlags and an explicit save follow, as after a cloud download.
                  game->loadSave("<Save completed=\"0\" save_version=\"2\" episode_version=\"1\">"
                                 "<ElementList><Element name=\"Water\" count=\"4\" discovered=\"1\"/>"
                                 "<Element name=\"Sea\" count=\"1\" discovered=\"1\"/></ElementList>"
                                 "<AllReactions><Reaction count=\"2\"><Source><Element name=\"Water\"/>"
                                 "<Element name=\"Water\"/></Source><Result><Element name=\"Sea\"/></Result>"
                                 "</Reaction></AllReactions><Unlocked value=\"1\"/></Save>");
                  // Kept before the save so the flags derived from the loaded elements are the
                  // ones written.
                  game->updateElementFlags();
                  game->save();
              }},
             {"reactions after the load",
              [](GameWorld& w) {
                  replayReact(w, "main_game_1", "Fire", "Water");
                  replayReact(w, "main_game_1", "Water", "Water");
              }},
             {"continued in a fresh game",
              [](GameWorld& w) {
                  // Clearing the map drops every game object, so the game started next knows only
                  // what the file holds.
                  w.games.clear();
                  w.started("main_game_1");
                  replayReact(w, "main_game_1", "Fire", "Stone");
              }},
         }},
        {"episode_switch",
         {
             {"first episode played",
              [](GameWorld& w) {
                  w.started("main_game_1", Game::kNewGame);
                  replayHeatFive(w);
              }},
             {"next episode begun and unlocked",
              [](GameWorld& w) {
                  // Started as a new game and unlocked straight away, before any reaction in it.
                  Game* next = w.started("main_game_2", Game::kNewGame);
                  next->unlock();
                  next->updateElementFlags();
              }},
             {"reactions in the next episode",
              [](GameWorld& w) {
                  replayReact(w, "main_game_2", "Seed", "Soil");
                  replayReact(w, "main_game_2", "Sprout", "Rain");
                  replayReact(w, "main_game_2", "Sapling", "Sunlight");
                  replayReact(w, "main_game_2", "Oak", "Rain");
                  replayReact(w, "main_game_2", "Leaf", "Soil");
                  // The hint counts toward main_game_2's properties, not main_game_1's.
                  replayHint(w, "main_game_2");
              }},
             {"back to the first",
              [](GameWorld& w) {
                  // kEnter returns to main_game_1 without saving; the reaction after it is what
                  // writes that file again.
                  replayGame(w, "main_game_1")->start(Game::kEnter);
                  replayReact(w, "main_game_1", "Fire", "Water");
              }},
             {"the same game object switched to the other episode",
              [](GameWorld& w) {
                  Game* game = replayGame(w, "main_game_1");
                  // The game stays under the key main_game_1 in the world, so the reactions below
                  // reach it by that name while it plays main_game_2's data.
                  game->setData(w.list.findPackage("main_game_2"));
                  game->start(Game::kContinue);
                  replayReact(w, "main_game_1", "Seed", "Soil");
                  replayReact(w, "main_game_1", "Rain", "Soil");
              }},
         }},
    };
    return cases;
}

TEST(GameSaveReplay, EverySaveOfEveryScriptedPlayIsByteForByteAsRecorded)
{
    // Only the presence of the variable is checked, so any value, even an empty one, switches to
    // recording.
    const bool record = std::getenv("PK_RECORD_SAVE_REPLAYS") != nullptr;
    for (const ReplayCase& replay : replayCases()) {
        // SCOPED_TRACE adds the case name to every failure reported inside this loop pass.
        SCOPED_TRACE(replay.name);
        std::string text;
        {
            GameWorld world(48, firstEpisodeFixture() + "/data/pellix_morv.xml");
            world.openedCount = 23;
            for (const ReplayStep& step : replay.steps) {
                step.run(world);
                // The text grows after every step, so the saves of each step are compared and not
                // only the final ones.
                text += replayText(world, step.label);
            }
        }
        const std::string path = std::string(PK_TESTS_DIR) + "/game/fixtures/stored/replay_" + replay.name + ".txt";
        if (record) {
            // In record mode the text replaces the file and the comparison is skipped for this
            // case.
            writeFileText(path, text);
            continue;
        }
        const std::string recorded = readFileText(path);
        // An empty recording stops this case instead of comparing against nothing.
        ASSERT_FALSE(recorded.empty()) << path;
        // Compared file by file, so that a failure names its step.
        const std::vector<std::string> now = replayParts(text);
        const std::vector<std::string> then = replayParts(recorded);
        // The section counts must match first, so the loop below compares sections of the same
        // step and episode.
        ASSERT_EQ(now.size(), then.size());
        // Each failure message is the section's first line, its heading "== <label> <episode>",
        // which names the failing step.
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i], then[i]) << now[i].substr(0, now[i].find('\n'));
    }
}

} // namespace
