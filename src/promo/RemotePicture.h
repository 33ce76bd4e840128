#pragma once
// Pictures of the promotion screens that name a web address: how such an
// address is recognised, which file it may be stored under and how its
// scaled name is made. Shared by the featured banners and the universe of
// the series' games.

#include <functional>
#include <string>

// True when the text begins with "http" and contains "://".
bool isRemotePicture(const std::string& text);

// The address's file name (the text after its last "/", the whole text
// without one), or empty when it is not a plain picture name: only letters,
// digits, "-", "_", "@" and "." are allowed, it may not start with ".", and
// it must end in ".png" or ".jpg". A server's "config.txt" or
// "planet_save.xml" is refused here, so a download never lands on a
// player's file.
std::string pictureFileName(const std::string& address);

// The file a downloaded picture is kept in: the folder joined with its file
// name, or empty when the name is refused.
std::string pictureFilePath(const std::string& folder, const std::string& address);

// For a content scale above 1, "@<whole scale>x" inserted before the last "."
// (nothing is inserted without one); the text as it is otherwise.
std::string scaledPictureName(const std::string& text, double contentScale);

// Writes a downloaded picture into the folder under the address's file name
// (made when missing); false, with a log line naming the owner, when the name
// is refused or the write fails.
bool storePicture(const char* owner, const std::string& folder, const std::string& address,
                  const std::string& body);

// The one line of a picture download that failed with an HTTP status, no
// other name being left to ask for: the owner, the address without its
// query, and the status, as the download manager writes them. A transport
// failure needs none of its own: the HTTP client has logged it.
void logPictureDownloadFailed(const char* owner, const std::string& address, int status,
                              const std::string& reason);

// Runs the task on the main thread, unless the owner is gone by then or no
// application is installed.
class LivenessToken;
void postWhileAlive(const LivenessToken& alive, std::function<void()> task);
