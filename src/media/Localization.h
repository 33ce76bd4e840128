#pragma once
// The texts of one language and every lookup of a text by key. A base folder
// holds one folder per language (string tables, the links table, the
// alphabet) and "subst.xml", which maps requested codes onto existing ones.
// The application owns the process-wide instance and publishes it with
// setInstance; the shop keeps a second one for its price folders. Languages
// are loaded on the main thread; lookups only read. The published instance
// is also the text source of the layers below.

#include <map>
#include <set>
#include <string>

#include "core/TextSource.h"
#include "media/Alphabet.h"

class Localization : public TextSource {
public:
    using Table = std::map<std::string, std::string>;

    Localization(const std::string& baseFolder, const std::string& defaultCode);

    // The process-wide instance, null until the application has made it.
    // Any thread may ask; setInstance publishes a filled instance to them.
    static Localization* instance();
    static void setInstance(Localization* localization);

    // Reads "subst.xml" and lists the language folders, each only while its
    // table is still empty; answers the upper-cased codes.
    std::set<std::string> getLanguages();
    // The upper-cased code when it is a language, else the default language.
    std::string resolveLanguage(const std::string& code);
    // The system's first preferred language when it (or its alias) exists,
    // else the configured default; computed once.
    std::string defaultLanguage();
    // Loads the language's texts (the default language's folder when the code
    // has none) and adds every character of them to characters.
    void setLanguage(const std::string& code, std::set<std::string>& characters);
    // The same without the characters; false when the code is the language
    // already loaded, which reads nothing.
    bool loadLanguage(const std::string& code);
    // Adds every character of the loaded texts to characters.
    void addCharacters(std::set<std::string>& characters) const;
    // The same for count texts from the first-th on, in key order, so that
    // the work can be spread; answers how many there were.
    size_t addCharacters(std::set<std::string>& characters, size_t first, size_t count) const;
    size_t textCount() const { return m_strings.size(); }
    Table loadLanguageFiles(const std::string& folder);
    void loadStringTable(const std::string& path, Table& strings);
    void loadLinks(const std::string& path, Table& links);
    void loadLetters(const std::string& path);
    // base folder + "/" + the folder of the resolved code; "" when none.
    std::string languageFolder(const std::string& code);
    std::string currentLanguageFolder();

    // The key itself when missing, or "" with emptyIfMissing.
    std::string getText(const std::string& key, bool emptyIfMissing = false) const override;
    // The resolved code of the current language.
    std::string textLanguage() override { return resolveLanguage(currentLanguage()); }
    size_t languageCount() override { return getLanguages().size(); }
    std::string getLink(const std::string& name) const;
    bool hasLinks() const { return !m_links.empty(); }
    // A key beginning with prefix, drawn with rand15(); "" when none does.
    std::string randomKeyWithPrefix(const std::string& prefix) const;
    // Through the process-wide instance.
    static std::string randomTextWithPrefix(const std::string& prefix);
    // The key's text through the process-wide instance; the key itself
    // while there is none (or the key is missing).
    static std::string textFor(const std::string& key);
    // The text for a count of things: tries "x<d>K", "<d>K", "1xK" by the
    // count's last two digits, then K, through the process-wide instance.
    static std::string countText(int count, const std::string& key);

    // For the price instance: a new base folder, its languages listed again.
    void setPriceFormat(const std::string& folder);
    void setMarkerFileName(const std::string& name) { m_markerFile = name; }

    const std::string& currentLanguage() const { return m_currentLanguage; }
    const Table& letters() const { return m_letters; }
    const Alphabet& alphabet() const { return m_alphabet; }

private:
    Table m_letters;
    Alphabet m_alphabet;
    std::string m_baseFolder;
    std::string m_currentLanguage;
    std::string m_configuredDefault;
    std::string m_computedDefault;
    std::string m_markerFile;
    Table m_languages;
    Table m_strings;
    Table m_links;
    Table m_aliases;
};

// The text without its "|" break marks.
std::string stripBreakMarks(const std::string& text);
