/*
 * Keeps one global counter and raises it by one per call, so two calls after start-up leave 3.
 */
#include "object_version.h"

uint64_t object_version = 1;

void object_changed()
{
    ++object_version;
}
