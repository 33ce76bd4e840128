#pragma once
// What an action printed on standard output, where the kit's log lines go.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

template <typename F>
std::string capturedStdout(F action) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
