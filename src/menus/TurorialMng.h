#pragma once
// The screen tutorials of the running game: started when one of their screens
// appears, ticked by the edition's timer, their states kept in
// "tutorials_save.xml" of the player's folder and reloaded after a cloud save
// replaced it. Process-wide (it lives to the end of the process); owns its
// tutorials. Main thread only.

#include "core/IReload.h"
#include "menus/ATutorial.h"

#include <memory>
#include <string>
#include <vector>

class TurorialMng : public IReload {
public:
    static constexpr char kSaveFile[] = "tutorials_save.xml";
    // The root the file is written with; "Tutorials" reads as well.
    static constexpr char kSaveRoot[] = "Tutoruals";

    static TurorialMng& instance();
    ~TurorialMng() override;

    // The manager owns the tutorial from here on; null and a tutorial already
    // held are ignored.
    void addTutorial(std::unique_ptr<ATutorial> tutorial);
    void addTutorial(ATutorial* tutorial);
    // The saved states of the tutorials added so far, by id; unknown ids are
    // skipped. A missing file leaves them; a broken one is logged, kept as
    // ".broken", leaves them and is replaced by their states.
    void load();
    // Every tutorial's state, written whole through the background writer
    // (a temporary file renamed over the old one).
    void save();
    // Deletes every tutorial; the active count stays.
    void deleteAll();
    // Every tutorial back to never shown, without its stop hook; no tutorial
    // counts as active afterwards.
    void resetAll();
    // A cloud save replaced the player's folder.
    void reload() override;
    // Passes the elapsed milliseconds to every tutorial's tick.
    void tickAll(double elapsedMs);
    // Starts the tutorials of the screen that are neither complete nor
    // active; stops the active ones of other screens.
    void onScreen(const std::string& screenName);

    const std::vector<std::unique_ptr<ATutorial>>& tutorials() const { return m_tutorials; }
    ATutorial* find(const std::string& id) const;
    ATutorial* findTutorial(const std::string& id) const { return find(id); }
    // Tutorials started by onScreen and not stopped since; never below 0. The
    // planet holds its pop-ups back while it is not 0.
    int activeTutorialCount() const { return m_activeCount; }

    // The save file in the player's folder; "" without an application.
    static std::string tutorialSavePath();

private:
    TurorialMng();

    std::vector<std::unique_ptr<ATutorial>> m_tutorials;
    int m_activeCount = 0;
};
