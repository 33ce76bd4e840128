#pragma once
// Entries of the player's game files (an element, a reaction) as a save last
// wrote them. An entry is a copy made on the main thread when the thing it
// copies changed, and is printed once, by whoever writes a file holding it
// first (the background writer while there is one); later saves hand the same
// entry on. Nothing changes an entry once made and files are written one at a
// time, so its text needs no lock. The text is exactly what TinyXML prints
// for the entry inside the whole document at the entry's depth.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"

class TiXmlElement;

class SavedEntry {
public:
    // depth: how many levels below the document's root the entry lies.
    explicit SavedEntry(int depth) : m_depth(depth) {}
    virtual ~SavedEntry() = default;
    SavedEntry(const SavedEntry&) = delete;
    SavedEntry& operator=(const SavedEntry&) = delete;

    const std::string& text() const;

protected:
    // Adds the entry to the parent.
    virtual void build(TiXmlElement& parent) const = 0;

private:
    const int m_depth;
    mutable std::string m_text;
    mutable bool m_printed = false;
};

// Entries as a save holds them: plain pointers, so that taking or copying a
// list touches no count per entry. An entry's owner lets it go through
// SavedEntryRetire, which frees it once no save taken before can print it.
using SavedEntries = std::vector<const SavedEntry*>;

struct SavedEntryRetire {
    void operator()(const SavedEntry* entry) const;
};
using SavedEntryOwner = std::unique_ptr<const SavedEntry, SavedEntryRetire>;

// Held by whatever prints entries later (the writer's copy of a save) from
// before its lists are taken until it is done with them: entries let go
// meanwhile stay until every hold taken before they went has ended. Holds
// may end in any order and on any thread.
class SavedEntryHold {
public:
    SavedEntryHold();
    ~SavedEntryHold();
    SavedEntryHold(const SavedEntryHold&) = delete;
    SavedEntryHold& operator=(const SavedEntryHold&) = delete;

private:
    uint64_t m_number;
};

// An "Element" entry.
class SavedElement : public SavedEntry {
public:
    SavedElement(const Game::ElementInfo& element, int depth) : SavedEntry(depth), m_element(element) {}

    // Every value but the texts, which are the definition's and never change
    // for an element of a name.
    bool sameAs(const Game::ElementInfo& element) const;
    const std::string& name() const { return m_element.name; }

protected:
    void build(TiXmlElement& parent) const override;

private:
    // Its save is not const; nothing else touches the copy.
    mutable Game::ElementInfo m_element;
};

// A "Reaction" entry: a done reaction with its use count, or a record of the
// history with its time.
class SavedReaction : public SavedEntry {
public:
    SavedReaction(const LogicReactionInfo& record, const int* useCount, int depth);

    int useCount() const { return m_useCount; }
    bool sameRecord(const LogicReactionInfo& record) const;

    // Adds the entry as a save writes it: "count" first when given, "Time"
    // when no count is given.
    static void add(TiXmlElement* parent, const LogicReactionInfo& record, const int* useCount);

protected:
    void build(TiXmlElement& parent) const override;

private:
    LogicReactionInfo m_record;
    int m_useCount;
    bool m_done;
};

// Entries one after another in blocks: a block is never changed once a save
// holds it, so a save takes the blocks and not the entries one by one.
using SavedBlocks = std::vector<std::shared_ptr<const SavedEntries>>;

// Appends the element `head` (its name and attributes; its own children are
// not looked at) holding the entries, as TinyXML prints it at that depth.
void appendSavedList(std::string& out, const TiXmlElement& head, int depth, const SavedEntries& entries);
void appendSavedList(std::string& out, const TiXmlElement& head, int depth, const SavedBlocks& blocks);

// The entries of a save list in the order of their keys, kept in blocks of
// a bounded size; the list owns them. Putting an entry copies only the
// pointers of the block it falls in, so the cost of a change and of taking
// the blocks for a save hardly grows with the list.
template <class Key, class Less = std::less<Key>>
class SavedBlockList {
    struct Part;

public:
    void clear()
    {
        m_parts.clear();
        m_size = 0;
    }
    size_t size() const { return m_size; }

    // Fills the list anew after clear(): each key sorts after the last.
    void append(const Key& key, SavedEntryOwner entry)
    {
        ++m_size;
        if (m_parts.empty() || m_parts.back().slots.size() >= kBlock) {
            m_parts.emplace_back();
            m_parts.back().entries = std::make_shared<SavedEntries>();
        }
        Part& part = m_parts.back();
        std::const_pointer_cast<SavedEntries>(part.entries)->push_back(entry.get());
        part.slots.push_back(Slot{std::make_unique<const Key>(key), std::move(entry)});
    }

    // The entry held at the key, or null.
    const SavedEntry* find(const Key& key) const
    {
        auto part = partFor(key);
        if (part == m_parts.end())
            return nullptr;
        auto at = slotFor(*part, key);
        return at != part->slots.end() && !m_less(key, *at->key) ? at->entry.get() : nullptr;
    }

