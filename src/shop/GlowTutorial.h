#pragma once
// The tutorial that explains light power. Its end count rises each time the
// light runs empty ("event_light_power_emptied") while the tutorial is
// enabled; the tutorial itself reads the count from the settings store to
// decide when to show.
//
// Its guided steps belong to a sister edition of the series: this edition
// (short game id "pk") asks for them from the play screen and the shop and
// gets nothing, so no step widget ever joins a screen here.

class Widget;

class GlowTutorial {
public:
    // Raises the setting "glow_end_count" by one; nothing while the
    // application has no settings store.
    static void incrementEndCount();
    // From now on, raises the end count when the light runs empty while the
    // setting "glow_tutorial_enable" is on. The application calls it at
    // start; a second call changes nothing.
    static void listen();
    // The play screen's entry point, once its layout has loaded. Adds nothing.
    static void start(Widget* layout);
    // The shop's entry point. Adds nothing.
    static void startTwoAHalf(Widget* shopLayout);
};
