/*
 * Prints save-file entries and decides when entries that were let go may be freed. A SavedEntry
 * prints itself once through TinyXML and keeps the text, and appendSavedList joins these texts
 * under a hand-written list tag, so unchanged entries are never printed again. Entries are handed
 * to SavedEntryRetire rather than deleted. While any SavedEntryHold is open, a retired entry is
 * queued with the number of holds begun so far. When a hold ends, every queued entry older than
 * the oldest open hold is freed, possibly on the writer's thread.
 */
#include "game/SavedEntry.h"

#include <tinyxml.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "utils/XmlHelpers.h"

namespace {

void addNamedElements(TiXmlElement* parent, const char* sideName, const ReactionInfoBase& side)
{
    TiXmlElement* sideElement = xmlAddElement(parent, sideName);
    for (const std::string& name : side.names())
        xmlAddElement(sideElement, "Element")->SetAttribute("name", name);
}

// Entries let go while holds were open, each with the number of holds begun
// by then: an entry is freed once every hold up to its number has ended.
// Shared by every game and registry of the process: a hold of one delays
// another's entries a little, which is harmless.
struct SavedEntryRetirement {
    // Guards every field below; retiring an entry and starting or ending a hold all take it.
    std::mutex lock;
    // Hold numbers only grow, so open stays ascending and retired is ordered by number.
    uint64_t begun = 0;
    // Open holds, ascending.
    std::vector<uint64_t> open;
    std::deque<std::pair<uint64_t, const SavedRetirable*>> retired;

    static SavedEntryRetirement& instance()
    {
        // Never destroyed: a hold may end on the writer's thread after the
        // statics of the main one.
        static auto* retirement = new SavedEntryRetirement;
        return *retirement;
    }

    // Moves out what no open hold can print any more.
    std::vector<const SavedRetirable*> takeFreeable()
    {
        std::vector<const SavedRetirable*> out;
        // Example: an entry retired when begun was 3 is freed once the oldest open hold is 4 or
        // none is open; while hold 3 is still open it stays queued.
        const uint64_t oldestOpen = open.empty() ? UINT64_MAX : open.front();
        while (!retired.empty() && retired.front().first < oldestOpen) {
            out.push_back(retired.front().second);
            retired.pop_front();
        }
        return out;
    }
};

} // namespace

void SavedEntryRetire::operator()(const SavedRetirable* entry) const
{
    if (!entry)
        return;
    SavedEntryRetirement& retirement = SavedEntryRetirement::instance();
    {
        std::lock_guard<std::mutex> guard(retirement.lock);
        // With no hold open, nothing can be printing the entry, so it is deleted at once, outside
        // the lock.
        if (!retirement.open.empty()) {
            retirement.retired.emplace_back(retirement.begun, entry);
            return;
        }
    }
    delete entry;
}

SavedEntryHold::SavedEntryHold()
{
    SavedEntryRetirement& retirement = SavedEntryRetirement::instance();
    std::lock_guard<std::mutex> guard(retirement.lock);
    m_number = ++retirement.begun;
    retirement.open.push_back(m_number);
}

SavedEntryHold::~SavedEntryHold()
{
    SavedEntryRetirement& retirement = SavedEntryRetirement::instance();
    std::vector<const SavedRetirable*> freeable;
    {
        std::lock_guard<std::mutex> guard(retirement.lock);
        // The hold's own number is always in open, because its constructor pushed it and only this
        // destructor removes it.
        retirement.open.erase(std::find(retirement.open.begin(), retirement.open.end(), m_number));
        freeable = retirement.takeFreeable();
    }
    // Deleted outside the lock, so the entries' destructors never run under the mutex.
    for (const SavedRetirable* entry : freeable)
        delete entry;
}

const std::string& SavedEntry::text() const
{
    if (!m_printed) {
        // A scratch parent lets build add its child as it normally would; only that first child is
        // printed, at m_depth.
        TiXmlElement parent("Entries");
        build(parent);
        if (const TiXmlElement* entry = parent.FirstChildElement())
            xmlAppendPrinted(m_text, *entry, m_depth);
        m_printed = true;
    }
    return m_text;
}

bool SavedElement::sameAs(const Game::ElementInfo& element) const
{
    const Game::ElementInfo& e = m_element;
    // Compares the listed fields only; the name is not among them.
    return e.ghostTime == element.ghostTime && e.count == element.count && e.initial == element.initial &&
           e.discovered == element.discovered && e.final == element.final && e.hasPair == element.hasPair &&
           e.consumable == element.consumable && e.requiredForWin == element.requiredForWin &&
           e.adult == element.adult && e.quest == element.quest && e.asLast == element.asLast;
}

