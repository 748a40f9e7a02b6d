#pragma once
// Four floats side by side, so that the contact solver's four-wide passes read as arithmetic.
// SSE2 where the compiler offers it; otherwise (or with GLOBBIT_SCALAR_PHYSICS defined) plain
// arrays of four with the same IEEE results lane by lane: this is the one place that picks the
// scalar path. Comparisons give masks (all bits set in a lane that holds), used with And/Select
// and read with Mask(). Lane 0 is the first record of four.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(GLOBBIT_SCALAR_PHYSICS)
#define GLOBBIT_FLOAT4_SSE2 1
#include <emmintrin.h>
#endif

namespace engine {

struct Float4 {
#if defined(GLOBBIT_FLOAT4_SSE2)
    __m128 v;
    static Float4 Of(__m128 x) {
        return {x};
    }
    static __m128i Bits(__m128 x) {
        return _mm_castps_si128(x);
    }

    static Float4 Zero() {
        return Of(_mm_setzero_ps());
    }
    static Float4 Splat(float x) {
        return Of(_mm_set1_ps(x));
    }
    static Float4 Lanes(float l0, float l1, float l2, float l3) {
        return Of(_mm_set_ps(l3, l2, l1, l0));
    }
    static Float4 Load(const void* p) {
        return Of(_mm_loadu_ps(static_cast<const float*>(p)));
    }
    void Store(float* p) const {
        _mm_storeu_ps(p, v);
    }

    friend Float4 operator+(Float4 a, Float4 b) {
        return Of(_mm_add_ps(a.v, b.v));
    }
    friend Float4 operator-(Float4 a, Float4 b) {
        return Of(_mm_sub_ps(a.v, b.v));
    }
    friend Float4 operator*(Float4 a, Float4 b) {
        return Of(_mm_mul_ps(a.v, b.v));
    }
    friend Float4 operator/(Float4 a, Float4 b) {
        return Of(_mm_div_ps(a.v, b.v));
    }
    friend Float4 Sqrt(Float4 a) {
        return Of(_mm_sqrt_ps(a.v));
    }
    friend Float4 Min(Float4 a, Float4 b) {
        return Of(_mm_min_ps(a.v, b.v));
    }
    friend Float4 Max(Float4 a, Float4 b) {
        return Of(_mm_max_ps(a.v, b.v));
    }

