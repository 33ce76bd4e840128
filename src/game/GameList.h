#pragma once
// The games list: every package (episode) of the edition with its episode
// file, the "next" links between packages and the chains those links form,
// and which packages are playable or exist at all on this device and with
// these settings. GameFlow owns one, loads it once while the application
// loads and reads it afterwards; the list owns its LogicEpisode objects.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class LogicEpisode;

class GameList {
public:
    using Chain = std::vector<std::string>;

    GameList();
    ~GameList();
    GameList(const GameList&) = delete;
    GameList& operator=(const GameList&) = delete;

    // Clears the list, then reads the file (paths of episode files are taken
    // relative to its folder) and builds the chains. A missing or broken
    // file, or one without "Game", gets one log line and leaves the list empty.
    void load(const std::string& path);
    void clear();

    std::set<std::string> getPackages() const;
    // The same names in the order the file lists them.
    const std::vector<std::string>& getPackagesInOrder() const { return m_listOrder; }
    // Null when there is no package of that name.
    LogicEpisode* findPackage(const std::string& name) const;
    // The package's "next" text; empty when there is no package of that name.
    std::string getNext(const std::string& name) const;
    // The first chain that holds the name: all of it with wholeChain, else
    // from its head up to and including the name. Empty when no chain holds
    // the name.
    std::vector<std::string> collectPackages(const std::string& name, bool wholeChain) const;

    const std::vector<Chain>& getChains() const { return m_chains; }
    // The "name" of the file's first "Package" element when that one passed
    // its "create_if"; GameFlow starts there by default.
    const std::string& getFirstPackageName() const { return m_firstPackageName; }
    const std::string& getPath() const { return m_path; }

private:
    void buildChains();
    // The package and those its "next" links lead to, until a link leaves the
    // list or a name comes round again.
    Chain followLinks(const std::string& head) const;

    std::string m_path;
    std::map<std::string, std::unique_ptr<LogicEpisode>> m_packages;
    // Package name to its "next" text, one entry per created package.
    std::map<std::string, std::string> m_nextLinks;
    // "next" text to the first created package that carries it.
    std::map<std::string, std::string> m_previousLinks;
    std::vector<Chain> m_chains;
    // Names of the created packages in the order of the list.
    std::vector<std::string> m_listOrder;
    std::string m_firstPackageName;
};