void SavedElement::build(TiXmlElement& parent) const
{
    m_element.save(xmlAddElement(&parent, "Element"));
}

// A non-null useCount marks a done reaction; its value is copied here.
SavedReaction::SavedReaction(const LogicReactionInfo& record, const int* useCount, int depth)
    : SavedEntry(depth), m_record(record), m_useCount(useCount ? *useCount : 0), m_done(useCount != nullptr)
{
}

bool SavedReaction::sameRecord(const LogicReactionInfo& record) const
{
    return m_record.getTime() == record.getTime() && m_record.source == record.source &&
           m_record.result.sameNames(record.result) && m_record.paramChanges == record.paramChanges;
}

void SavedReaction::add(TiXmlElement* parent, const LogicReactionInfo& record, const int* useCount)
{
    TiXmlElement* entry = xmlAddElement(parent, "Reaction");
    // Done reactions carry a count attribute; other reactions get a Time child instead.
    if (useCount)
        entry->SetAttribute("count", std::to_string(static_cast<uint32_t>(*useCount)));
    addNamedElements(entry, "Source", record.source);
    addNamedElements(entry, "Result", record.result);
    TiXmlElement* properties = xmlAddElement(entry, "Properties");
    for (const ReactionParamChange& change : record.paramChanges) {
        TiXmlElement* property = xmlAddElement(properties, "Property");
        property->SetAttribute("Name", change.name);
        property->SetAttribute("Action", change.op);
        property->SetAttribute("Value", change.value);
    }
    if (!useCount)
        xmlAddText(xmlAddElement(entry, "Time"),
                   std::to_string(static_cast<int32_t>(static_cast<uint32_t>(record.getTime()))));
}

void SavedReaction::build(TiXmlElement& parent) const
{
    add(&parent, m_record, m_done ? &m_useCount : nullptr);
}

namespace {

// The list's open tag, or its whole empty tag when it holds nothing; true
// when the entries and the close tag follow.
bool openSavedList(std::string& out, const TiXmlElement& head, int depth, bool empty)
{
    // One tab per level of depth.
    out.append(static_cast<size_t>(depth), '\t');
    out += '<';
    out += head.ValueStr();
    for (const TiXmlAttribute* attribute = head.FirstAttribute(); attribute; attribute = attribute->Next()) {
        out += ' ';
        // Prints each attribute straight into out.
        attribute->Print(nullptr, 0, &out);
    }
    if (empty) {
        out += " />\n";
        return false;
    }
    out += ">\n";
    return true;
}

void closeSavedList(std::string& out, const TiXmlElement& head, int depth)
{
    out.append(static_cast<size_t>(depth), '\t');
    out += "</";
    out += head.ValueStr();
    out += ">\n";
}

} // namespace

void appendSavedList(std::string& out, const TiXmlElement& head, int depth, const SavedEntries& entries)
{
    if (!openSavedList(out, head, depth, entries.empty()))
        return;
    for (const SavedEntry* entry : entries)
        out += entry->text();
    closeSavedList(out, head, depth);
}

void appendSavedList(std::string& out, const TiXmlElement& head, int depth, const SavedBlocks& blocks)
{
    // An empty block list also counts as empty, which gives a self-closed tag.
    const bool empty = std::all_of(blocks.begin(), blocks.end(), [](const auto& block) { return block->empty(); });
    if (!openSavedList(out, head, depth, empty))
        return;
    for (const SavedEntries* block : blocks)
        for (const SavedEntry* entry : *block)
            out += entry->text();
    closeSavedList(out, head, depth);
}

void SavedElementList::add(const Game::ElementInfo& element)
{
    // Before the list is built, add is ignored; blocks later builds it from the whole map.
    if (m_level)
        m_list.put(element.name, SavedEntryOwner(new SavedElement(element, m_depth)));
}

SavedBlocks SavedElementList::blocks(const std::map<std::string, Game::ElementInfo>& elements)
{
    // If the list was never built, or its size differs from the map's, it is rebuilt from the
    // whole map in name order.
    if (!m_level || m_list.size() != elements.size()) {
        m_list.clear();
        for (const auto& entry : elements)
            m_list.append(entry.first, SavedEntryOwner(new SavedElement(entry.second, m_depth)));
        m_level = true;
    }
    return m_list.blocks();
}
