/*
 * Unhooks a dying delegate from the ad-hint listener, when one exists and still points here.
 */
#include "game/HintDialogDelegate.h"

#include "game/AdHintListener.h"

HintDialogDelegate::~HintDialogDelegate()
{
    AdHintListener* listener = AdHintListener::existing();
    if (listener && listener->delegate == this)
        listener->delegate = nullptr;
}
