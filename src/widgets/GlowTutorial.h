#pragma once
// The tutorial that explains light power. The light-power budget raises its
// end count each time the light runs empty; the tutorial itself reads the
// count from the settings store to decide when to show.

class GlowTutorial {
public:
    // Raises the setting "glow_end_count" by one; nothing while the
    // application has no settings store.
    static void incrementEndCount();
};
