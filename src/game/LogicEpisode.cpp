/*
 * Loads an episode file and the element and reaction tables it names. load empties every list and
 * then reads the Episode element's simple children. It loads the element table and one of the two
 * reaction readers, with paths resolved against the episode file. readElementList then fills the
 * start and reset sets, and the start list also sets copy counts in the element table. Start names
 * absent from the table are dropped, and free properties come last from the document root. XML
 * reactions name their sides in numbered attributes; CSV rows give two sources, then result cells
 * and "$name=opvalue" parameter changes.
 */
#include "game/LogicEpisode.h"

#include <tinyxml.h>

#include "utils/ofLog.h"
#include "utils/CSVParser.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

bool isTrueWord(const std::string& word)
{
    // Only these exact spellings are true; "TRUE" passes only after the caller lowers it.
    return word == "true" || word == "1" || word == "yes";
}

// "adult", "quest", "consumable" and "requiredForWin" ignore letter case.
bool readFlagAttribute(const TiXmlElement* element, const char* name, const char* defaultValue)
{
    // The default goes through the same test, so a default of "true" makes an absent attribute
    // true and "" makes it false.
    return isTrueWord(toLower(xmlGetString(element, name, defaultValue)));
}

// Reads "e0", "e1", ... (or "r0", ...) until the first missing or empty one.
template <class Side>
void readNumberedNames(const TiXmlElement* reaction, char prefix, Side& side)
{
    // Stops at the first gap: with e0, e1 and e3 set, only e0 and e1 are read.
    for (int i = 0;; ++i) {
        const std::string* value = reaction->Attribute(prefix + std::to_string(i));
        if (!value || value->empty())
            break;
        side.add(*value);
    }
}

// "$heat=+3" is (heat, +, 3); "$light=5" is (light, 5, "").
ReactionParamChange parseParamChange(const std::string& cell, size_t equals)
{
    ReactionParamChange change;
    // For "$heat=+3", equals is 5, so this takes the 4 characters from index 1: "heat".
    change.name = cell.substr(1, equals - 1);
    // Nothing after "=" leaves op and value at their defaults; otherwise op is the one character
    // after "=" and value the rest.
    if (equals + 1 < cell.size()) {
        change.op = cell.substr(equals + 1, 1);
        change.value = cell.substr(equals + 2);
    }
    return change;
}

// "Steam(-? Cloud)(-! Rain)": the name is the text before the first "(", every
// parenthesised group after it one condition; text between groups is ignored.
void addResultCell(const std::string& cell, ReactionResult& result)
{
    // Without any "(", open is npos: the whole cell is the name and the loop is skipped.
    size_t open = cell.find('(');
    const std::string name = cell.substr(0, open);
    while (open != std::string::npos) {
        size_t close = cell.find(')', open + 1);
        // An unclosed group takes the rest of the cell as its text and then ends the loop; the
        // example above yields "-? Cloud" and "-! Rain".
        std::string text =
            close == std::string::npos ? cell.substr(open + 1) : cell.substr(open + 1, close - open - 1);
        result.addCondition(parseResultCondition(text, name));
        if (close == std::string::npos)
            break;
        open = cell.find('(', close + 1);
    }
    // The name is added after its conditions; an empty cell adds an empty name.
    result.add(name);
}

} // namespace

LogicEpisode::LogicEpisode(const std::string& packageName) : name(packageName) {}

LogicEpisode::~LogicEpisode() = default;

void LogicEpisode::load(const std::string& path)
{
    // Emptied before the file is opened, so a file that cannot be read leaves none of the previous
    // data behind.
    startElements.clear();
    resetElements.clear();
    actions.clear();
    // A reload must not keep the tables of the file read before.
    elements.clear();
    reactions.clear();
    filePath = path;

    TiXmlDocument document;
    // An unreadable file returns before the free properties are read.
    if (!xmlLoadFile(&document, path))
        return;

    const TiXmlElement* episode = document.FirstChildElement("Episode");
    if (episode) {
        version = xmlGetLeadingInt(episode, "version", 0);
        specTotal = xmlGetLeadingInt(episode, "spec_total", 0);

        layout = xmlGetText(episode->FirstChildElement("Layout"), "");
        const std::string elementsPath = xmlGetText(episode->FirstChildElement("Elements"), "");
        const TiXmlElement* reactionsNode = episode->FirstChildElement("Reactions");
        const std::string reactionsPath = xmlGetText(reactionsNode, "");
        // Only the exact type "csv" selects the CSV reader; an absent type attribute reads as
        // "xml".
        reactionsAreCsv = xmlGetString(reactionsNode, "type", "xml") == "csv";
        gameType = xmlGetText(episode->FirstChildElement("GameType"), "main");

        LogicCondition::createFromXml(episode->FirstChildElement("Actions"), actions);

        saveName = xmlGetText(episode->FirstChildElement("Save"), "");

        // An empty path would name the episode's own folder, which holds no
        // table: nothing to read and nothing to report.
        if (!elementsPath.empty())
            loadElements(resolveRelativePath(path, elementsPath), elements);
        if (!reactionsPath.empty()) {
            const std::string resolved = resolveRelativePath(path, reactionsPath);
            if (reactionsAreCsv)
                loadReactionsCsv(resolved, reactions);
            else
                loadReactionsXml(resolved, reactions);
        }

        // The start list runs after the element table is loaded so its counts land on existing
        // entries; the reset list passes no table and only collects names.
        readElementList("Start", episode, startElements, &elements);
        readElementList("Reset", episode, resetElements, nullptr);

        // Start names the element table does not define are erased here; reset names are kept
        // unchecked.
        for (auto it = startElements.begin(); it != startElements.end();) {
            if (elements.find(*it))
                ++it;
            else
                it = startElements.erase(it);
        }
    } else {
        logMessage(OF_ERROR, "LogicEpisode: \"%s\" has no Episode element", path.c_str());
    }

    // Also runs when the Episode element is missing, reading properties from whatever root element
    // the document has.
    StringStringProperty::load(document.RootElement());
}

