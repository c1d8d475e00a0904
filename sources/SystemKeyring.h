#pragma once

#include "sources/KeyStore.h"

#include <memory>

namespace tw {

// The desktop's keyring through QtKeychain: the Secret Service on Linux,
// the Credential Manager on Windows. Nothing when the build has no
// QtKeychain: keys then stay in the settings file.
std::unique_ptr<KeyStore> SystemKeyring();

} // namespace tw
