#pragma once
// How the helpers of this floor read a shipped file (an XML document, a CSV
// table) without knowing the device: the core installs the device's reader
// when a device is installed; a test of this floor installs one of its own.
// Without a reader nothing can be read.

#include <string>

// Fills the text of the shipped file and answers true; false when the file
// cannot be read.
using ResourceReader = bool (*)(const std::string& path, std::string& text);

// Installs the reader (null removes it). Any thread.
void setResourceReader(ResourceReader reader);
// The file's text through the installed reader; false without one.
bool readResourceText(const std::string& path, std::string& text);
