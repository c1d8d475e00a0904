#pragma once

#include "sources/KeyStore.h"

#include <memory>

namespace tw {

// The desktop's keyring: the Secret Service through QtKeychain on Linux, the
// Credential Manager through its own calls on Windows. Nothing when the build
// has neither: keys then stay in the settings file.
std::unique_ptr<KeyStore> SystemKeyring();

} // namespace tw
