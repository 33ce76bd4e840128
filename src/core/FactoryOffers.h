#pragma once
// The creators the folders offer to the object factory, by key (ASCII letter
// case ignored). Each folder offers the creators of its classes through one
// function beside them (`offer<Folder>Creators`); which keys are entered, and
// when, is the business of the factory routines of the widget tree.

#include <map>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"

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

// One folder's offering function.
using FactoryOfferer = void (*)(FactoryOffers& offers);
