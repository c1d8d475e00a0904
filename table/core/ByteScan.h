#pragma once

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw {

// The first byte in [p, end) that is one of Bytes, or end. Sixteen bytes a
// step where the processor has SSE2: keywords and cells are mostly shorter,
// so most searches take one step and no call into the C library.
template <char... Bytes> const char* FindAnyOf(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i found = _mm_setzero_si128();
        ((found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
        if (const auto hits = static_cast<unsigned>(_mm_movemask_epi8(found)))
            return p + std::countr_zero(hits);
        p += 16;
    }
#endif
    while (p < end && ((*p != Bytes) && ...))
        ++p;
    return p;
}

} // namespace tw
