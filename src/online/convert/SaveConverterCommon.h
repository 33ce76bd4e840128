#pragma once
// Brings every game's save file up to save version 2 at start-up and after
// a cloud copy was restored: a save of version 0 or less (or a new game's,
// which never read its version) is rebuilt from the episode's start set, or
// from the game it inherits progress from; version 1 is reloaded and marked
// 2. An edition may register its own subclass under the game id followed by
// "SaveConverter" for further fix-ups (convert, convertExtra).

#include <memory>
#include <set>
#include <string>

#include "core/FactoryObject.h"

class Game;

class SaveConverterCommon : public im::FactoryObject {
public:
    ~SaveConverterCommon() override = default;

    // One step for a game whose save has this version; true asks for the
    // version again (the game is not there yet).
    virtual bool convertGame(int saveVersion, const std::string& gameName, Game* game);
    // Run only after a restore, before the save-version pass.
    virtual void convert() {}
    // Run after the save-version pass.
    virtual void convertExtra() {}

    // Reloads the game, opens its start set marked initial, and saves it as
    // version 1.
    void resetToStart(Game* game);
    // As resetToStart, and the game also takes over, marked initial, every
    // element opened in the parent (reloaded first).
    void inheritFromParent(Game* game, Game* parent);

    // The save-version steps for one game: its cached version is forgotten,
    // then read and converted until convertGame answers false. A game that
    // is already being converted further up (a loop of inheritance) is left.
    void convertGameChain(Game* game);

    // The converter registered under gameId + "SaveConverter", else a plain one.
    static std::unique_ptr<SaveConverterCommon> create(const std::string& gameId);

private:
    std::set<Game*> m_converting;
};

// The save-version pass over every game of the installed game host.
void convertOpenedElements(SaveConverterCommon& converter);

// The common part of the save conversion at start-up (and, with
// afterRestore, after a cloud restore): creates the edition's converter,
// runs its convert after a restore, the save-version pass and convertExtra.
void runCommonSaveConverter(bool afterRestore);
