#pragma once

#include "sources/core/SettingsFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Where the keys of the settings file are kept apart from it: the system
// keyring, or a test's own store.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    struct Result {
        bool ok = false;
        std::string value;
        // Why not, in words for the user.
        std::string error;
    };
    // What the Sources dialog calls it: "the system keyring".
    virtual std::string Name() const = 0;
    virtual Result Read(const std::string& name) = 0;
    virtual Result Write(const std::string& name, const std::string& key) = 0;
    // Whether it answers now (empty) or why not.
    virtual std::string Unavailable() = 0;
};

// The store the program keeps its keys in; none (the default): every key
// stays in the settings file.
void UseKeyStore(std::unique_ptr<KeyStore> store);
KeyStore* CurrentKeyStore();

// The user's settings file with every key it keeps in the store written in
// place of its reference. A key the store cannot give is empty, so that
// nothing is sent with its reference for a key, and a problem of the file
// (at path) when problems is given; with keepUnread its reference stays
// instead, so that a file written from the text keeps it.
std::string WithStoredKeys(std::string_view file, const std::string& path, std::vector<ProfileProblem>* problems,
                           bool keepUnread = false);

// The file as it is to be written: each key moved into the store and its
// reference written in its place. A key the store does not take stays in
// the file, and note says so (empty when every key went where it should).
struct PlacedKeys {
    std::string file;
    std::string note;
};
PlacedKeys PlaceKeys(std::string_view file, const std::string& path);

// The sentence the Sources dialog shows on where keys are kept.
std::string WhereKeysAreKept(const std::string& path);

} // namespace tw
