/*
 * Declares the tables Countries.cpp scans; the arrays are declared without a bound, so each comes
 * with a count that gives its length.
 */
#pragma once

#include <cstddef>

namespace tw {

// The tables behind Countries.h, sorted by code.
struct CountryEntry {
    const char* code;
    int number;
    const char* name;
};
struct LanguageEntry {
    const char* code;
    const char* name;
};

extern const CountryEntry kCountryEntries[];
extern const std::size_t kCountryEntryCount;
extern const LanguageEntry kLanguageEntries[];
extern const std::size_t kLanguageEntryCount;
extern const char* const kThreeLetterLanguages[];
extern const std::size_t kThreeLetterLanguageCount;

} // namespace tw
