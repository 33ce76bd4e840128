#pragma once
// The planet screen: it hosts the planet widget ("Planet") with its parallax
// layers, drives it through a planet control and the input rules of
// PlanetInput, makes newly opened elements appear through the element
// shower, and runs the screen's sequence. On entering it shows the elements
// opened since the last visit, or plays the first-visit intro (the planet
// spins and elements flash up as they pass a reference angle), or simply
// shows the planet. A cinema replays the opened elements one by one from the
// layout's controls ("e_show_planet_cinema"), and a tap on the planet leaves
// back to the screen before. Animations, texts and buttons live in the
// layout file and answer the events this screen sends. The screen registry
// owns the screen; it owns its control, shower and input. Main thread only.

#include <memory>
#include <string>

#include "core/EventListener.h"
#include "modes/planet/PlanetParallax.h"
#include "ui/IPlanetScreen.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

class ElementShower;
class PlanetControl;
class PlanetInput;

class PlanetLayout : public Layout, public IPlanetScreen, public YButtonDelegate, public EventListener {
public:
    static constexpr char kPlanetGoTo[] = "planetGoTo";
    static constexpr char kTransitionFromPlanet[] = "msg_id_transition_from_planet";
    static constexpr char kCinemaStarted[] = "cinems_started";
    static constexpr float kIntroSpeed = 45.0f;  // degrees per second

    PlanetLayout();
    ~PlanetLayout() override;

    void enter() override;
    void didAppear() override;
    void willDisappear() override;
    void leave() override;
    void update(double& elapsedMs) override;

    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    bool mouseWheel(const ofPoint& step) override;
    bool touchesBegan(const TouchMap& touches) override;
    void touchesMoved(const TouchMap& touches) override;
    void touchesEnded(const TouchMap& touches) override;

    // Never consumes an event.
    bool onEvent(Event* event) override;
    // The screen's buttons act through their commands.
    void buttonClicked(YButton*) override {}

    // "start", "pause", "play", "next" and "finish"; anything else is ignored.
    void onCinemaCommand(const std::string& command);
    // Below "cinema": "pause" shows while playing, "play" while paused.
    void setCinemaPaused(bool paused);
    // The toolbar's cinema button is enabled, and its icon at full alpha,
    // only while some element is opened.
    void updateCinemaButton();
    // Every planet picture back to its own colour, shown when opened and shown.
    void restoreElementImages();
    // Turns the planet (and the parallax layers with it); nothing in city mode.
    void rotatePlanet(float delta, double durationMs, bool spin);

    bool isAppearFinished() const override { return m_appearFinished; }
    // The "back" button anywhere below the screen; null without one.
    Widget* back() { return findChild("back", true); }

    PlanetControl& control() { return *m_control; }
    ElementShower& shower() { return *m_shower; }
    PlanetInput& input() { return *m_input; }
    bool isLocked() const { return m_locked; }
    bool showedIntro() const { return m_showedIntro; }
    float introAngleOffset() const { return m_introAngleOffset; }

private:
    void startIntro();
    void followGoTo();
    Widget* cinemaButton();
    int heldButton() const;

    std::unique_ptr<PlanetControl> m_control;
    std::unique_ptr<ElementShower> m_shower;
    std::unique_ptr<PlanetInput> m_input;
    WidgetHandle<YButton> m_rotateLeft;
    WidgetHandle<YButton> m_rotateRight;
    PlanetParallax m_parallaxFar;
    PlanetParallax m_parallaxNear;
    bool m_locked = false;
    // The screen's input took the press itself (no child or dialog did).
    bool m_ownTouch = false;
    bool m_showedIntro = false;
    // The intro's spin and picking run only on a visit that started it: a
    // first visit with new elements shows them instead.
    bool m_introRunning = false;
    float m_introAngleOffset = 30.0f;
    bool m_appearFinished = false;
};
