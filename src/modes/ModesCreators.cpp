/*
 * Registers the factory creators of the planet, slot-machine and puzzle mode classes with the
 * offers list, so layouts that name these types can build them. Each entry maps a string key to
 * createFactoryObject instantiated for one class. Every key here is distinct, but one class is
 * offered under two keys.
 */
#include "core/FactoryOffers.h"

#include "modes/PlanetCinemaElement.h"
#include "modes/PlanetMissionWidget.h"
#include "modes/PlanetNewMissionBadge.h"
#include "modes/planet/PlanetLayout.h"
#include "modes/planet/PlanetWidget.h"
#include "modes/puzzle/PuzzleGame.h"
#include "modes/puzzle/PuzzleLayout.h"
#include "modes/puzzle/PuzzlePortraitLayout.h"
#include "modes/puzzle/PuzzleUndoWidget.h"
#include "modes/puzzle/UndoLayout.h"
#include "modes/slot/DrumWidget.h"
#include "modes/slot/LeverWidget.h"
#include "modes/slot/LockWidget.h"
#include "modes/slot/SMLogView.h"
#include "modes/slot/SMMoneyWidget.h"
#include "modes/slot/SlotMachine.h"

void offerModesCreators(FactoryOffers& offers) {
    offers.offer("PlanetWidget", &createFactoryObject<PlanetWidget>);
    offers.offer("PlanetLayout", &createFactoryObject<PlanetLayout>);
    offers.offer("PlanetMissionWidget", &createFactoryObject<PlanetMissionWidget>);
    offers.offer("PlanetNewMissionBadge", &createFactoryObject<PlanetNewMissionBadge>);
    offers.offer("PlanetCinemaElement", &createFactoryObject<PlanetCinemaElement>);
    offers.offer("LockWidget", &createFactoryObject<LockWidget>);
    offers.offer("SlotMachine", &createFactoryObject<SlotMachine>);
    offers.offer("LeverWidget", &createFactoryObject<LeverWidget>);
    offers.offer("SMMoneyWidget", &createFactoryObject<SMMoneyWidget>);
    offers.offer("SMLogView", &createFactoryObject<SMLogView>);
    offers.offer("DrumWidget", &createFactoryObject<DrumWidget>);

    offers.offer("PuzzleGame", &createFactoryObject<PuzzleGame>);
    // A second key for the same class: a layout may name the puzzle game either "PuzzleGame" or
    // "puzzle", and both build a PuzzleGame.
    offers.offer("puzzle", &createFactoryObject<PuzzleGame>);
    offers.offer("PuzzleLayout", &createFactoryObject<PuzzleLayout>);
    offers.offer("PuzzlePortraitLayout", &createFactoryObject<PuzzlePortraitLayout>);
    offers.offer("PuzzleUndoWidget", &createFactoryObject<PuzzleUndoWidget>);
    offers.offer("UndoLayout", &createFactoryObject<UndoLayout>);
}
