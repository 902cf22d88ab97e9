/*
 * Turns a save's outcome into at most one Error call; a successful save without confirm stays
 * silent.
 */
#include "base/save.h"

#include "base/error.h"

bool report_save(const SaveResult& result, bool confirm)
{
    if (!result.written && result.detail.empty())
        Error(result.message);
    else if (!result.written)
        Error(result.message, result.detail);
    else if (confirm)
        Error("File saved properly!");
    return result.written;
}
