#pragma once
// The full-screen semi-black picture a dialog lays on the current screen just
// below itself while it is open, fading in as it appears and out as it goes,
// and the dialog's own "black" backing spread over the whole window: shared
// by the message boxes and the dialogs drawn like them. The picture widget,
// its fades and whether it holds the picture are its owner's; the screen only
// borrows the widget. Main thread only.

#include "animation/EffectorGroup.h"
#include "ui/YImage.h"

// The picture acquired (unless held), the frame covering the window in
// design units, alpha 0 with a fade to 1, on the current screen at the z.
void showScreenDimmer(YImage& image, EffectorGroup& fades, bool& held, const char* picture, int z,
                      float fadeInSeconds);
// A fade from 1 to 0.
void fadeOutScreenDimmer(YImage& image, EffectorGroup& fades, float seconds);
// The picture released (when held) and cleared, the widget off its screen.
void hideScreenDimmer(YImage& image, bool& held, const char* picture);
// The dialog's child "black", when there is one, spread to twice the design
// size out from the dialog's position.
void spreadBlackBacking(Widget& dialog);
