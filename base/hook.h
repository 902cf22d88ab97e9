// Hook records: every GUI action is a function reached through a record named after it.
#pragma once

struct Hook {
    long (*h_Entry)(Hook* hook, void* object, void* message);
};

// Declares the action NAME: the record NAME_hook and its function NAME_func.
#define DECLARE_HOOK(NAME) \
    extern Hook NAME##_hook; \
    long NAME##_func(Hook*, void*, void*)

// Defines the record and opens the body of the action's function, which returns 0.
#define DEFINE_HOOK(NAME) \
    long NAME##_func(Hook*, void*, void*); \
    Hook NAME##_hook = {NAME##_func}; \
    long NAME##_func(Hook*, void*, void*)

// Runs an action as its notification would.
inline long call_hook(Hook& hook)
{
    return hook.h_Entry(&hook, nullptr, nullptr);
}
