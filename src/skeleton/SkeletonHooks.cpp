/*
 * Holds the process-wide hook set and routes logging and file reading through a hook when one is
 * set, or else through the standard-library defaults defined here.
 */
#include "skeleton/SkeletonHooks.h"

#include <cstdio>

namespace {

SkeletonHooks g_hooks;

std::unique_ptr<char[]> readFromFileSystem(const std::string& path, int& length) {
    length = 0;
    // fclose runs on every return path below through the unique_ptr's deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return nullptr;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    long size = std::ftell(file.get());
    // The length travels as an int; a file past that is not a skeleton file.
    if (size <= 0 || size >= 0x7fffffff) return nullptr;
    std::rewind(file.get());
    // One extra byte holds the terminating zero that the readFile contract promises.
    std::unique_ptr<char[]> buffer(new char[size_t(size) + 1]);
    if (std::fread(buffer.get(), 1, size_t(size), file.get()) != size_t(size)) return nullptr;
    buffer[size] = '\0';
    length = int(size);
    return buffer;
}

void logToStandardOutput(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    // Flushed after each line so log lines appear at once.
    std::fflush(stdout);
}

}  // namespace

// Copies the whole set, so each call replaces every hook, including ones left null.
void setSkeletonHooks(const SkeletonHooks& hooks) { g_hooks = hooks; }

const SkeletonHooks& getSkeletonHooks() { return g_hooks; }

void skeletonLog(const std::string& line) {
    (g_hooks.log ? g_hooks.log : logToStandardOutput)(line);
}

bool skeletonReadFile(const std::string& path, std::string& text) {
    text.clear();
    int length = 0;
    std::unique_ptr<char[]> buffer = (g_hooks.readFile ? g_hooks.readFile : readFromFileSystem)(path, length);
    // A zero length from a custom hook counts as failure even when it returns a buffer.
    if (!buffer || length <= 0) return false;
    text.assign(buffer.get(), size_t(length));
    return true;
}
