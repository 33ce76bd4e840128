#pragma once
// The cache of group pictures, their colours and sizes. The application
// creates it with itself and owns it.

class GroupImagesManager {
public:
    GroupImagesManager();
    ~GroupImagesManager();
    GroupImagesManager(const GroupImagesManager&) = delete;
    GroupImagesManager& operator=(const GroupImagesManager&) = delete;
};
