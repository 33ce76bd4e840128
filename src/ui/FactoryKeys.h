#pragma once
// The factory's vocabulary: every key the program enters, the routine that
// enters it and the moment of start-up at which that happens. The classes
// come from every folder, each folder offering its creators through one
// function beside its classes; a routine enters, in its order and once per
// process, each key of its list whose creator was offered, and leaves the
// others pending until their class exists. Offers are collected by the first
// routine that runs, so nothing depends on which object files the linker kept.

#include "core/FactoryObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"

class Game;

// The creators the folders offer, by key (ASCII letter case ignored).
class FactoryOffers {
public:
    void offer(const std::string& key, FactoryCreator creator);
    // Taken only while no folder offers the key itself; a later real offer
    // replaces it.
    void offerStandIn(const std::string& key, FactoryCreator creator);

    // Null when nobody offered the key.
    FactoryCreator find(const std::string& key) const;
    std::vector<std::string> keys() const;
    // Keys offered with two different creators; the first offer is kept.
    const std::vector<std::string>& conflicts() const { return m_conflicts; }

private:
    struct Offer {
        FactoryCreator creator = nullptr;
        bool standIn = false;
    };
    std::map<std::string, Offer, FactoryKeyLess> m_offers;
    std::vector<std::string> m_conflicts;
};

// One place of a routine's list: a key it enters, or a routine it runs there.
struct FactoryListEntry {
    std::string key;
    std::string routine;
};

// Every routine by name, in the order of start-up, and the list of one
// (empty for a name that is no routine).
const std::vector<std::string>& factoryRoutineNames();
const std::vector<FactoryListEntry>& factoryRoutineList(const std::string& routine);

// What the folders offer, collected by the first call.
const FactoryOffers& factoryOffers();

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

// The game of an episode by its game type: a plain Game when the key is
// unknown or makes something that is no Game, so never null.
std::unique_ptr<Game> createGame(const std::string& key);

// Each folder's offers; a folder whose classes have no keys yet offers nothing.
void offerMediaCreators(FactoryOffers& offers);
void offerUiCreators(FactoryOffers& offers);
void offerAnimationCreators(FactoryOffers& offers);
void offerGameCreators(FactoryOffers& offers);
void offerWidgetsCreators(FactoryOffers& offers);
void offerScreensCreators(FactoryOffers& offers);
void offerMenusCreators(FactoryOffers& offers);
void offerShopCreators(FactoryOffers& offers);
void offerModesCreators(FactoryOffers& offers);
void offerOnlineCreators(FactoryOffers& offers);
void offerPromoCreators(FactoryOffers& offers);
void offerAppCreators(FactoryOffers& offers);
void offerPlatformCreators(FactoryOffers& offers);
