#pragma once
// CLINIC_OWN_ALLOCATOR is defined when a sanitizer's allocator stands in for
// the C library's: tests of how glibc keeps or gives back memory skip then.
#if defined(__SANITIZE_ADDRESS__)
#define CLINIC_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLINIC_OWN_ALLOCATOR 1
#endif
#endif
