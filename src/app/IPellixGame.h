#pragma once
// What belongs to one edition of the series, made through the factory key
// "current_game" while loading and kept by the application until it goes.

#include "core/FactoryObject.h"

class Config;

class IPellixGame : public im::FactoryObject {
public:
    ~IPellixGame() override = default;
    // Subscribes the edition's events and timer.
    virtual void init() = 0;
    // Unsubscribes them and saves and drops the tutorials.
    virtual void shutdown() = 0;
    virtual void onScheduleNotifications() {}
    // Whether the planet screen has something new to show.
    virtual bool hasPlanetNews() { return false; }
    virtual void configure(Config* /*settings*/) {}
    // The play screens call this after a successful reaction.
    virtual void onReactionPerformed() {}
};
