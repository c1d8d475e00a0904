#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw {

// The first byte in [p, end) that is one of Bytes, or end. Sixteen or 32
// bytes a step where the processor has SSE2: keywords and cells are mostly shorter,
// so most searches take one step and no call into the C library.
template <char... Bytes> const char* FindAnyOf(const char* p, const char* end) {
#if defined(__SSE2__)
    // Two chunks a step first: one step then covers most lines and fields.
    while (end - p >= 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        __m128i foundLow = _mm_setzero_si128();
        __m128i foundHigh = _mm_setzero_si128();
        ((foundLow = _mm_or_si128(foundLow, _mm_cmpeq_epi8(low, _mm_set1_epi8(Bytes)))), ...);
        ((foundHigh = _mm_or_si128(foundHigh, _mm_cmpeq_epi8(high, _mm_set1_epi8(Bytes)))), ...);
        const auto hits = static_cast<std::uint32_t>(_mm_movemask_epi8(foundLow)) |
                          static_cast<std::uint32_t>(_mm_movemask_epi8(foundHigh)) << 16;
        if (hits)
            return p + std::countr_zero(hits);
        p += 32;
    }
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

// One bit for each byte of [p, p + 64) that is Byte, the first byte lowest:
// a stretch of text whose quotes a parser can walk bit by bit.
template <char Byte> std::uint64_t ByteBits64(const char* p) {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(Byte);
    for (int i = 0; i < 4; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))))
                << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i)
        bits |= static_cast<std::uint64_t>(p[i] == Byte) << i;
#endif
    return bits;
}

// How many times byte occurs in [p, end). The compiler's own widening count
// costs more than the scan that follows it.
inline std::size_t CountByte(const char* p, const char* end, char byte) {
    std::size_t n = 0;
#if defined(__SSE2__)
    // A match is -1 in its byte: subtracting the matches counts them in 16
    // byte-wide counters, summed up before any can pass 255.
    const __m128i wanted = _mm_set1_epi8(byte);
    while (end - p >= 16) {
        __m128i counts = _mm_setzero_si128();
        for (int i = 0; i < 255 && end - p >= 16; ++i, p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, wanted));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        n += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; p < end; ++p)
        n += *p == byte ? 1 : 0;
    return n;
}

// Copies n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that
// may overlap.
template <typename Word> void CopyHeadAndTail(char* out, const char* in, std::size_t n) {
    Word head;
    Word tail;
    std::memcpy(&head, in, sizeof head);
    std::memcpy(&tail, in + n - sizeof tail, sizeof tail);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + n - sizeof tail, &tail, sizeof tail);
}

// Sixteen bytes as one value, so that a copy of it is one load and one store.
struct Bytes16 {
    char bytes[16];
};

// Copies n bytes that may overlap (out before in, or after), with no call
// into the C library for short ones: its copy of a length it cannot foresee
// costs more than the bytes. Each size class loads before it stores.
inline void MoveBytes(char* out, const char* in, std::size_t n) {
    if (n > 32) {
        std::memmove(out, in, n);
    } else if (n >= 16) {
        CopyHeadAndTail<Bytes16>(out, in, n);
    } else if (n >= 8) {
        CopyHeadAndTail<std::uint64_t>(out, in, n);
    } else if (n >= 4) {
        CopyHeadAndTail<std::uint32_t>(out, in, n);
    } else if (n > 0) {
        const char first = in[0];
        const char middle = in[n / 2];
        const char last = in[n - 1];
        out[0] = first;
        out[n / 2] = middle;
        out[n - 1] = last;
    }
}

// LEB128 varints: seven bits a byte, one byte below 128.
inline std::size_t VarintBytes(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

inline char* PutVarint(char* out, std::uint64_t v) {
    while (v >= 0x80) {
        *out++ = static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    *out++ = static_cast<char>(v);
    return out;
}

inline std::uint64_t GetVarint(const char*& in) {
    std::uint64_t v = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*in++);
        v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (byte < 0x80)
            return v;
        shift += 7;
    }
}

inline void SkipVarint(const char*& in) {
    while (static_cast<unsigned char>(*in++) >= 0x80) {
    }
}

} // namespace tw
