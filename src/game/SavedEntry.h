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
#include <type_traits>
#include <vector>

#include "game/Game.h"

class TiXmlElement;

// What a save's copy may still print: let go through SavedEntryRetire.
class SavedRetirable {
public:
    virtual ~SavedRetirable() = default;
};

class SavedEntry : public SavedRetirable {
public:
    // depth: how many levels below the document's root the entry lies.
    explicit SavedEntry(int depth) : m_depth(depth) {}
    ~SavedEntry() override = default;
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
    void operator()(const SavedRetirable* retired) const;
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
// holds it, so a save takes the blocks and not the entries one by one. The
// blocks are let go as entries are, so taking them touches no count either.
using SavedBlocks = std::vector<const SavedEntries*>;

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
        // A block made since the clear is in no save yet.
        if (m_parts.empty() || m_parts.back().slots.size() >= kBlock)
            m_parts.push_back(Part{{}, BlockOwner(new Block)});
        Part& part = m_parts.back();
        part.block->entries.push_back(entry.get());
        part.slots.push_back(Slot{storedKey(key), std::move(entry)});
    }

    // The entry held at the key, or null.
    const SavedEntry* find(const Key& key) const
    {
        auto part = const_cast<SavedBlockList*>(this)->partFor(key);
        if (part == m_parts.end())
            return nullptr;
        auto at = slotFor(*part, key);
        return at != part->slots.end() && !m_less(key, keyOf(at->key)) ? at->entry.get() : nullptr;
    }

    // Puts the entry at its key in place of the one there; a null entry takes
    // the key's entry out.
    void put(const Key& key, SavedEntryOwner entry)
    {
        updateAt(key, [&entry](const SavedEntry*) { return std::move(entry); }, true);
    }

    // Puts make(the entry held at the key, or null) at the key, unless it
    // makes none: one search for both.
    template <class Make>
    void update(const Key& key, Make make)
    {
        updateAt(key, make, false);
    }

    SavedBlocks blocks() const
    {
        SavedBlocks out;
        out.reserve(m_parts.size());
        for (const Part& part : m_parts)
            out.push_back(&part.block->entries);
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
                    if (m_less(keyOf(slots[m_slot].key), key))
                        continue;
                    return m_less(key, keyOf(slots[m_slot].key)) ? nullptr : slots[m_slot].entry.get();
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
    // Small plain keys sit in the slot; others apart, so that moving keys
    // within a block moves pointers.
    static constexpr bool kKeysInPlace = std::is_trivially_copyable<Key>::value && sizeof(Key) <= sizeof(void*);
    using StoredKey = std::conditional_t<kKeysInPlace, Key, std::unique_ptr<const Key>>;
    static StoredKey storedKey(const Key& key)
    {
        if constexpr (kKeysInPlace)
            return key;
        else
            return std::make_unique<const Key>(key);
    }
    static const Key& keyOf(const Key& key) { return key; }
    static const Key& keyOf(const std::unique_ptr<const Key>& key) { return *key; }

    struct Block : SavedRetirable {
        SavedEntries entries;
    };
    using BlockOwner = std::unique_ptr<Block, SavedEntryRetire>;
    struct Slot {
        StoredKey key;
        SavedEntryOwner entry;
    };
    struct Part {
        std::vector<Slot> slots;
        // The slots' entries, as saves take them.
        BlockOwner block;
    };

    // The first block whose last key is not before the key, else end.
    typename std::vector<Part>::iterator partFor(const Key& key)
    {
        return std::lower_bound(m_parts.begin(), m_parts.end(), key,
                                [this](const Part& p, const Key& k) { return m_less(keyOf(p.slots.back().key), k); });
    }
    template <class Slots>
    auto slotFor(Slots& part, const Key& key) const
    {
        return std::lower_bound(part.slots.begin(), part.slots.end(), key,
                                [this](const Slot& s, const Key& k) { return m_less(keyOf(s.key), k); });
    }

    template <class Make>
    void updateAt(const Key& key, Make&& make, bool nullTakesOut)
    {
        auto part = partFor(key);
        if (part == m_parts.end()) {
            SavedEntryOwner entry = make(nullptr);
            if (!entry)
                return;
            if (m_parts.empty() || m_parts.back().slots.size() >= kBlock) {
                ++m_size;
                m_parts.push_back(Part{{}, BlockOwner(new Block)});
                m_parts.back().block->entries.push_back(entry.get());
                m_parts.back().slots.push_back(Slot{storedKey(key), std::move(entry)});
                return;
            }
            part = m_parts.end() - 1;
            change(part, part->slots.end(), key, false, std::move(entry));
            return;
        }
        auto at = slotFor(*part, key);
        const bool held = at != part->slots.end() && !m_less(key, keyOf(at->key));
        SavedEntryOwner entry = make(held ? at->entry.get() : nullptr);
        if (!entry && !(nullTakesOut && held))
            return;
        if (held && at->entry == entry) {
            // The same entry again: it stays the one owner's.
            (void)entry.release();
            return;
        }
        change(part, at, key, held, std::move(entry));
    }

    void change(typename std::vector<Part>::iterator part, typename std::vector<Slot>::iterator at, const Key& key,
                bool held, SavedEntryOwner entry)
    {
        const auto index = at - part->slots.begin();
        // A save may hold the block: change a copy.
        BlockOwner block(new Block);
        block->entries = part->block->entries;
        SavedEntries& entries = block->entries;
        if (held && entry) {
            entries[static_cast<size_t>(index)] = entry.get();
            at->entry = std::move(entry);
        } else if (held) {
            --m_size;
            part->slots.erase(at);
            entries.erase(entries.begin() + index);
        } else {
            ++m_size;
            entries.insert(entries.begin() + index, entry.get());
            part->slots.insert(at, Slot{storedKey(key), std::move(entry)});
        }
        part->block = std::move(block);
        if (part->slots.empty()) {
            m_parts.erase(part);
        } else if (part->slots.size() > 2 * kBlock) {
            const auto half = static_cast<std::ptrdiff_t>(kBlock);
            Part second{{}, BlockOwner(new Block)};
            second.slots.assign(std::make_move_iterator(part->slots.begin() + half),
                                std::make_move_iterator(part->slots.end()));
            second.block->entries.assign(part->block->entries.begin() + half, part->block->entries.end());
            part->slots.resize(kBlock);
            // The block made above is in no save yet.
            part->block->entries.resize(kBlock);
            m_parts.insert(part + 1, std::move(second));
        }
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
