// libFuzzer target: make fuzz.
#include "tests/fuzz/ProxyTunnelCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kProxyTunnelTarget)
