#pragma once

#include <stdexcept>
#include <string>

// For set-up steps: throws, so that a test whose scene could not be built fails instead of going on.
inline void Require(bool condition, const std::string& what) {
    if (!condition) {
        throw std::runtime_error("Cannot " + what);
    }
}
