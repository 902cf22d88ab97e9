// Small text helpers shared by every subsystem.
#pragma once

#include <cstddef>
#include <string>

// Copies text (null counts as empty) into a buffer of size bytes, cut at a character
// boundary when it does not fit.
void copy_text(char* dest, size_t size, const char* text);

// text with its ASCII letters made lower case (file extensions, format names).
std::string ascii_lowercase(std::string text);
