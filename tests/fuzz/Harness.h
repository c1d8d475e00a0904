#pragma once

// What every fuzz target checks whatever the input, shared by the libFuzzer
// programs and the tests that replay their seed corpora.
//
// A check runs the reader over one input, compares it with what must hold
// (or with a simple reference), and returns what went wrong, empty when
// nothing did. The reader's own work runs inside Meter::Measure scopes: their
// CPU time must stay under a deadline proportional to the input's size, and
// the heap they take on top of what was live before must stay under a small
// multiple of it. References are left outside those scopes, since they are
// allowed to be slow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TW_FUZZ_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_FUZZ_HEAP_HOOKS 1
#endif
#endif

#ifdef TW_FUZZ_HEAP_HOOKS
// From the sanitizer runtime (GCC ships no header declaring them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void*);
#endif

namespace tw::fuzz {

struct Bounds {
    // Heap a measured scope may take whatever the size, and per input byte.
    std::size_t fixedBytes = std::size_t{1} << 20;
    std::size_t bytesPerInputByte = 16;
    // CPU time a measured scope may take: fifteen times the slowest reader's
    // cost per byte under the sanitizers, so that a loaded machine never
    // fails it, while a cost growing with the square of the size does on
    // inputs of a few hundred kilobytes.
    double fixedSeconds = 0.25;
    double secondsPerInputByte = 5e-6;
};

namespace heap {
#ifdef TW_FUZZ_HEAP_HOOKS
inline long long live = 0;
inline long long peak = 0;
inline void OnMalloc(const volatile void*, std::size_t size) {
    live += static_cast<long long>(size);
    peak = std::max(peak, live);
}
inline void OnFree(const volatile void* p) {
    live -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}
inline bool Watch() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
#else
// Without the sanitizer runtime (the Windows build) the heap is not watched.
inline long long live = 0;
inline long long peak = 0;
inline bool Watch() {
    return false;
}
#endif
} // namespace heap

class Meter {
public:
    class Scope {
    public:
        explicit Scope(Meter& meter) : meter_(meter) {
            if (heap::Watch()) {
                startLive_ = heap::live;
                heap::peak = heap::live;
            }
            start_ = std::clock();
        }
        ~Scope() {
            meter_.seconds_ += static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC;
            if (heap::Watch())
                meter_.peakBytes_ = std::max(meter_.peakBytes_, heap::peak - startLive_);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Meter& meter_;
        std::clock_t start_ = 0;
        long long startLive_ = 0;
    };

    Scope Measure() { return Scope(*this); }
    double Seconds() const { return seconds_; }
    long long PeakBytes() const { return peakBytes_; }

private:
    double seconds_ = 0;
    long long peakBytes_ = 0;
};

using CheckFn = std::string (*)(std::string_view input, Meter& meter);

// A large input of one repeated pattern, made by code instead of kept as a
// file of the corpus: a few lines say what megabytes of the same bytes would
// not. The replay tries each one beside the corpus's files.
struct MadeInput {
    const char* name;
    std::string (*make)();
};

struct Target {
    const char* corpus; // folder under tests/fuzz/corpus
    CheckFn check;
    Bounds bounds;
    std::span<const MadeInput> made = {};
};

inline std::string Repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// head, then piece(0), piece(1), ... piece(count - 1).
template <typename Piece> std::string Numbered(std::string head, int count, Piece piece) {
    for (int i = 0; i < count; ++i)
        head += piece(std::to_string(i));
    return head;
}

// Whether Run holds a check to its deadline. The fuzzers do; the normal tests
// that replay the corpora do not, since a test must not fail because the
// machine is slow or busy (and under Wine the clock is the wall's).
enum class Deadline { Checked, Ignored };

// The check's own verdict, then the bounds on what its measured scopes took.
inline std::string Run(const Target& target, std::string_view input, Deadline deadlineCheck = Deadline::Checked) {
    Meter meter;
    std::string failure = target.check(input, meter);
    if (!failure.empty())
        return failure;
    const double size = static_cast<double>(input.size());
    const double deadline = target.bounds.fixedSeconds + target.bounds.secondsPerInputByte * size;
    if (deadlineCheck == Deadline::Checked && meter.Seconds() > deadline)
        return "took " + std::to_string(meter.Seconds()) + " s of CPU time for " + std::to_string(input.size()) +
               " bytes (deadline " + std::to_string(deadline) + " s)";
    const long long allowed =
        static_cast<long long>(target.bounds.fixedBytes + target.bounds.bytesPerInputByte * input.size());
    if (meter.PeakBytes() > allowed)
        return "took " + std::to_string(meter.PeakBytes()) + " bytes of heap for " + std::to_string(input.size()) +
               " bytes (bound " + std::to_string(allowed) + ")";
    return {};
}

// The input cut at every NUL: targets that need markers or arguments take
// them from the first parts and read the last one.
inline std::vector<std::string_view> SplitAtNul(std::string_view input, std::size_t maxParts) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        const std::size_t nul = input.find('\0');
        if (nul == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    parts.push_back(input);
    return parts;
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace tw::fuzz

// The libFuzzer entry of a target: any failure aborts, so that libFuzzer
// keeps the input.
#define TW_FUZZ_TARGET(target)                                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {                                \
        const std::string failure = tw::fuzz::Run(target, tw::fuzz::Bytes(data, size));                                \
        if (!failure.empty()) {                                                                                        \
            std::fprintf(stderr, "%s: %s\n", (target).corpus, failure.c_str());                                        \
            std::abort();                                                                                              \
        }                                                                                                              \
        return 0;                                                                                                      \
    }
