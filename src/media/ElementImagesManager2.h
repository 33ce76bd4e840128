#pragma once
// The pictures of every element icon: each element's cell in an atlas (and
// an optional extra picture, such as the quest mark), and for each display
// state the frame or overlay picture and the caption colour. Read once from
// the element image description, an atlas description plus a "Layout"
// element:
//
//     <Layout color="ff2b3440">
//         <Solid color="ff2b3440" image="elements/border_solid.png"/>
//         ...
//     </Layout>
//
// A description may name regions of a sheet (see AtlasDescription.h) for the
// state pictures and the extra pictures: those are then drawn from the sheet,
// so an icon's frame, picture and overlays share one texture.
//
// The application owns the one instance; the pictures it acquired from the
// image cache stay held until it goes, then each is released once. Records
// handed out point into the cache: they stay valid while this manager lives.
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "media/AtlasDescription.h"
#include "utils/ofTypes.h"

class ImageManager;
class ScalingImage;

// The display states of an element icon; the ids are shared with the
// description's state names.
enum ElementDisplayState : int32_t {
    kStateSolid = 2,
    kStateNoPair = 3,
    kStateFinal = 4,
    kStateGhost = 5,
    kStateDublicate = 6,
    kStateTransparency = 7,
    kStateShadow = 8,
    kStateSelectBorder = 9,
    kStateSubstrate = 10,
    kStateOverflow = 11,
};

// A picture and the rectangle of it to draw, in design units; no image and
// an empty rectangle when there is nothing.
struct ElementImageRect {
    ScalingImage* image = nullptr;
    ofRectangle rect;
};

class ElementImagesManager2 {
public:
    // One element: its atlas cell, and the extra picture with (0, 0, its size).
    struct ElementPicture {
        ScalingImage* image = nullptr;
        ofRectangle rect;
        ScalingImage* additionImage = nullptr;
        ofRectangle additionRect;
    };
    // One display state's picture and caption colour.
    struct StateImage {
        std::string path;
        ScalingImage* image = nullptr;
        ofRectangle rect;
        uint32_t color = 0xFF000000u;
        ofPoint offset;
        ofRectangle secondRect;
    };

    ElementImagesManager2() = default;
    // Releases every picture acquired, once per acquisition.
    ~ElementImagesManager2();
    ElementImagesManager2(const ElementImagesManager2&) = delete;
    ElementImagesManager2& operator=(const ElementImagesManager2&) = delete;

    // Reads the description (a path in the image folder) and acquires its
    // pictures from the cache. A missing description gives no element
    // pictures, and without a "Layout" the default state pictures are still
    // registered. Runs once: a manager already loaded ignores the call.
    void load(const std::string& descriptionPath, ImageManager* images);
    bool isLoaded() const { return m_loaded; }
    // Every picture load would acquire for the description, each once, in
    // the order it would; reads the description but no picture, so a loader
    // thread can decode them ahead of the load on the main thread.
    static std::vector<std::string> picturePaths(const std::string& descriptionPath, const ImageManager* images);

    // The element's atlas picture and cell; empty for an unknown name.
    ElementImageRect imageFor(const std::string& name) const;
    // The element's extra picture; empty for an unknown name or none.
    ElementImageRect findImage(const std::string& name) const;
    // The state's picture; empty when the state has no record.
    ElementImageRect imageForState(int32_t state) const;
    // The state's colour; opaque black when the state has no record.
    uint32_t colorFor(int32_t state) const;

    const std::map<std::string, ElementPicture>& elementPictures() const { return m_elements; }
    const std::map<int32_t, StateImage>& stateImages() const { return m_states; }

    // The largest width and height of the state pictures; screens size their
    // element cells by it.
    ofPoint largestStateImage;

private:
    ScalingImage* acquire(const std::string& path);
    // An atlas or sheet named relative to the description, acquired once.
    ScalingImage* acquireSheet(const std::string& path);
    // A picture of the image folder: its region of a sheet when the
    // description names one, else the picture itself at (0, 0, its size).
    ElementImageRect acquirePicture(const std::string& path);
    void registerState(int32_t state, const std::string& path, uint32_t color);

    std::map<std::string, ElementPicture> m_elements;
    // Each atlas is acquired once, whatever number of cells it has.
    std::map<std::string, ScalingImage*> m_atlases;
    std::map<int32_t, StateImage> m_states;
    AtlasRegionMap m_regions;
    std::string m_description;
    bool m_loaded = false;
    ImageManager* m_images = nullptr;
    // Every path acquired with success, once per acquisition.
    std::vector<std::string> m_acquired;
};

// The display state of an element of a game: Ghost while its ghost time is
// above 0; else Final when the final marking is active and it is final; else
// NoPair when the non-paired marking is active and it has no pair; else Solid.
int32_t elementDisplayState(int64_t ghostTime, bool final, bool hasPair, bool finalMarkActive,
                            bool nonPairedMarkActive);

// The caption under an element in a state: the localised "LOCKED" for a
// ghost; the localised element name (the name itself without a text) for
// the states 2, 3, 4, 6, 7 and 10; empty otherwise.
std::string elementDisplayName(const std::string& name, int32_t state);
