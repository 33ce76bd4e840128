// The blocks a save takes its element and reaction entries from: kept in key
// order through puts anywhere (a block split, a block emptied), and never
// changed once taken, since the writer thread prints a save's blocks while
// the game goes on.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/SavedEntry.h"

namespace {

using BlockOracle = std::map<std::string, const SavedEntry*>;

SavedEntryOwner blockEntry(const std::string& name)
{
    Game::ElementInfo element;
    element.name = name;
    return SavedEntryOwner(new SavedElement(element, 2));
}

std::vector<const SavedEntry*> flatBlocks(const SavedBlocks& blocks)
{
    std::vector<const SavedEntry*> out;
    for (const auto& block : blocks) {
        EXPECT_FALSE(block->empty()) << "an empty block is kept";
        for (const SavedEntry* entry : *block)
            out.push_back(entry);
    }
    return out;
}

std::vector<const SavedEntry*> flatOracle(const BlockOracle& oracle)
{
    std::vector<const SavedEntry*> out;
    for (const auto& entry : oracle)
        out.push_back(entry.second);
    return out;
}

TEST(SavedBlockListOrder, RandomPutsKeepKeyOrderAndTakenBlocksStayAsTaken)
{
    std::mt19937 random(7);
    SavedBlockList<std::string> list;
    BlockOracle oracle;
    // A few hundred keys, so that blocks fill, split and empty again.
    auto key = [&random] { return "k" + std::to_string(random() % 300); };
    std::map<std::string, SavedEntryOwner> first;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "k" + std::to_string(i * 7);
        first[name] = blockEntry(name);
        oracle[name] = first[name].get();
    }
    // Filled as a save fills it anew: in key order. The blocks taken stay
    // printable while held.
    SavedEntryHold hold;
    for (auto& entry : first)
        list.append(entry.first, std::move(entry.second));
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
            oracle[name] = entry.get();
            list.put(name, std::move(entry));
        }
        if (step % 250 == 0)
            taken.emplace_back(list.blocks(), flatOracle(oracle));
        ASSERT_EQ(flatBlocks(list.blocks()), flatOracle(oracle)) << "step " << step;
    }
    for (const auto& snapshot : taken) {
        EXPECT_EQ(flatBlocks(snapshot.first), snapshot.second);
        for (const SavedEntry* entry : flatBlocks(snapshot.first))
            EXPECT_FALSE(entry->text().empty());
    }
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
    const SavedEntry* first = a.get();
    list.append("a", std::move(a));
    SavedEntryHold hold;
    const SavedBlocks before = list.blocks();
    list.put("a", SavedEntryOwner(first));
    list.put("zz", nullptr);
    EXPECT_EQ(list.blocks()[0], before[0]);
    EXPECT_EQ(list.find("a"), first);
    EXPECT_EQ(list.find("b"), nullptr);
    list.put("a", blockEntry("a"));
    EXPECT_NE(list.blocks()[0], before[0]);
    EXPECT_EQ(before[0]->at(0), first);
    EXPECT_NE(list.find("a"), first);
}

// A fill anew (after a load or a start) takes back the entries of the keys
// it asks for, skipping keys no longer there, so those are not printed again.
TEST(SavedBlockListOrder, AFillAnewTakesBackTheEntriesOfTheKeysItAsksFor)
{
    SavedBlockList<int> list;
    std::map<int, const SavedEntry*> before;
    for (int key = 1; key <= 100; ++key) {
        auto entry = blockEntry(std::to_string(key));
        before[key] = entry.get();
        list.append(key, std::move(entry));
    }
    auto earlier = list.clearKeepingEarlier();
    EXPECT_EQ(list.size(), 0u);
    std::vector<const SavedEntry*> expected;
    for (int key = 0; key <= 102; key += 3) {
        const SavedEntry* held = earlier.at(key);
        EXPECT_EQ(held, before.count(key) ? before[key] : nullptr) << "key " << key;
        // Every other held entry is taken back; the rest are made anew.
        SavedEntryOwner entry = held && key % 2 == 0 ? earlier.take() : blockEntry(std::to_string(key));
        expected.push_back(entry.get());
        list.append(key, std::move(entry));
    }
    EXPECT_EQ(flatBlocks(list.blocks()), expected);
    EXPECT_EQ(list.find(6), before[6]);
    EXPECT_NE(list.find(3), before[3]);
}

// An entry that counts its own end.
class CountedSavedEntry : public SavedEntry {
public:
    explicit CountedSavedEntry(int& freed) : SavedEntry(0), m_freed(freed) {}
    ~CountedSavedEntry() override { ++m_freed; }

protected:
    void build(TiXmlElement&) const override {}

private:
    int& m_freed;
};

// An entry let go stays while a save taken before may still print it, and
// only that long: holds end in any order, a hold begun later keeps nothing
// let go before it, and with no hold open an entry goes at once.
TEST(SavedEntryRetirement, EntriesLetGoStayUntilEveryEarlierHoldHasEnded)
{
    int freed = 0;
    auto counted = [&freed] { return SavedEntryOwner(new CountedSavedEntry(freed)); };

    counted().reset();
    EXPECT_EQ(freed, 1) << "no hold was open";

    auto first = std::make_unique<SavedEntryHold>();
    counted().reset(); // may be in the first's lists
    auto second = std::make_unique<SavedEntryHold>();
    counted().reset(); // may be in either's
    EXPECT_EQ(freed, 1);
    second.reset();
    EXPECT_EQ(freed, 1) << "the first hold is still open";
    auto third = std::make_unique<SavedEntryHold>();
    first.reset();
    EXPECT_EQ(freed, 3) << "the third hold began after both went";
    counted().reset(); // may be in the third's
    EXPECT_EQ(freed, 3);
    third.reset();
    EXPECT_EQ(freed, 4);

    // A list emptied while a hold is open keeps its entries for the hold.
    {
        SavedBlockList<int> list;
        for (int key = 0; key < 100; ++key)
            list.append(key, counted());
        SavedEntryHold hold;
        const SavedBlocks taken = list.blocks();
        list.put(5, counted());
        list.put(7, nullptr);
        list.clear();
        EXPECT_EQ(freed, 4);
        size_t held = 0;
        for (const auto& block : taken)
            held += block->size();
        EXPECT_EQ(held, 100u);
    }
    EXPECT_EQ(freed, 4 + 101);
}

} // namespace