    friend Float4 Less(Float4 a, Float4 b) {
        return Of(_mm_cmplt_ps(a.v, b.v));
    }
    friend Float4 Greater(Float4 a, Float4 b) {
        return Of(_mm_cmpgt_ps(a.v, b.v));
    }
    // Lanes whose bits are equal (the four hold integers, e.g. body slots).
    friend Float4 SameBits(Float4 a, Float4 b) {
        return Of(_mm_castsi128_ps(_mm_cmpeq_epi32(Bits(a.v), Bits(b.v))));
    }
    // Lanes in which every bit of `bits` is set in the lane's integer.
    friend Float4 HasBits(Float4 a, uint32_t bits) {
        const __m128i b = _mm_set1_epi32(int32_t(bits));
        return Of(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(Bits(a.v), b), b)));
    }
    // Lane i takes lane (i + n) mod 4.
    template <int N>
    Float4 Rotate() const {
        return Of(_mm_castsi128_ps(
            _mm_shuffle_epi32(Bits(v), _MM_SHUFFLE((N + 3) & 3, (N + 2) & 3, (N + 1) & 3, N & 3))));
    }
    // `x` where the mask holds, else 0; bitwise or; `x` where the mask does not hold, else 0.
    friend Float4 And(Float4 mask, Float4 x) {
        return Of(_mm_and_ps(mask.v, x.v));
    }
    friend Float4 Or(Float4 a, Float4 b) {
        return Of(_mm_or_ps(a.v, b.v));
    }
    friend Float4 AndNot(Float4 mask, Float4 x) {
        return Of(_mm_andnot_ps(mask.v, x.v));
    }
    // One bit per lane, lane 0 the lowest.
    int Mask() const {
        return _mm_movemask_ps(v);
    }

    // Rows of four into columns and back.
    static void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
        _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
    }
    // The two floats at p[i] as lane i of x and of y, and back.
    static void LoadPairs(const float* const p[4], Float4& x, Float4& y) {
        const __m128 p01 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p[0])),
                                        reinterpret_cast<const __m64*>(p[1]));
        const __m128 p23 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p[2])),
                                        reinterpret_cast<const __m64*>(p[3]));
        x = Of(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
        y = Of(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    static void StorePairs(float* const p[4], Float4 x, Float4 y) {
        const __m128 lo = _mm_unpacklo_ps(x.v, y.v), hi = _mm_unpackhi_ps(x.v, y.v);
        _mm_storel_pi(reinterpret_cast<__m64*>(p[0]), lo);
        _mm_storeh_pi(reinterpret_cast<__m64*>(p[1]), lo);
        _mm_storel_pi(reinterpret_cast<__m64*>(p[2]), hi);
        _mm_storeh_pi(reinterpret_cast<__m64*>(p[3]), hi);
    }
#else
    float v[4];
    template <typename F>
    static Float4 Each(F f) {
        return {{f(0), f(1), f(2), f(3)}};
    }
    static uint32_t BitsOf(float x) {
        uint32_t u;
        std::memcpy(&u, &x, sizeof u);
        return u;
    }
    static float FromBits(uint32_t u) {
        float x;
        std::memcpy(&x, &u, sizeof x);
        return x;
    }
    static float MaskOf(bool holds) {
        return FromBits(holds ? ~0u : 0u);
    }

    static Float4 Zero() {
        return {{0.0f, 0.0f, 0.0f, 0.0f}};
    }
    static Float4 Splat(float x) {
        return {{x, x, x, x}};
    }
    static Float4 Lanes(float l0, float l1, float l2, float l3) {
        return {{l0, l1, l2, l3}};
    }
    static Float4 Load(const void* p) {  // also records that start with integers
        Float4 r;
        std::memcpy(r.v, p, sizeof r.v);
        return r;
    }
    void Store(float* p) const {
        std::memcpy(p, v, sizeof v);
    }

    friend Float4 operator+(Float4 a, Float4 b) {
        return Each([&](int i) { return a.v[i] + b.v[i]; });
    }
    friend Float4 operator-(Float4 a, Float4 b) {
        return Each([&](int i) { return a.v[i] - b.v[i]; });
    }
    friend Float4 operator*(Float4 a, Float4 b) {
        return Each([&](int i) { return a.v[i] * b.v[i]; });
    }
    friend Float4 operator/(Float4 a, Float4 b) {
        return Each([&](int i) { return a.v[i] / b.v[i]; });
    }
    friend Float4 Sqrt(Float4 a) {
        return Each([&](int i) { return __builtin_sqrtf(a.v[i]); });
    }
    // As the SSE2 forms: the second operand when the comparison fails (NaN included).
    friend Float4 Min(Float4 a, Float4 b) {
        return Each([&](int i) { return a.v[i] < b.v[i] ? a.v[i] : b.v[i]; });
    }
    friend Float4 Max(Float4 a, Float4 b) {
        return Each([&](int i) { return a.v[i] > b.v[i] ? a.v[i] : b.v[i]; });
    }

    friend Float4 Less(Float4 a, Float4 b) {
        return Each([&](int i) { return MaskOf(a.v[i] < b.v[i]); });
    }
    friend Float4 Greater(Float4 a, Float4 b) {
        return Each([&](int i) { return MaskOf(a.v[i] > b.v[i]); });
    }
    friend Float4 SameBits(Float4 a, Float4 b) {
        return Each([&](int i) { return MaskOf(BitsOf(a.v[i]) == BitsOf(b.v[i])); });
    }
    friend Float4 HasBits(Float4 a, uint32_t bits) {
        return Each([&](int i) { return MaskOf((BitsOf(a.v[i]) & bits) == bits); });
    }
    template <int N>
    Float4 Rotate() const {
        return Each([&](int i) { return v[(i + N) & 3]; });
    }
    friend Float4 And(Float4 mask, Float4 x) {
        return Each([&](int i) { return FromBits(BitsOf(mask.v[i]) & BitsOf(x.v[i])); });
    }
    friend Float4 Or(Float4 a, Float4 b) {
        return Each([&](int i) { return FromBits(BitsOf(a.v[i]) | BitsOf(b.v[i])); });
    }
    friend Float4 AndNot(Float4 mask, Float4 x) {
        return Each([&](int i) { return FromBits(~BitsOf(mask.v[i]) & BitsOf(x.v[i])); });
    }
    int Mask() const {
        int m = 0;
        for (int i = 0; i < 4; ++i) m |= int(BitsOf(v[i]) >> 31) << i;
        return m;
    }

    static void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
        Float4* rows[4] = {&a, &b, &c, &d};
        for (int r = 0; r < 4; ++r) {
            for (int k = r + 1; k < 4; ++k) {
                const float t = rows[r]->v[k];
                rows[r]->v[k] = rows[k]->v[r];
                rows[k]->v[r] = t;
            }
        }
    }
    static void LoadPairs(const float* const p[4], Float4& x, Float4& y) {
        x = Each([&](int i) { return p[i][0]; });
        y = Each([&](int i) { return p[i][1]; });
    }
    static void StorePairs(float* const p[4], Float4 x, Float4 y) {
        for (int i = 0; i < 4; ++i) {
            p[i][0] = x.v[i];
            p[i][1] = y.v[i];
        }
    }
#endif
    // Mask() of a comparison that holds in every lane.
    static constexpr int kAll = 0xf;
};

}  // namespace engine
