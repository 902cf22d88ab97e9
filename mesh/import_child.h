// Imports through assimp in a child process with limits, so that an importer that crashes,
// loops or eats the memory ends the load and not the program.
#pragma once

#include <cstdint>

#include "mesh/mesh.h"

// What the child may use: its address space in bytes and its processor time in seconds.
struct ImportLimits {
    uint64_t address_space = 0;
    unsigned cpu_seconds = 0;
};

// 4 GiB or half the machine's memory, whichever is less, and 60 s.
ImportLimits default_import_limits();
// The limits of the next imports (tests and settings lower them); zero fields mean the default.
void set_import_limits(const ImportLimits& limits);
const ImportLimits& import_limits();

// Called about twenty times a second while a child imports, so that the caller's windows keep
// answering; returning false cancels the import. Null: the parent just waits.
using ImportWait = bool (*)();
void set_import_wait(ImportWait wait);

// Run in the child before it imports; tests make it fail on purpose. Null: nothing.
using ImportChildHook = void (*)();
void set_import_child_hook(ImportChildHook hook);

// load_assimp in a child process under import_limits(). The child hands back the record and
// the report; every count and index is checked before the record is taken. When the child
// crashes, reaches a limit or is cancelled, the load fails with the cause in report->detail
// ("the importer crashed (signal 11)", "the importer needed more than 4 GiB", "the importer
// took more than 60 s"). Returns 0 on success and 1 on failure; a failed load leaves the
// record empty, as load_assimp does.
int load_assimp_isolated(MeshObject& object, const char* path, LoadReport* report = nullptr);
