#pragma once

// A field of this process's /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when it is missing.

#include <cstdlib>
#include <fstream>
#include <string>

inline long statusKb(const char* field)
{
    // The kernel's file is some fifty short lines, 1.5 kB: read no more than 16 kB of it.
    char text[16384 + 1];
    std::ifstream status("/proc/self/status", std::ios::binary);
    status.read(text, sizeof text - 1);
    text[status.gcount()] = '\0';
    const std::string key = "\n" + std::string(field) + ":";
    const std::string all = "\n" + std::string(text);
    const std::string::size_type at = all.find(key);
    return at == std::string::npos ? -1 : std::atol(all.c_str() + at + key.size());
}
