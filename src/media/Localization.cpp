/*
 * Keeps one language's texts in sorted key tables and answers lookups, both on an instance and
 * through the process-wide one published with setInstance. getLanguages fills the alias and
 * language tables lazily from the base folder, and defaultLanguage and resolveLanguage map any
 * code onto a listed one. loadLanguage clears the previous texts and links, then reads every XML
 * file of the resolved folder, sending the alphabet and knowledge files to their own tables. The
 * static helpers fall back to the key itself when there is no instance or no text.
 */
#include "media/Localization.h"

#include <tinyxml.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "core/Device.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"
#include "utils/XmlHelpers.h"

namespace {

// The loader thread makes and fills the instance, then publishes it; labels
// on the main thread read it. Release and acquire make the filled tables
// visible with the pointer.
std::atomic<Localization*> g_instance{nullptr};

// No slash is trimmed, so a folder that already ends in '/' gives a double slash.
std::string joinFolder(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

} // namespace

Localization::Localization(const std::string& baseFolder, const std::string& defaultCode)
    : m_baseFolder(baseFolder), m_configuredDefault(toUpper(defaultCode)), m_markerFile("interface.xml")
{
}

Localization* Localization::instance()
{
    return g_instance.load(std::memory_order_acquire);
}

void Localization::setInstance(Localization* localization)
{
    g_instance.store(localization, std::memory_order_release);
    // The instance is published first and then handed to the text layer, so the layers below read
    // the same instance that instance() answers.
    setTextSource(localization);
}

std::set<std::string> Localization::getLanguages()
{
    // The price instance has no folder until the shop gives it one; an empty
    // base would put "/subst.xml" and the file system's root in its place.
    Device* device = m_baseFolder.empty() ? nullptr : getDevice();
    // This runs only while the alias table is empty. A file with no usable entry leaves it empty,
    // so the file is read again on the next call.
    if (m_aliases.empty() && device) {
        TiXmlDocument document;
        if (xmlLoadOptionalFile(&document, joinFolder(m_baseFolder, "subst.xml"))) {
            const TiXmlElement* root = document.RootElement();
            // Entries are taken only under a "Substitutions" root. Both sides are upper-cased, so
            // lookups match whatever case the system reports.
            for (const TiXmlElement* entry = root && root->ValueStr() == "Substitutions"
                                                 ? root->FirstChildElement("Substitution")
                                                 : nullptr;
                 entry; entry = entry->NextSiblingElement("Substitution")) {
                std::string from = xmlGetString(entry, "from", std::string());
                std::string to = xmlGetString(entry, "to", std::string());
                // An entry missing either side is dropped, and a repeated from code keeps the last
                // one read.
                if (!from.empty() && !to.empty())
                    m_aliases[toUpper(from)] = toUpper(to);
            }
        }
    }
    if (m_languages.empty() && device) {
        std::vector<FolderEntry> entries;
        device->listFiles(m_baseFolder + "/", entries);
        for (const FolderEntry& entry : entries) {
            // A language is a visible folder whose name has no dot and whose marker file reads
            // non-empty. Files and hidden or dotted folders are skipped.
            if (!entry.isFolder || entry.name.empty() || entry.name[0] == '.' ||
                entry.name.find('.') != std::string::npos)
                continue;
            // The table maps the upper-cased code to the folder's own spelling, so "fr" on disk is
            // listed as "FR" but opened as "fr".
            std::string marker;
            if (device->readResource(joinFolder(joinFolder(m_baseFolder, entry.name), m_markerFile), marker) &&
                !marker.empty())
                m_languages[toUpper(entry.name)] = entry.name;
        }
    }
    std::set<std::string> codes;
    for (const auto& language : m_languages)
        codes.insert(language.first);
    return codes;
}

std::string Localization::resolveLanguage(const std::string& code)
{
    std::string upper = toUpper(code);
    // This is an exact match after upper-casing. Aliases are not consulted here, only in
    // defaultLanguage.
    if (m_languages.count(upper))
        return upper;
    return defaultLanguage();
}

std::string Localization::defaultLanguage()
{
    // The result is cached after the first call, and setPriceFormat does not reset it.
    if (!m_computedDefault.empty())
        return m_computedDefault;
    // The configured default is kept even when no folder carries it. resolveLanguage then answers
    // a code that loadLanguage finds no folder for.
    std::string result = m_configuredDefault;
    // Fills both tables before they are searched.
    getLanguages();
    std::vector<std::string> preferred;
    if (Device* device = getDevice())
        device->getPreferredLanguages(preferred);
    if (!preferred.empty()) {
        // Only the first choice counts: a second preferred language is never asked.
        std::string first = toUpper(preferred.front());
        auto alias = m_aliases.find(first);
        // A direct folder wins over an alias. With "PT" listed and also aliased, a first choice of
        // "pt" gives "PT".
        if (m_languages.count(first))
            result = first;
        else if (alias != m_aliases.end() && m_languages.count(alias->second))
            result = alias->second;
    }
    m_computedDefault = toUpper(result);
    return m_computedDefault;
}

void Localization::setLanguage(const std::string& code, std::set<std::string>& characters)
{
    // Characters are added only when something was loaded, so asking for the current language
    // again leaves characters untouched.
    if (loadLanguage(code))
        addCharacters(characters);
}

bool Localization::loadLanguage(const std::string& code)
{
    // Lists the languages first so that resolveLanguage below has a table to search.
    getLanguages();
    std::string upper = toUpper(code);
    // The check uses the requested code, not the resolved one, so two unknown codes that both
    // resolve to the default each reload it.
    if (upper == m_currentLanguage)
        return false;
    // Clearing here ensures no text or link of the former language survives. The letters and
    // alphabet are cleared in loadLanguageFiles or below.
    m_strings.clear();
    m_links.clear();
    std::string resolved = resolveLanguage(code);
    // The requested code is stored, so textLanguage resolves it again to name the folder actually
    // read.
    m_currentLanguage = upper;
    auto folder = m_languages.find(resolved);
    if (folder != m_languages.end()) {
        m_strings = loadLanguageFiles(joinFolder(m_baseFolder, folder->second));
    } else {
        // Not even the default language exists: no texts, and the letters
        // and order of the language before must not linger.
        m_letters.clear();
        m_alphabet.reset();
    }
    return true;
}

void Localization::addCharacters(std::set<std::string>& characters) const
{
    addCharacters(characters, 0, m_strings.size());
}

size_t Localization::addCharacters(std::set<std::string>& characters, size_t first, size_t count) const
{
    // Past the end this answers 0. std::next walks the map one node at a time, so a late first
    // costs in proportion to first.
    if (first >= m_strings.size())
        return 0;
    auto entry = std::next(m_strings.begin(), static_cast<std::ptrdiff_t>(first));
    size_t done = 0;
    // The loop stops at the table's end. With 10 texts, first 8 and count 5, two texts are read
    // and 2 is answered.
    for (; entry != m_strings.end() && done < count; ++entry, ++done)
        utf8CharacterSet(characters, entry->second);
    return done;
}

Localization::Table Localization::loadLanguageFiles(const std::string& folder)
{
    // Cleared here so that a folder without alphabet.xml keeps no letters or order from the
    // previous language.
    m_letters.clear();
    m_alphabet.reset();
    Table strings;
    Device* device = getDevice();
    // Without a device the folder cannot be listed and the table stays empty.
    if (!device)
        return strings;
    std::vector<FolderEntry> entries;
    device->listFiles(folder + "/", entries);
    for (const FolderEntry& entry : entries) {
        // Any non-hidden file whose name contains ".xml" anywhere counts, not only as a suffix.
        if (entry.isFolder || entry.name.empty() || entry.name[0] == '.' ||
            entry.name.find(".xml") == std::string::npos)
            continue;
        std::string path = joinFolder(folder, entry.name);
        // alphabet.xml feeds both the letter table and the alphabet, and knowledge.xml feeds the
        // links. Every other file is a string table, read in the order listFiles gives.
        if (entry.name == "alphabet.xml") {
            loadLetters(path);
            m_alphabet.load(path);
        } else if (entry.name == "knowledge.xml") {
            loadLinks(path, m_links);
        } else {
            loadStringTable(path, strings);
        }
    }
    return strings;
}

void Localization::loadStringTable(const std::string& path, Table& strings)
{
    TiXmlDocument document;
    if (!xmlLoadOptionalFile(&document, path))
        return;
    Device* device = getDevice();

    // A file named after the game overrides texts of the generic tables.
    bool overrides = false;
    std::string gameId = device ? device->getGameID() : std::string();
    // The game id must appear in the file name itself, after the last slash, so a folder named
    // after the game does not mark its files.
    if (!gameId.empty()) {
        size_t id = path.rfind(gameId);
        size_t slash = path.rfind('/');
        overrides = id != std::string::npos && (slash == std::string::npos || id > slash);
    }

    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Localization")
        return;
    // A platform list restricts the file. If the device's platform is listed, the file overrides;
    // otherwise it is skipped, unless it already overrides as a game file.
    if (const std::string* platforms = root->Attribute(std::string("platform"))) {
        std::vector<std::string> pieces;
        splitString(pieces, *platforms, " ,;", true);
        std::string platform = device ? device->getPlatform() : std::string();
        bool matches = false;
        for (const std::string& piece : pieces)
            matches = matches || piece == platform;
        if (matches)
            overrides = true;
        else if (!overrides)
            return;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String")) {
        // Line-break escapes become real breaks in both the name and the text.
        std::string name = unescapeLineBreaks(xmlGetString(entry, "name", std::string()));
        std::string text = unescapeLineBreaks(xmlGetText(entry, std::string()));
        // Overriding files replace existing keys. The rest use emplace, which keeps the first text
        // read for a key, so among generic files the one listed first wins.
        if (overrides)
            strings[name] = text;
        else
            strings.emplace(name, text);
    }
}

void Localization::loadLinks(const std::string& path, Table& links)
{
    TiXmlDocument document;
    if (!xmlLoadOptionalFile(&document, path))
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Links")
        return;
    // A repeated name keeps the last text, and unlike string tables there is no platform or game
    // filter.
    for (const TiXmlElement* entry = root->FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String"))
        links[xmlGetString(entry, "name", std::string())] = xmlGetText(entry, std::string());
}

void Localization::loadLetters(const std::string& path)
{
    // Cleared before the file is read, so a missing or wrong-rooted file leaves no letters.
    m_letters.clear();
    TiXmlDocument document;
    if (!xmlLoadOptionalFile(&document, path))
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Alphabet")
        return;
    for (const TiXmlElement* entry = root->FirstChildElement("Letter"); entry;
         entry = entry->NextSiblingElement("Letter"))
        m_letters[xmlGetString(entry, "name", std::string())] = xmlGetText(entry, std::string());
}

std::string Localization::languageFolder(const std::string& code)
{
    // The code is resolved first, so an unknown code gives the default language's folder. The
    // answer is "" only when that too is not listed.
    auto folder = m_languages.find(resolveLanguage(code));
    if (folder == m_languages.end())
        return std::string();
    return joinFolder(m_baseFolder, folder->second);
}

std::string Localization::currentLanguageFolder()
{
    // m_currentLanguage holds the requested code, and languageFolder resolves it.
    return languageFolder(m_currentLanguage);
}

std::string Localization::getText(const std::string& key, bool emptyIfMissing) const
{
    auto text = m_strings.find(key);
    if (text != m_strings.end())
        return text->second;
    // countText relies on a missing key coming back as itself to tell a found text from a missing
    // one.
    return emptyIfMissing ? std::string() : key;
}

std::string Localization::getLink(const std::string& name) const
{
    auto link = m_links.find(name);
    return link == m_links.end() ? std::string() : link->second;
}

std::string Localization::randomKeyWithPrefix(const std::string& prefix) const
{
    std::vector<const std::string*> keys;
    // Keys are sorted, so all keys starting with prefix follow lower_bound in one run, and the
    // first that does not match ends it. An empty prefix takes every key.
    for (auto it = m_strings.lower_bound(prefix); it != m_strings.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        keys.push_back(&it->first);
    }
    if (keys.empty())
        return std::string();
    return *keys[static_cast<size_t>(rand15()) % keys.size()];
}

std::string Localization::randomTextWithPrefix(const std::string& prefix)
{
    Localization* localization = instance();
    if (!localization)
        return std::string();
    return localization->getText(localization->randomKeyWithPrefix(prefix));
}

std::string Localization::textFor(const std::string& key)
{
    const Localization* localization = instance();
    // Without an instance the key comes back unchanged.
    return localization ? localization->getText(key) : key;
}

std::string Localization::countText(int count, const std::string& key)
{
    Localization* localization = instance();
    auto lookup = [localization](const std::string& candidate) {
        return localization ? localization->getText(candidate) : candidate;
    };
    // 64 bits, so the absolute value of the smallest int exists.
    long long absolute = std::llabs(static_cast<long long>(count));
    // tens holds the last two digits and digit the last one: 112 gives 12 and "2", and 21 gives 21
    // and "1".
    int tens = static_cast<int>(absolute % 100);
    std::string digit = std::to_string(absolute % 10);

    // Trace for 11: "x1K" is tried, "1K" is skipped because 11 lies in 10..19, "1xK" is tried
    // because 11 > 2, then K. For 21 all three are tried; for 1 only "1K", then K; for 0 "0K",
    // "1xK", then K.
    if (tens >= 10) {
        std::string candidate = "x" + digit + key;
        std::string text = lookup(candidate);
        // getText returns the candidate itself when it is missing, so inequality means found. A
        // text equal to its own key counts as missing.
        if (text != candidate)
            return text;
    }
    if (tens < 10 || tens >= 20) {
        std::string candidate = digit + key;
        std::string text = lookup(candidate);
        if (text != candidate)
            return text;
    }
    if (absolute == 0 || absolute > 2) {
        std::string candidate = "1x" + key;
        std::string text = lookup(candidate);
        if (text != candidate)
            return text;
    }
    return lookup(key);
}

void Localization::setPriceFormat(const std::string& folder)
{
    // Only the language table is cleared; the aliases and the cached default from earlier stay.
    m_baseFolder = folder;
    m_languages.clear();
    // The languages are listed again right away from the new folder.
    getLanguages();
}

std::string stripBreakMarks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Every '|' is dropped wherever it stands, and nothing else is touched.
    for (char c : text)
        if (c != '|')
            out += c;
    return out;
}
