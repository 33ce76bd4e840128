/*
 * Registers a creator under each key that layout files use, for the animation controller and for
 * each effector and action kind, so that an element naming one of these keys can be turned into an
 * object of that kind. One function fills the given offers; nothing else happens here.
 */
#include "ui/FactoryKeys.h"

#include "animation/ActionAniImage.h"
#include "animation/ActionColor.h"
#include "animation/ActionGroup.h"
#include "animation/ActionMarkedForDelete.h"
#include "animation/ActionMoveSpline.h"
#include "animation/ActionPlaySound.h"
#include "animation/ActionRepeat.h"
#include "animation/ActionRotate.h"
#include "animation/ActionScale.h"
#include "animation/ActionSendCmd.h"
#include "animation/ActionSendEvent.h"
#include "animation/ActionWait.h"
#include "animation/AnimationController.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetMoveSin.h"
#include "animation/EffectorWidgetPopup.h"
#include "animation/EffectorWidgetScale.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "animation/PostProcessAction.h"

// The key, not the class name, is what a layout writes, so a class may be renamed freely but a
// changed key stops older layouts from finding their kind.
void offerAnimationCreators(FactoryOffers& offers) {
    offers.offer("AnimController", &createFactoryObject<AnimationController>);

    // The names are binding as they stand: "move_up" moves to the bottom edge.
    offers.offer("move_up", &createFactoryObject<EffectorWidgetMoveBottom>);
    offers.offer("move_left", &createFactoryObject<EffectorWidgetMoveLeft>);
    offers.offer("EfxPopup", &createFactoryObject<EffectorWidgetPopup>);
    offers.offer("EfxAlpha", &createFactoryObject<EffectorWidgetAlpha>);
    offers.offer("ActionRepeat", &createFactoryObject<ActionRepeat>);
    offers.offer("ActionGroup", &createFactoryObject<ActionGroup>);
    // This builds ActionChain; EffectorChain and EffectorGroup are made by code only and have no
    // key here.
    offers.offer("ActionChain", &createFactoryObject<ActionChain>);
    offers.offer("EfxMove", &createFactoryObject<EffectorWidgetMove>);
    offers.offer("EfxMoveSin", &createFactoryObject<EffectorWidgetMoveSin>);
    // Builds the widget kind EffectorWidgetRotateSin, not the picture rocking kind
    // EffectorImageRotateSin, which code creates directly.
    offers.offer("EfxRotateSin", &createFactoryObject<EffectorWidgetRotateSin>);
    // From here on, many keys with the "Efx" prefix build Action classes, so the prefix does not
    // tell which class a key builds.
    offers.offer("EfxAniImg", &createFactoryObject<ActionAniImage>);
    offers.offer("EfxRotate", &createFactoryObject<ActionRotate>);
    offers.offer("EfxRotateBy", &createFactoryObject<ActionRotateBy>);
    offers.offer("EfxWait", &createFactoryObject<ActionWait>);
    offers.offer("EfxVisible", &createFactoryObject<EffectorWidgetSetVisible>);
    offers.offer("EfxScale", &createFactoryObject<EffectorWidgetScale>);
    // "EfxScale" above and "EfxScaleXY" here are different classes, and "EfxButtonScaleXY" builds
    // yet another, ActionButtonScale.
    offers.offer("EfxScaleXY", &createFactoryObject<ActionScale>);
    offers.offer("EfxButtonScaleXY", &createFactoryObject<ActionButtonScale>);
    offers.offer("EfxSendCmd", &createFactoryObject<ActionSendCmd>);
    offers.offer("EfxColor", &createFactoryObject<ActionColor>);
    offers.offer("EfxSendEvent", &createFactoryObject<ActionSendEvent>);
    offers.offer("EfxMoveSpline", &createFactoryObject<ActionMoveSpline>);
    offers.offer("EfxPlaySound", &createFactoryObject<ActionPlaySound>);
    // The two "Amp" keys build the dip and swing variants of the alpha and scale effectors.
    offers.offer("EfxAlphaAmp", &createFactoryObject<EffectorWidgetAlphaAmp>);
    offers.offer("EfxScaleAmp", &createFactoryObject<EffectorWidgetScaleAmp>);
    offers.offer("EfxMarkedForDelete", &createFactoryObject<ActionMarkedForDelete>);
    offers.offer("EfxPostProcess", &createFactoryObject<PostProcessAction>);
}
