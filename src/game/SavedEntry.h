#pragma once
// Entries of the player's game files (an element, a reaction) as a save last
// wrote them. An entry is a copy made on the main thread when the thing it
// copies changed, and is printed once, by whoever writes a file holding it
// first (the background writer while there is one); later saves hand the same
// entry on. Nothing changes an entry once made and files are written one at a
// time, so its text needs no lock. The text is exactly what TinyXML prints
// for the entry inside the whole document at the entry's depth.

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

using SavedEntries = std::vector<std::shared_ptr<const SavedEntry>>;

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

// Appends the element `head` (its name and attributes; its own children are
// not looked at) holding the entries, as TinyXML prints it at that depth.
void appendSavedList(std::string& out, const TiXmlElement& head, int depth, const SavedEntries& entries);

// The entries of a map of recorded elements in name order, kept level with
// the map: an element added to it adds its entry; after anything else the
// map went through (a load, emptying it), forget() makes the next entries()
// copy the whole map again.
class SavedElementList {
public:
    explicit SavedElementList(int depth) : m_depth(depth) {}

    void add(const Game::ElementInfo& element);
    void forget()
    {
        m_entries.clear();
        m_level = false;
    }
    const SavedEntries& entries(const std::map<std::string, Game::ElementInfo>& elements);

private:
    int m_depth;
    bool m_level = false;
    SavedEntries m_entries;
};
