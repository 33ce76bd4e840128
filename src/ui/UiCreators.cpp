/*
 * Registers each layout element name with the function that creates its widget, so the layout
 * reader can build a widget for an element name. The switch animations between screens are offered
 * in the same table under "none", "crossfade", "crossfade2" and "crossfade_planet".
 */
#include "core/FactoryOffers.h"

#include "ui/AnimatedImage.h"
#include "ui/Dialog.h"
#include "ui/EventSwitchWidget.h"
#include "ui/Label.h"
#include "ui/Layout.h"
#include "ui/LayoutSwitchAnimation.h"
#include "ui/ParticleWidget.h"
#include "ui/PeriodicAnimatedImage.h"
#include "ui/ProgressBarWidget.h"
#include "ui/RadialProgressBarWidget.h"
#include "ui/RectWidget.h"
#include "ui/SWFAnim.h"
#include "ui/ScrollView.h"
#include "ui/SelectableButton.h"
#include "ui/SplashProgressBarWidget.h"
#include "ui/TabWidget.h"
#include "ui/Widget.h"
#include "ui/YButton.h"
#include "ui/YCheckButton.h"
#include "ui/YImage.h"
#include "ui/YImageScale9.h"
#include "ui/YRadioButton.h"

void offerUiCreators(FactoryOffers& offers) {
    offers.offer("Animation", &createFactoryObject<AnimatedImage>);
    offers.offer("PeriodicAnimation", &createFactoryObject<PeriodicAnimatedImage>);
    // "Button" and "SelectableButton" differ only in the hover selection of the latter.
    offers.offer("Button", &createFactoryObject<YButton>);
    offers.offer("SelectableButton", &createFactoryObject<SelectableButton>);
    offers.offer("CheckButton", &createFactoryObject<YCheckButton>);
    offers.offer("RadioButton", &createFactoryObject<YRadioButton>);
    offers.offer("Image", &createFactoryObject<YImage>);
    offers.offer("Particles", &createFactoryObject<ParticleWidget>);
    offers.offer("Text", &createFactoryObject<Label>);
    offers.offer("ScrollView", &createFactoryObject<ScrollView>);
    offers.offer("Widget", &createFactoryObject<Widget>);
    // A plain widget too: its clipping comes from the "clip" attributes every
    // widget reads.
    offers.offer("ClipWidget", &createFactoryObject<Widget>);
    offers.offer("RectWidget", &createFactoryObject<RectWidget>);
    offers.offer("ImageScale9", &createFactoryObject<YImageScale9>);
    offers.offer("Dialog", &createFactoryObject<Dialog>);
    offers.offer("ProgressBarWidget", &createFactoryObject<ProgressBarWidget>);
    offers.offer("RadialProgressBarWidget", &createFactoryObject<RadialProgressBarWidget>);
    offers.offer("SplashProgressBarWidget", &createFactoryObject<SplashProgressBarWidget>);
    offers.offer("TabWidget", &createFactoryObject<TabWidget>);
    offers.offer("SWFAnim", &createFactoryObject<SWFAnim>);
    offers.offer("VersionWidget", &createFactoryObject<VersionWidget>);
    offers.offer("EventSwitchWidget", &createFactoryObject<EventSwitchWidget>);
    offers.offer("PropertyText", &createFactoryObject<PropertyLabel>);
    offers.offer("ReactionPropertyText", &createFactoryObject<ReactionPropertyLabel>);

    // "Layout" is the widget for a whole screen.
    offers.offer("Layout", &createFactoryObject<Layout>);

    // The names from here on name screen transitions rather than widgets; "none" switches at once.
    offers.offer("none", &createFactoryObject<LayoutSwitchAnimationInstant>);
    offers.offer("crossfade", &createFactoryObject<LayoutSwitchAnimationCrossFade>);
    offers.offer("crossfade2", &createFactoryObject<LayoutSwitchAnimationCrossFade2>);
    offers.offer("crossfade_planet", &createFactoryObject<LayoutSwitchAnimationCrossFadePlanet>);
}
