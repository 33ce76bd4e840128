#pragma once
// What the planet model asks of the running program: the games list and its
// games, the current and the main game, the registry of opened elements, the
// screen being shown, the settings, the player's goods, the two clocks and
// the files. The model owns this interface the way Game owns GameHost;
// ServicesPlanetHost answers it from the services the program installs for
// the layers below the shell, and a test installs a host of its own with
// setPlanetHost. Main thread only.

#include <cstdint>
#include <string>

class Config;
class Game;
class GameList;
class Goods;
class LogicElementInfo;

class PlanetHost {
public:
    virtual ~PlanetHost() = default;

    // The games list; null while there is none.
    virtual const GameList* gameList() = 0;
    // The game of a package; null for an empty or unknown name.
    virtual Game* getGame(const std::string& name) = 0;
    virtual std::string currentGameName() = 0;
    // The first package of the games list, where the main line starts.
    virtual std::string mainGameName() = 0;
    virtual void setCurrentGame(const std::string& name) = 0;
    // The definition the registry of elements opened in any game keeps under
    // exactly that name; null when it keeps none.
    virtual const LogicElementInfo* openedElementDefinition(const std::string& name) = 0;
    // The registry name of the screen being shown; empty while none is.
    virtual std::string currentScreenName() = 0;
    // Null until the settings exist.
    virtual Config* config() = 0;
    // Null until the goods catalogue exists.
    virtual Goods* goods() = 0;
    // Seconds since 1970 as the program counts them.
    virtual int64_t now() = 0;
    // Milliseconds of the system timer, wrapping; the random draws are
    // seeded from it.
    virtual uint32_t systemTime() = 0;

    // The player's writable folder joined with the relative path.
    virtual std::string dataPath(const std::string& relative) = 0;
    // A shipped picture-set file of a resolution set.
    virtual std::string imagePath(const std::string& relative, int setIndex) = 0;
    virtual bool readResource(const std::string& path, std::string& text) = 0;
    // A player's file, once a write of it still waiting has landed.
    virtual bool readDocument(const std::string& path, std::string& text) = 0;
    // Hands the file to the background writer.
    virtual void writeDocument(const std::string& path, const std::string& text) = 0;
    // Removes a player's file; a write of it still waiting lands first, so
    // it cannot bring the file back.
    virtual bool deleteFile(const std::string& path) = 0;
};

// The host over the services of the running program: the flow controller of
// gameServices, the settings, goods and clock of appServices, the picture
// paths of mediaServices, the screen of uiServices, the device and the
// background writer. Each answer is empty, null or false while its service is missing.
class ServicesPlanetHost : public PlanetHost {
public:
    const GameList* gameList() override;
    Game* getGame(const std::string& name) override;
    std::string currentGameName() override;
    std::string mainGameName() override;
    void setCurrentGame(const std::string& name) override;
    const LogicElementInfo* openedElementDefinition(const std::string& name) override;
    std::string currentScreenName() override;
    Config* config() override;
    Goods* goods() override;
    int64_t now() override;
    uint32_t systemTime() override;
    std::string dataPath(const std::string& relative) override;
    std::string imagePath(const std::string& relative, int setIndex) override;
    bool readResource(const std::string& path, std::string& text) override;
    bool readDocument(const std::string& path, std::string& text) override;
    void writeDocument(const std::string& path, const std::string& text) override;
    bool deleteFile(const std::string& path) override;
};

// The installed host, or the process's ServicesPlanetHost while none is;
// never null. setPlanetHost(nullptr) goes back to the services. The pointer
// does not own the host.
PlanetHost& planetHost();
void setPlanetHost(PlanetHost* host);