    // Puts the entry at its key in place of the one there; a null entry takes
    // the key's entry out.
    void put(const Key& key, SavedEntryOwner entry)
    {
        auto part = partFor(key);
        if (part == m_parts.end()) {
            if (!entry)
                return;
            if (m_parts.empty() || m_parts.back().slots.size() >= kBlock) {
                ++m_size;
                m_parts.emplace_back();
                m_parts.back().entries = std::make_shared<SavedEntries>(1, entry.get());
                m_parts.back().slots.push_back(Slot{std::make_unique<const Key>(key), std::move(entry)});
                return;
            }
            part = m_parts.end() - 1;
        }
        auto at = slotFor(*part, key);
        const bool held = at != part->slots.end() && !m_less(key, *at->key);
        const size_t index = static_cast<size_t>(at - part->slots.begin());
        if (held ? at->entry == entry : !entry) {
            // The same entry again: it stays the one owner's.
            (void)entry.release();
            return;
        }
        // A save may hold the block: change a copy.
        auto entries = std::make_shared<SavedEntries>(*part->entries);
        if (held && entry) {
            (*entries)[index] = entry.get();
            at->entry = std::move(entry);
        } else if (held) {
            --m_size;
            part->slots.erase(at);
            entries->erase(entries->begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            ++m_size;
            entries->insert(entries->begin() + static_cast<std::ptrdiff_t>(index), entry.get());
            part->slots.insert(at, Slot{std::make_unique<const Key>(key), std::move(entry)});
        }
        part->entries = std::move(entries);
        if (part->slots.empty()) {
            m_parts.erase(part);
        } else if (part->slots.size() > 2 * kBlock) {
            const auto half = static_cast<std::ptrdiff_t>(kBlock);
            Part second;
            second.slots.assign(std::make_move_iterator(part->slots.begin() + half),
                                std::make_move_iterator(part->slots.end()));
            second.entries = std::make_shared<SavedEntries>(part->entries->begin() + half, part->entries->end());
            part->slots.resize(kBlock);
            part->entries = std::make_shared<SavedEntries>(part->entries->begin(), part->entries->begin() + half);
            m_parts.insert(part + 1, std::move(second));
        }
    }

    SavedBlocks blocks() const
    {
        SavedBlocks out;
        out.reserve(m_parts.size());
        for (const Part& part : m_parts)
            out.push_back(part.entries);
        return out;
    }

    // What clear() let go, for a fill anew to take back entries that are
    // still right: asked in key order, as append is.
    class Earlier {
    public:
        // The earlier entry at the key, or null; skips the keys before it.
        const SavedEntry* at(const Key& key)
        {
            for (; m_part < m_parts.size(); ++m_part, m_slot = 0) {
                auto& slots = m_parts[m_part].slots;
                for (; m_slot < slots.size(); ++m_slot) {
                    if (m_less(*slots[m_slot].key, key))
                        continue;
                    return m_less(key, *slots[m_slot].key) ? nullptr : slots[m_slot].entry.get();
                }
            }
            return nullptr;
        }
        // The entry at() found last, now the caller's.
        SavedEntryOwner take() { return std::move(m_parts[m_part].slots[m_slot].entry); }

    private:
        friend class SavedBlockList;
        explicit Earlier(std::vector<Part> parts) : m_parts(std::move(parts)) {}
        std::vector<Part> m_parts;
        size_t m_part = 0;
        size_t m_slot = 0;
        Less m_less;
    };
    // clear(), handing back what the list held.
    Earlier clearKeepingEarlier()
    {
        Earlier earlier(std::move(m_parts));
        clear();
        return earlier;
    }

private:
    static constexpr size_t kBlock = 32;
    struct Slot {
        // Held apart, so that moving keys within a block moves pointers.
        std::unique_ptr<const Key> key;
        SavedEntryOwner entry;
    };
    struct Part {
        std::vector<Slot> slots;
        // The slots' entries, as saves take them.
        std::shared_ptr<const SavedEntries> entries;
    };

    // The first block whose last key is not before the key, else end.
    typename std::vector<Part>::iterator partFor(const Key& key)
    {
        return std::lower_bound(m_parts.begin(), m_parts.end(), key,
                                [this](const Part& p, const Key& k) { return m_less(*p.slots.back().key, k); });
    }
    typename std::vector<Part>::const_iterator partFor(const Key& key) const
    {
        return const_cast<SavedBlockList*>(this)->partFor(key);
    }
    typename std::vector<Slot>::const_iterator slotFor(const Part& part, const Key& key) const
    {
        return std::lower_bound(part.slots.begin(), part.slots.end(), key,
                                [this](const Slot& s, const Key& k) { return m_less(*s.key, k); });
    }
    typename std::vector<Slot>::iterator slotFor(Part& part, const Key& key)
    {
        return std::lower_bound(part.slots.begin(), part.slots.end(), key,
                                [this](const Slot& s, const Key& k) { return m_less(*s.key, k); });
    }

    std::vector<Part> m_parts;
    size_t m_size = 0;
    Less m_less;
};

// The element and done-reaction lists of a game's save; elements by their
// id in the game, which follows their names' order; the history's entries,
// one per record (null for one not saved yet).
struct GameSaveLists {
    SavedBlockList<int> elements;
    SavedBlockList<Game::ReactionInfo, Game::DoneReactionOrder> done;
    std::deque<SavedEntryOwner> history;
};

// The entries of a map of recorded elements in name order, kept level with
// the map: an element added to it adds its entry; after anything else the
// map went through (a load, emptying it), forget() makes the next blocks()
// copy the whole map again.
class SavedElementList {
public:
    explicit SavedElementList(int depth) : m_depth(depth) {}

    void add(const Game::ElementInfo& element);
    void forget()
    {
        m_list.clear();
        m_level = false;
    }
    SavedBlocks blocks(const std::map<std::string, Game::ElementInfo>& elements);

private:
    int m_depth;
    bool m_level = false;
    SavedBlockList<std::string> m_list;
};
