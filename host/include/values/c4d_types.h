// Scalar types of the plug-in interface: 32-bit ints for ids, counts and booleans, 32-bit floats
// for ordinary reals, 64-bit doubles for long reals.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SWORD;
typedef uint16_t UWORD;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef int64_t LLONG;
typedef uint64_t LULONG;
typedef intptr_t VLONG;    // pointer-sized signed
typedef uintptr_t VULONG;  // pointer-sized unsigned
typedef float Real;
typedef float SReal;
typedef double LReal;
typedef int32_t Bool;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAXLONGl 2147483647
#define MINLONGl (-2147483647 - 1)
#define MAXREALr 1.0e18f
#define MINREALr (-1.0e18f)

static constexpr Real pi = 3.14159265358979323846f;
static constexpr Real pi05 = 1.57079632679489661923f;
static constexpr Real pi2 = 6.28318530717958647692f;
static constexpr LReal piL = 3.14159265358979323846;

inline Real Rad(Real deg) { return deg * (pi / 180.0f); }
inline Real Deg(Real rad) { return rad * (180.0f / pi); }

// Clamping helpers the interface offers beside the maths library.
template <class T> inline T FMin(T a, T b) { return a < b ? a : b; }
template <class T> inline T FMax(T a, T b) { return a > b ? a : b; }
template <class T> inline T FCut(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline LONG LMin(LONG a, LONG b) { return a < b ? a : b; }
inline LONG LMax(LONG a, LONG b) { return a > b ? a : b; }
inline LONG LCut(LONG v, LONG lo, LONG hi) { return v < lo ? lo : (v > hi ? hi : v); }
