#pragma once
// The factory's vocabulary: every key the program enters, the routine that
// enters it and the moment of start-up at which that happens. The classes
// come from every folder, each folder offering its creators through one
// function beside its classes; a routine enters, in its order and once per
// process, each key of its list whose creator was offered, and leaves the
// others pending until their class exists. Offers are made by explicit calls,
// so nothing depends on which object files the linker kept: the folders up to
// the widget tree are collected by the first routine that runs, and the shell
// adds its own folders (addFactoryOffers), since the widget tree knows none of
// them.

#include <string>
#include <vector>

#include "core/FactoryOffers.h"

// One place of a routine's list: a key it enters, or a routine it runs there.
struct FactoryListEntry {
    std::string key;
    std::string routine;
};

// Every routine by name, in the order of start-up, and the list of one
// (empty for a name that is no routine).
const std::vector<std::string>& factoryRoutineNames();
const std::vector<FactoryListEntry>& factoryRoutineList(const std::string& routine);

// What the folders offer: those up to the widget tree (media, ui, animation,
// game) from the first call on, and what the shell has added.
const FactoryOffers& factoryOffers();
// Adds a folder's offers (once per function), then enters the keys that the
// routines which already ran were waiting for; a real offer that comes after
// its stand-in was entered replaces it. The shell adds its folders' offers
// before it runs the routines.
void addFactoryOffers(FactoryOfferer offerer);

// The routines. Each enters its keys the first time it runs and never again.
void registerStaticClasses();  // first thing in main, before the device exists
void registerPellixKavrinClasses();
void registerPlanetWidgets();
void registerSlotMachineWidgets();
void registerShaderClasses();  // when the shader manager is set up
void registerWidgetClasses();  // the six routines the Application constructor runs, in its order
void registerTutorialConditions();
void registerLogicConditions();
void registerRemoteNotificationTypes();
void registerFaceBookHandler();
void registerGameClasses();
void registerLayoutClasses();
void registerEffectorClasses();
void registerCommodityClasses();
void registerTransitionClasses();

// The offers of the folders up to the widget tree; the shell declares its own.
void offerMediaCreators(FactoryOffers& offers);
void offerUiCreators(FactoryOffers& offers);
void offerAnimationCreators(FactoryOffers& offers);
void offerGameCreators(FactoryOffers& offers);
