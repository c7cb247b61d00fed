// A shader linked in a node's container: only shaders are taken (another node linked there reads
// as none), and only from doc when one is given.
#pragma once

#include "c4d.h"

inline BaseShader* LinkedShader(const BaseContainer& bc, LONG id, const BaseDocument* doc) {
  return static_cast<BaseShader*>(bc.GetLink(id, doc, Xbase));
}
