// Component-wise closeness checks for the host's vectors and matrices (Real and LReal alike), one
// EXPECT_NEAR per component. The tolerance is always given: each test names the one its
// arithmetic warrants.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "c4d.h"

namespace expect_detail {
// Keeps the second argument out of deduction, so it converts to the first one's type.
template <class T>
struct Same {
  using type = T;
};
}  // namespace expect_detail

template <class T>
void ExpectNear(const Vec3T<T>& a, const typename expect_detail::Same<Vec3T<T>>::type& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol) << "x";
  EXPECT_NEAR(a.y, b.y, tol) << "y";
  EXPECT_NEAR(a.z, b.z, tol) << "z";
}

// Each component within tolerance × |want| of want's (a relative tolerance per channel, for
// colours and transmissions spanning several orders of magnitude).
template <class T>
void ExpectRelative(const Vec3T<T>& got, const typename expect_detail::Same<Vec3T<T>>::type& want, double tolerance) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], std::fabs(want[c]) * tolerance) << "channel " << c;
}

template <class T>
void ExpectNear(const Mat3T<T>& a, const typename expect_detail::Same<Mat3T<T>>::type& b, double tol) {
  const struct {
    const char* name;
    Vec3T<T> Mat3T<T>::*column;
  } columns[] = {{"off", &Mat3T<T>::off}, {"v1", &Mat3T<T>::v1}, {"v2", &Mat3T<T>::v2}, {"v3", &Mat3T<T>::v3}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.name);
    ExpectNear(a.*c.column, b.*c.column, tol);
  }
}
