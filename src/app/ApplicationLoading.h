#pragma once
// The small rules of start-up and loading that need no application: which GL
// drivers get power-of-two textures, which shop files are goods catalogues,
// and the text of the loading-progress event.

#include <string>

// The extension string lacks the driver's promise to take textures of any
// size (no string at all counts as lacking it).
bool needsPowerOfTwoTextures(const char* glExtensions);

// "commodities.xml" is the catalogue; other files of the shop folder count
// when their name is longer than "_commodities.xml" and ends with it.
bool isExtraCommodityCatalogue(const std::string& fileName);

// {"val":<fraction>} with the fraction in fixed notation, 7 decimals.
std::string loadingProgressText(float fraction);
