#pragma once
// What the media layer and the layers above it below the shell ask of the
// running program: the picture cache, the fonts, the sounds and the music.
// The application implements it and installs itself while it is the current
// one; without it there are no pictures, fonts or sounds to ask for.

#include <string>

class FontManager;
class ImageManager;
class MusicManager;
class SoundLoader;

class MediaServices {
public:
    virtual ~MediaServices() = default;

    // Null until the picture cache is made.
    virtual ImageManager* getImageManager() const = 0;
    // Null until the fonts of the language are installed.
    virtual FontManager* getFontManager() const = 0;
    virtual SoundLoader& getSoundLoader() = 0;
    virtual MusicManager& getMusicManager() = 0;
    // The picture path in the image folder of a resolution set.
    virtual std::string imagePath(const std::string& relative, int setIndex = 0) const = 0;
};

// The installed services, null when none are. The pointer does not own them.
MediaServices* mediaServices();
void setMediaServices(MediaServices* services);

// The shortcuts the widgets use most; null without services.
ImageManager* mediaImages();
FontManager* mediaFonts();
SoundLoader* mediaSounds();
