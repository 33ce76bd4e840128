/*
 * Shows the wait overlay at the backdrop alpha, and hides it.
 */
#include "menus/BuyInAppWaitScreen.h"

void BuyInAppWaitScreen::show() { showOverlay(kBackdropAlpha); }

void BuyInAppWaitScreen::hide() { hideOverlay(); }
