#pragma once
// The tutorials of the running game: started when their screen appears,
// ticked by the edition's timer, their complete flags kept in
// "tutorials_save.xml" of the player's folder. Process-wide; main thread only.

#include "menus/ATutorial.h"

#include <memory>
#include <string>
#include <vector>

class TurorialMng {
public:
    static constexpr char kSaveFile[] = "tutorials_save.xml";

    static TurorialMng& instance();

    // The manager owns the tutorial from here on; null is ignored.
    void addTutorial(std::unique_ptr<ATutorial> tutorial);
    // The saved states of the tutorials added so far, by id. A missing file
    // leaves them; a broken one is logged, kept as ".broken" and leaves them.
    void load();
    // Every tutorial's state, written whole through the background writer
    // (a temporary file renamed over the old one).
    void save();
    void deleteAll();
    // Passes the elapsed milliseconds to every tutorial's tick.
    void tickAll(double elapsedMs);
    // Starts the tutorials of the screen that are neither complete nor
    // active; stops the active ones of other screens.
    void onScreen(const std::string& screenName);

    const std::vector<std::unique_ptr<ATutorial>>& tutorials() const { return m_tutorials; }
    ATutorial* find(const std::string& id) const;

private:
    TurorialMng() = default;
    std::string savePath() const;

    std::vector<std::unique_ptr<ATutorial>> m_tutorials;
};
