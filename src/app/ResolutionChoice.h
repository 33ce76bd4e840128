#pragma once
// The start-up choice of the layout folder (which fixes the design size) and
// of the image set that fit the window. Layouts ship in one folder per design
// size under "aspect", pictures in one folder per pixel size under
// "resolution", each named by a width and a height joined by "x". The choices
// are free functions over folder listings and file texts, so that they can be
// tried on any window size without a window; the application's start-up
// lists the folders, calls them and applies what they chose.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "media/ImageManager.h"

// A folder named "<width>x<height>"; an empty name when none was chosen.
struct SizedFolder {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads a folder name as a width, "x" and a height (anything after the height
// is ignored). False unless the name begins with a digit and both numbers are
// read, fit 32 bits and are not 0.
bool readFolderSize(const std::string& name, uint32_t& width, uint32_t& height);

// The names of the sub-folders of a folder, in the device's listing order;
// none when the folder cannot be listed. Plain files are left out.
std::vector<std::string> listSubfolders(const std::string& folder);

// The layout folder whose aspect lies nearest the window's. Of the folders
// equally near, a window at least as wide as high takes the widest and a
// narrower window the narrowest. A restriction of 1 leaves out folders at
// most as wide as high, 2 those wider than high. Without any folder that
// reads as a size, logs the fatal line and returns an empty folder.
SizedFolder chooseAspectFolder(const std::vector<std::string>& names, uint32_t windowWidth, uint32_t windowHeight,
                               int32_t orientationRestriction);

// The image folder for the design size: of the folders whose aspect is within
// 0.002 of the design's (of several with one area, the first listed), the
// smallest that covers the window's area, else the largest. Without one,
// logs the fatal line and returns an empty folder.
SizedFolder chooseResolutionFolder(const std::vector<std::string>& names, uint32_t designWidth,
                                   uint32_t designHeight, uint32_t windowWidth, uint32_t windowHeight);

// The image sets to fall back on, in order, from the text of "fallback.xml"
// (a "Fallback" element holding "Resolution" elements with the folder in
// "value" and its scale in "upscale"; a scale that is missing or not a
// positive number is 1). None for a text without "Fallback".
std::vector<ResolutionSet> readFallbackSets(const std::string& text);

// The scale file that the device list ("<device description> <file>" per
// line, split at the last space or tab) names for the device: its first line
// whose description matches; empty when none does.
std::string findShrinkFile(const std::string& deviceList, const std::string& deviceDesc);
// The "<picture> <factor>" lines of a scale file, in order; lines without a
// space or tab or whose factor does not read as a number are left out.
std::vector<std::pair<std::string, float>> readShrinkScales(const std::string& text);

// Registers the fallback sets of the chosen image folder ("fallback.xml" in
// set 0) as sets 1, 2, ... of the cache. A missing file is skipped without a
// message. Returns the sets registered.
std::vector<ResolutionSet> registerFallbackSets(ImageManager& images);
// Reads "shrink_images_devices.txt" of the image folder and, when a line names
// the device, gives the cache the picture scales of the file it names (in the
// image folder). Missing files are skipped without a message. Returns the
// scales handed to the cache.
std::vector<std::pair<std::string, float>> applyShrinkList(ImageManager& images, const std::string& deviceDesc);
