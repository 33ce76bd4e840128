#pragma once
// Root of every object that layout and data files name by class key: widgets,
// screens, effectors, goods, games, logic conditions and handlers. Objects made
// by the factory are owned by the caller and always deleted through this base.

namespace im {

class FactoryObject {
public:
    virtual ~FactoryObject() = default;
};

} // namespace im

// Allocates and constructs one registered class; null when allocation fails.
using FactoryCreator = im::FactoryObject* (*)();
