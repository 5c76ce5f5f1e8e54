// The library's version as the zeot_ C functions report it: the header's
// three numbers, built into the library when it is compiled.
#include <cstdint>

#include "interface/text_buffer.hpp"
#include "zeot/zeot.h"

namespace {

#define ZEOT_STRINGIFY_(x) #x
#define ZEOT_STRINGIFY(x) ZEOT_STRINGIFY_(x)
constexpr char kVersion[] = ZEOT_STRINGIFY(ZEOT_VERSION_MAJOR) "." ZEOT_STRINGIFY(
    ZEOT_VERSION_MINOR) "." ZEOT_STRINGIFY(ZEOT_VERSION_PATCH);
#undef ZEOT_STRINGIFY
#undef ZEOT_STRINGIFY_

}  // namespace

extern "C" int32_t ZEOT_CALL zeot_version(char* buffer, int32_t size, int32_t* length) {
    return zeot::copy_text(kVersion, buffer, size, length);
}
