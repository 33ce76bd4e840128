#pragma once
// The in-app purchases: the products of the store, the purchase store file
// and the handlers that grant what was bought. The application creates it
// while loading and owns it.

class InAppManager {
public:
    InAppManager();
    ~InAppManager();
    InAppManager(const InAppManager&) = delete;
    InAppManager& operator=(const InAppManager&) = delete;
};
