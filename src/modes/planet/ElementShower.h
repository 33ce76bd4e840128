#pragma once
// Makes the planet's newly opened elements appear: each with a particle
// burst, a fade-in, a pulsing glow, a camera move onto it and a notice to the
// cinema panel ("e_planet_cinema_show_element" with the element's
// definition); one after another, or one every 250 ms in the quick mode.
// When nothing is left it sends "e_shower_finish" with a pointer to a bool:
// false after a one-by-one show, true after a quick one. The planet screen
// owns the shower and updates it every frame; the pictures and the planet
// belong to the screen's tree, and the shower holds them through weak
// handles. Main thread only.

#include <memory>
#include <vector>

#include "ui/Widget.h"

class EffectorChain;
class EffectorGroup;
class IPlanetControl;
class PlanetImage;
class PlanetLogic;

// True while the shower still had an unfinished effect group after its
// latest start or advance; the cinema controls and the mission panel wait
// for it. One for the process.
extern bool showInProgress;

class ElementShower {
public:
    enum Mode {
        kQuick = 0,     // no camera, no bursts; a new element every 250 ms
        kOneByOne = 1,  // each element after the last one's effects, with the camera
        kCinema = 2,    // as one by one, without the glow
    };
    static constexpr char kAppearParticles[] = "/particles/planet_create_element_3.ps";
    static constexpr char kShowParticles[] = "/particles/planet_create_element_2.ps";

    // Works on the planet (the process's when null).
    explicit ElementShower(IPlanetControl* control = nullptr, PlanetLogic* planet = nullptr);
    ~ElementShower();
    ElementShower(const ElementShower&) = delete;
    ElementShower& operator=(const ElementShower&) = delete;

    void setControl(IPlanetControl* control) { m_control = control; }

    // Starts a show unless one is running; one by one turns quick when more
    // than 3 elements wait, and a quick show zooms out to -1 and turns the
    // planet to 0° over a second.
    void start(int showMode);
    // The next waiting element: it counts as shown now; a chosen one outside
    // the intro, or one without a picture, gets nothing more.
    void showNext();
    // Steps the effects (held while the camera moves, unless in the quick
    // show at zoom -1 or in the intro) and advances the show.
    void update(double elapsedMs);
    // An effect group has not finished.
    bool isBusy() const;
    // Drops every effect group; with restoreAlpha each picture gets the
    // alpha of its "color" property (opaque unless that alpha is 0).
    void clearEffects(bool restoreAlpha);
    // Ends the show at once: every opened element with a picture shows in its
    // colour, without a glow.
    void finishAll();

    int mode = kQuick;
    // Milliseconds since the last element started.
    double elapsed = 0.0;
    // Holds the automatic advance (the cinema's pause).
    bool paused = false;

    size_t effectCount() const { return m_effects.size(); }

private:
    // The effects of one element, and its picture.
    struct Effect {
        std::unique_ptr<EffectorGroup> group;
        WidgetHandle<PlanetImage> picture;
    };

    bool isIntro() const;
    bool isCameraActive() const;
    // Appends the glow's steps: one pulse in the intro, three otherwise.
    void addGlow(PlanetImage& picture, EffectorChain& chain, bool intro, float k);
    void focusOn(PlanetImage& picture);
    // The centre of the picture in the planet's space.
    ofPoint centreInPlanet(PlanetImage& picture, Widget& planet);
    void announce(const std::string& name);
    void sendFinish(bool quick);
    Widget* planetWidget() const;

    IPlanetControl* m_control = nullptr;
    PlanetLogic& m_planet;
    std::vector<Effect> m_effects;
};
