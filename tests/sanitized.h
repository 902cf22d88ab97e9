// Whether this build runs under AddressSanitizer (gcc's and clang's ways of saying so), for
// tests whose measure of memory or whose limits the sanitizer changes.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
