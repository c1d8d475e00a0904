#pragma once

#include <string>
#include <string_view>

namespace tw {

// A phrase as suggestion runs compare it: runs of white space made one space,
// none at either end, and letters in lower case. Case is folded for ASCII and
// for the Latin, Greek and Cyrillic letters of UTF-8 text, which is what
// autocomplete services answer in; bytes that are not UTF-8 (a table row
// imported from a file in another encoding) stay as they are.
std::string PhraseKey(std::string_view phrase);

// The phrase with runs of white space made one space and none at either
// end, letter case as it was: how a suggestion is stored and asked about.
std::string TidyPhrase(std::string_view phrase);

} // namespace tw
