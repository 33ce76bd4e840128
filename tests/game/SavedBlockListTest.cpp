// The blocks a save takes its element and reaction entries from: kept in key
// order through puts anywhere (a block split, a block emptied), and never
// changed once taken, since the writer thread prints a save's blocks while
// the game goes on.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/SavedEntry.h"

namespace {

using BlockOracle = std::map<std::string, std::shared_ptr<const SavedEntry>>;

std::shared_ptr<const SavedEntry> blockEntry(const std::string& name)
{
    Game::ElementInfo element;
    element.name = name;
    return std::make_shared<SavedElement>(element, 2);
}

std::vector<const SavedEntry*> flatBlocks(const SavedBlocks& blocks)
{
    std::vector<const SavedEntry*> out;
    for (const auto& block : blocks) {
        EXPECT_FALSE(block->empty()) << "an empty block is kept";
        for (const auto& entry : *block)
            out.push_back(entry.get());
    }
    return out;
}

std::vector<const SavedEntry*> flatOracle(const BlockOracle& oracle)
{
    std::vector<const SavedEntry*> out;
    for (const auto& entry : oracle)
        out.push_back(entry.second.get());
    return out;
}

TEST(SavedBlockListOrder, RandomPutsKeepKeyOrderAndTakenBlocksStayAsTaken)
{
    std::mt19937 random(7);
    SavedBlockList<std::string> list;
    BlockOracle oracle;
    // A few hundred keys, so that blocks fill, split and empty again.
    auto key = [&random] { return "k" + std::to_string(random() % 300); };
    for (int i = 0; i < 40; ++i) {
        const std::string name = "k" + std::to_string(i * 7);
        oracle[name] = blockEntry(name);
    }
    // Filled as a save fills it anew: in key order.
    for (const auto& entry : oracle)
        list.append(entry.first, entry.second);
    ASSERT_EQ(flatBlocks(list.blocks()), flatOracle(oracle));

    std::vector<std::pair<SavedBlocks, std::vector<const SavedEntry*>>> taken;
    for (int step = 0; step < 3000; ++step) {
        const std::string name = key();
        // Removals less often than puts, so that the list grows to split.
        if (random() % 3 == 0) {
            list.put(name, nullptr);
            oracle.erase(name);
        } else {
            auto entry = blockEntry(name);
            list.put(name, entry);
            oracle[name] = entry;
        }
        if (step % 250 == 0)
            taken.emplace_back(list.blocks(), flatOracle(oracle));
        ASSERT_EQ(flatBlocks(list.blocks()), flatOracle(oracle)) << "step " << step;
    }
    for (const auto& snapshot : taken)
        EXPECT_EQ(flatBlocks(snapshot.first), snapshot.second);
    EXPECT_GT(list.blocks().size(), 2u);

    // Emptied whole, then filled anew.
    for (const auto& entry : BlockOracle(oracle))
        list.put(entry.first, nullptr);
    EXPECT_TRUE(list.blocks().empty());
    list.put("b", blockEntry("b"));
    list.put("a", blockEntry("a"));
    list.put("c", blockEntry("c"));
    ASSERT_EQ(list.blocks().size(), 1u);
    ASSERT_EQ(list.blocks()[0]->size(), 3u);
    EXPECT_EQ(static_cast<const SavedElement&>(*list.blocks()[0]->at(0)).name(), "a");
    EXPECT_EQ(static_cast<const SavedElement&>(*list.blocks()[0]->at(2)).name(), "c");
}

// Putting the entry a key already holds changes nothing, not even the block
// a save took: the save of a move that changed nothing shares every block.
TEST(SavedBlockListOrder, PuttingTheHeldEntryAgainKeepsTheBlock)
{
    SavedBlockList<std::string> list;
    auto a = blockEntry("a");
    list.append("a", a);
    const SavedBlocks before = list.blocks();
    list.put("a", a);
    list.put("zz", nullptr);
    EXPECT_EQ(list.blocks()[0], before[0]);
    list.put("a", blockEntry("a"));
    EXPECT_NE(list.blocks()[0], before[0]);
    EXPECT_EQ(before[0]->at(0), a);
}

} // namespace
