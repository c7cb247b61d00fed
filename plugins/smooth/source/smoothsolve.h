// Implicit (backward Euler) smoothing of point positions or of one float per point.
//
// Each step solves (I + lambda w L) x_new = x_old for the points that move (the unknowns of
// GeometryInfo), with lambda = strength / iterations, w the point's weight and L the operator of
// smoothoperator.h (or L L when squared); fixed points enter as boundary values and unused points
// are ignored. Implicit steps are stable for any strength.
#pragma once

#include "mycontainersarray.h"
#include "mydirectsolverwrapper.h"
#include "mysparsematrix.h"
#include "smoothgeometry.h"

// A cancellation test polled once after every step: test(context) returns TRUE to stop.
struct SmoothBreak {
  Bool (*test)(void* context);
  void* context;
};

// The break test of a host thread (anything with TestBreak(), such as BaseThread); a NULL thread
// gives a test that never breaks.
template <class Thread> SmoothBreak SmoothBreakOf(Thread* thread) {
  SmoothBreak brk = {nullptr, thread};
  if (thread) brk.test = [](void* t) -> Bool { return static_cast<Thread*>(t)->TestBreak() ? TRUE : FALSE; };
  return brk;
}

// Assembles the system of one component whose value of point i is source[i * stride]:
// A (unknownCount x unknownCount, indexed by unknown) and b. The row of unknown k = code(i) is
// b[k] = value(i) + sum over fixed neighbours j of g(ij) value(j) and A(k,k) = 1 - g(ii),
// A(k,code(j)) = -g(ij), with g(ij) = dt L(i,j) w(i); unused neighbours are skipped. Every row
// has its diagonal, also for a point without edges. dt is -strength / iterations; a step so large
// that a term would pass 1e15 is scaled down uniformly (the system then smooths as far as single
// precision can tell). Returns FALSE when memory runs out or L is not pointCount x pointCount.
Bool BuildSystem(const GeometryInfo& geo, float dt, const SparseMatrix<float>& L,
                 const float* source, LONG stride, SparseMatrix<float>& A, GeArray<float>& b);

// The ordering a step's system is factorised in: approximate minimum degree for the cotangent
// modes (3003, 3005) without the squared operator, multiple minimum degree otherwise.
DirectSolveOrdering SmoothStepOrdering(LONG mode, Bool squared);

// Smooths in place: the record's points (mapValues NULL) or mapValues, one float per point.
// `strength` is spread evenly over `iterations` steps; `mode` is an operator mode (3001 .. 3005);
// `squared` uses L L (prepare the record with rings 2). After every step `brk` is polled and a
// break keeps the steps done so far. Each step factorises its system once, in
// SmoothStepOrdering(mode, squared), and solves the three coordinates together.
// Returns TRUE when the values were smoothed, broken off, or nothing was to do (iterations < 1,
// no unknowns, strength 0 or not a number). Returns FALSE when an operator or system could not be
// built (memory, bad mode), a solve failed or gave non-finite values; the values are then left
// exactly as they were before the call. *notFinite (when given) is TRUE exactly when the failure
// was a solve with non-finite values (coordinates beyond what single precision can smooth), which
// no amount of memory would have avoided.
Bool ImplicitSmooth(GeometryInfo& geo, float* mapValues, float strength, LONG mode,
                    LONG iterations, const SmoothBreak& brk, Bool squared, Bool* notFinite = nullptr);
