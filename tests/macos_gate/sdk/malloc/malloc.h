// Stand-in declarations of the malloc zone interfaces that the macOS backend calls, written from
// Apple's public documentation and the SDK's <malloc/malloc.h> (macOS 10.7 and later).
#pragma once

#include <stddef.h>

#include "availability.h"

extern "C" {
typedef struct _malloc_zone_t malloc_zone_t;

// Gives back to the system memory that `zone` (every zone when null) holds free, up to `goal`
// bytes (0: as much as it can); returns how much it gave back.
size_t malloc_zone_pressure_relief(malloc_zone_t* zone, size_t goal) API_AVAILABLE(macos(10.7));
}
