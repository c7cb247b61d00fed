// The plug-in's global icons as the tool loads them, without its resources: six blank
// 32 × 32 icons (the four sub-tools, pivot and box menu) and empty texts.
#pragma once

#include "kelvane.h"

namespace kelvanetest {

struct Icons {
  Icons() {
    global = gNew Global;
    for (BaseBitmap*& icon : global->icons) {
      icon = BaseBitmap::Alloc();
      icon->Init(32, 32, 32);
    }
  }
  ~Icons() { FreeKelvane(); }
  Icons(const Icons&) = delete;
  Icons& operator=(const Icons&) = delete;
};

}  // namespace kelvanetest
