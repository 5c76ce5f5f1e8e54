// The text convention of the zeot_ C functions: a text copied into the
// caller's (buffer, size), truncated and NUL-terminated, its full length
// reported.
#pragma once

#include <cstdint>
#include <cstring>

#include "zeot/zeot.h"

namespace zeot {

// Copies text (NUL-terminated) by the convention of zeot.h: ZEOT_OK,
// ZEOT_ERR_TRUNCATED (the truncated copy made), or ZEOT_ERR_NULL_POINTER
// (buffer NULL with size > 0; nothing written). length may be null.
inline std::int32_t copy_text(const char* text, char* buffer, std::int32_t size,
                              std::int32_t* length) noexcept {
    if (buffer == nullptr && size > 0) return ZEOT_ERR_NULL_POINTER;
    const std::size_t full = std::strlen(text);
    if (length != nullptr) *length = static_cast<std::int32_t>(full);
    if (size <= 0) return full == 0 ? ZEOT_OK : ZEOT_ERR_TRUNCATED;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t copied = full < room ? full : room;
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    return copied == full ? ZEOT_OK : ZEOT_ERR_TRUNCATED;
}

}  // namespace zeot
