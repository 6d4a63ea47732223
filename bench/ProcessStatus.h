#pragma once

// A field of this process's /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when it is missing.

#include <cstdlib>
#include <fstream>
#include <string>

inline long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    // The kernel's file has some fifty short lines: read no more than that many, each cut short.
    for (int n = 0; n < 100 && std::getline(status, line); ++n)
        if (line.size() < 256 && line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}
