#include "game/SavedEntry.h"

#include <tinyxml.h>

#include <algorithm>

#include "utils/XmlHelpers.h"

namespace {

void addNamedElements(TiXmlElement* parent, const char* sideName, const ReactionInfoBase& side)
{
    TiXmlElement* sideElement = xmlAddElement(parent, sideName);
    for (const std::string& name : side.names())
        xmlAddElement(sideElement, "Element")->SetAttribute("name", name);
}

} // namespace

const std::string& SavedEntry::text() const
{
    if (!m_printed) {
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
    return e.ghostTime == element.ghostTime && e.count == element.count && e.initial == element.initial &&
           e.discovered == element.discovered && e.final == element.final && e.hasPair == element.hasPair &&
           e.consumable == element.consumable && e.requiredForWin == element.requiredForWin &&
           e.adult == element.adult && e.quest == element.quest && e.asLast == element.asLast;
}

void SavedElement::build(TiXmlElement& parent) const
{
    m_element.save(xmlAddElement(&parent, "Element"));
}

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
    out.append(static_cast<size_t>(depth), '\t');
    out += '<';
    out += head.ValueStr();
    for (const TiXmlAttribute* attribute = head.FirstAttribute(); attribute; attribute = attribute->Next()) {
        out += ' ';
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
    for (const auto& entry : entries)
        out += entry->text();
    closeSavedList(out, head, depth);
}

void appendSavedList(std::string& out, const TiXmlElement& head, int depth, const SavedBlocks& blocks)
{
    const bool empty = std::all_of(blocks.begin(), blocks.end(), [](const auto& block) { return block->empty(); });
    if (!openSavedList(out, head, depth, empty))
        return;
    for (const auto& block : blocks)
        for (const auto& entry : *block)
            out += entry->text();
    closeSavedList(out, head, depth);
}

void SavedElementList::add(const Game::ElementInfo& element)
{
    if (m_level)
        m_list.put(element.name, std::make_shared<SavedElement>(element, m_depth));
}

SavedBlocks SavedElementList::blocks(const std::map<std::string, Game::ElementInfo>& elements)
{
    if (!m_level || m_list.size() != elements.size()) {
        m_list.clear();
        for (const auto& entry : elements)
            m_list.append(entry.first, std::make_shared<SavedElement>(entry.second, m_depth));
        m_level = true;
    }
    return m_list.blocks();
}
