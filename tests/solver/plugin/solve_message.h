// The one message the solver test module answers: a direct solve inside the loaded module, so
// tests can watch what SuperLU does there (allocation hooks, abort routine, global scope).
#pragma once

#include "c4d_types.h"

// Plug-in message id; data is a SolveRequest.
constexpr LONG kSolveMessage = 1099301;

struct SolveRequest {
  int n = 0;  // rows and columns of the compressed-row matrix
  const int* rowptr = nullptr;
  const int* colind = nullptr;
  const float* values = nullptr;
  int nrhs = 1;
  const float* b = nullptr;  // nrhs columns of n values
  float* x = nullptr;        // receives the solution
  int result = -1;           // SimpleDirectSolveMulti's result
};
