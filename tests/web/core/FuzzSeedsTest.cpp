/*
 * Replays each fuzz target's stored inputs through ReplayCorpus as an ordinary test, one test per
 * target. That way the checks behind every target also run under the normal test runner, with no
 * fuzzer needed.
 */
#include "tests/fuzz/CleanHtmlCheck.h"
#include "tests/fuzz/JsonReplyCheck.h"
#include "tests/fuzz/MarkerScannerCheck.h"
#include "tests/fuzz/PageTextCheck.h"
#include "tests/fuzz/ProxyTunnelCheck.h"
#include "tests/fuzz/Replay.h"
#include "tests/fuzz/ReplyFramingCheck.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, ReplyFraming) {
    ReplayCorpus(kReplyFramingTarget);
}

TEST(FuzzSeeds, PageText) {
    ReplayCorpus(kPageTextTarget);
}

TEST(FuzzSeeds, MarkerScanner) {
    ReplayCorpus(kMarkerScannerTarget);
}

TEST(FuzzSeeds, ProxyTunnel) {
    ReplayCorpus(kProxyTunnelTarget);
}

TEST(FuzzSeeds, CleanHtml) {
    ReplayCorpus(kCleanHtmlTarget);
}

TEST(FuzzSeeds, JsonReply) {
    ReplayCorpus(kJsonReplyTarget);
}

} // namespace
} // namespace tw::fuzz
