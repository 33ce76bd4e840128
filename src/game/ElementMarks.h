#pragma once
// The version element pictures follow instead of asking about every element
// every frame: it moves whenever an element's marks (ghost time, final,
// has-pair) may have changed in any game, or the final or non-paired
// marking turned on or off. Whoever writes those marks notes it; a picture
// derives its display state again only once the version has moved. One
// process, one player: the version is process-wide. Main thread only.

#include <cstdint>

uint64_t elementMarksVersion();
void noteElementMarksChanged();

// Asks the final and non-paired markings once (they follow the clock and
// the settings) and moves the version when either turned since the last
// check. The application checks at the start of every frame.
void checkElementMarkings();
