#pragma once
// Managers whose data live in the save folder register here, and one call
// reloads them all after the folder was replaced from the cloud. The list is
// process-wide, keeps registration order, owns nobody and is never destroyed,
// so managers that die during exit can still leave it.
//
// Any thread may register and unregister. The list's lock is not held while a
// manager reloads; once unregisterReloadable returns the object is not reloaded
// again (a reload running on another thread is waited for). The destructor
// here unregisters too late for a manager reloaded from another thread, whose
// own parts are gone by then: such a manager unregisters in its own destructor.

class IReload {
public:
    virtual ~IReload();
    virtual void reload() = 0;

    // Appends the object; null and an object already listed are ignored.
    static void registerReloadable(IReload* object);
    static void unregisterReloadable(IReload* object);
    // Reloads every listed object, first registered first.
    static void reloadAll();
};
