#pragma once
// What the play screens ask of the running program beyond the services of
// the floors below: the hooks of the edition being played. The edition is
// made and kept by the application, which implements this and installs
// itself while it is the current one; without it the screens tell no edition
// anything and see no news on the planet.

class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // Tells the edition that a reaction has just succeeded.
    virtual void onReactionPerformed() = 0;
    // Whether the edition's planet screen has something new to show.
    virtual bool hasPlanetNews() = 0;
};

// The installed services, null when none are. The pointer does not own them.
ScreenServices* screenServices();
void setScreenServices(ScreenServices* services);
