#include "game/LayoutsDictionary.h"

#include <tinyxml.h>

#include <utility>
#include <vector>

#include "core/AppServices.h"
#include "core/Device.h"
#include "utils/ofLog.h"
#include "utils/Mutex.h"
#include "utils/XmlHelpers.h"

namespace {

const char kDictionaryFile[] = "data/layouts_dictionary.xml";

struct Dictionary {
    Mutex lock;
    // The file the entries came from; "" while none was read.
    std::string path;
    // (key, value) in document order; a key may repeat, the first one wins.
    std::vector<std::pair<std::string, std::string>> entries;
};

Dictionary& dictionary()
{
    // Never destroyed, so a lookup during exit still finds it.
    static Dictionary* instance = new Dictionary;
    return *instance;
}

void readEntries(const std::string& path, std::vector<std::pair<std::string, std::string>>& entries)
{
    entries.clear();
    Device* device = getDevice();
    std::string text;
    if (!device || !device->readResource(path, text)) {
        logMessage(OF_WARNING, "Layouts dictionary %s cannot be read; parameters stay as they are", path.c_str());
        return;
    }
    TiXmlDocument document;
    if (!xmlParseText(&document, text) || !document.RootElement()) {
        logMessage(OF_WARNING, "Layouts dictionary %s does not parse; parameters stay as they are", path.c_str());
        return;
    }
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
         entry = entry->NextSiblingElement())
        entries.emplace_back(entry->ValueStr(), xmlGetText(entry, ""));
}

// The table for the current resource root, read when not read yet. Null
// while no services say where the resources are.
const std::vector<std::pair<std::string, std::string>>* currentEntries(Dictionary& table)
{
    AppServices* services = appServices();
    if (!services)
        return nullptr;
    std::string path = services->resourcePath(kDictionaryFile);
    if (table.path != path) {
        readEntries(path, table.entries);
        table.path = path;
    }
    return &table.entries;
}

enum class Column { Key, Value };

// The other half of the first entry, in document order, whose `column` equals
// text. An entry without a key answers nothing, whichever way it is searched.
std::string findEntry(const std::string& text, Column column)
{
    if (text.empty())
        return std::string();
    Dictionary& table = dictionary();
    ScopedLock guard(table.lock);
    const auto* entries = currentEntries(table);
    if (!entries)
        return std::string();
    for (const auto& entry : *entries) {
        if (entry.first.empty())
            continue;
        if (column == Column::Key ? entry.first == text : entry.second == text)
            return column == Column::Key ? entry.second : entry.first;
    }
    return std::string();
}

} // namespace

std::string layoutsDictionaryLookup(const std::string& key)
{
    return findEntry(key, Column::Key);
}

std::string layoutsDictionaryReverseLookup(const std::string& value)
{
    return findEntry(value, Column::Value);
}

void layoutsDictionaryForget()
{
    Dictionary& table = dictionary();
    ScopedLock guard(table.lock);
    table.path.clear();
    table.entries.clear();
}