void LogicEpisode::readElementList(const std::string& listName, const TiXmlElement* episode,
                                   std::set<std::string>& target, ElementTable* table)
{
    const TiXmlElement* list = episode ? episode->FirstChildElement(listName) : nullptr;
    if (!list)
        return;
    for (const TiXmlElement* element = list->FirstChildElement("Element"); element;
         element = element->NextSiblingElement("Element")) {
        const std::string elementName = xmlGetText(element, "");
        // An Element child with no text is skipped entirely.
        if (elementName.empty())
            continue;
        target.insert(elementName);
        if (!table)
            continue;
        int32_t count = xmlGetLeadingInt(element, "count", 0);
        // The negative check comes first, so the cast is exact: -1 and 10000 are logged and become
        // 0, while 9999 is kept.
        if (count < 0 || static_cast<uint32_t>(count) > kMaxStartCount) {
            logMessage(OF_WARNING, "LogicEpisode: \"%s\": start count %d of \"%s\" ignored", filePath.c_str(),
                       static_cast<int>(count), elementName.c_str());
            count = 0;
        }
        LogicElementInfo* info = table->find(elementName);
        // Only counts above 1 are written, so 0, 1 and rejected counts leave the entry's loaded
        // count; names missing from the table still enter target.
        if (info && count > 1)
            info->count = static_cast<uint32_t>(count);
    }
}

bool LogicEpisode::loadElements(const std::string& path, ElementTable& table)
{
    // Cleared first, so every failure below leaves the table empty.
    table.clear();
    TiXmlDocument document;
    if (!xmlLoadFile(&document, path))
        return false;
    const TiXmlElement* root = document.FirstChildElement("Elements");
    if (!root) {
        logMessage(OF_ERROR, "LogicEpisode: \"%s\" has no Elements element", path.c_str());
        return false;
    }

    // A group is adult-only when none of its elements is non-adult: two adult elements give true,
    // and adding one child-safe element gives false.
    std::set<std::string> groupsWithChildSafeElement;
    for (const TiXmlElement* element = root->FirstChildElement("Element"); element;
         element = element->NextSiblingElement("Element")) {
        LogicElementInfo info;
        info.name = xmlGetText(element, "");
        info.group = xmlGetString(element, "group", "");
        // An element lacking a name or group is skipped and does not count toward any group.
        if (info.name.empty() || info.group.empty())
            continue;
        info.adult = readFlagAttribute(element, "adult", "");
        info.quest = readFlagAttribute(element, "quest", "");
        info.consumable = readFlagAttribute(element, "consumable", "");
        info.requiredForWin = readFlagAttribute(element, "requiredForWin", "true");
        // Unlike the other flags, "remember" is compared as written.
        info.asLast = isTrueWord(xmlGetString(element, "remember", ""));
        info.tags = xmlGetString(element, "tags", "");
        info.jsondata = xmlGetString(element, "jsondata", "");

        if (!info.adult)
            groupsWithChildSafeElement.insert(info.group);
        if (info.quest)
            table.hasQuestElements = true;
        // emplace keeps the first entry per key: a repeated group changes nothing, and a repeated
        // element name keeps its first definition.
        table.groups.emplace(info.group, ElementGroupInfo{info.group, false});
        table.elements.emplace(info.name, info);
    }
    // Done after all elements, since any later element of a group can clear its adult-only status.
    for (auto& group : table.groups)
        group.second.adultOnly = groupsWithChildSafeElement.count(group.first) == 0;
    return true;
}

bool LogicEpisode::loadReactionsXml(const std::string& path, ReactionTable& table)
{
    table.clear();
    TiXmlDocument document;
    if (!xmlLoadFile(&document, path))
        return false;
    const TiXmlElement* root = document.FirstChildElement("Reactions");
    if (!root) {
        logMessage(OF_ERROR, "LogicEpisode: \"%s\" has no Reactions element", path.c_str());
        return false;
    }
    for (const TiXmlElement* reaction = root->FirstChildElement("Reaction"); reaction;
         reaction = reaction->NextSiblingElement("Reaction")) {
        ReactionSource source;
        ReactionResult result;
        readNumberedNames(reaction, 'e', source);
        readNumberedNames(reaction, 'r', result);
        // A reaction needs at least two sources and one result; anything less is dropped without a
        // log line.
        if (source.size() >= 2 && !result.empty())
            table.insert(LogicReactionInfo(source, result, {}));
    }
    return true;
}

bool LogicEpisode::loadReactionsCsv(const std::string& path, ReactionTable& table)
{
    table.clear();
    CSVParser parser;
    if (!parser.parseFile(path))
        return false;
    for (const std::vector<std::string>& row : parser.table()->rows()) {
        // A row needs more than the two source cells; unlike the XML reader, a row whose extra
        // cells are all parameter changes is inserted with an empty result.
        if (row.size() <= 2)
            continue;
        ReactionSource source{row[0], row[1]};
        ReactionResult result;
        std::vector<ReactionParamChange> changes;
        for (size_t i = 2; i < row.size(); ++i) {
            const std::string& cell = row[i];
            size_t equals = cell.find('=');
            // A cell counts as a change only when it starts with "$" and contains "="; "$x"
            // without "=" is read as a result name.
            if (!cell.empty() && cell[0] == '$' && equals != std::string::npos)
                changes.push_back(parseParamChange(cell, equals));
            else
                addResultCell(cell, result);
        }
        table.insert(LogicReactionInfo(source, result, changes));
    }
    return true;
}
