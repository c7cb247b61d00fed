// Shaders linked in a node's container, and what the shaders that link them share: finding a
// link, the grey value of a linked shader's colour (greyvalue.h), and preparing and releasing the
// links.
#pragma once

#include <initializer_list>

#include "c4d.h"
#include "greyvalue.h"

// A shader linked in a node's container: only shaders are taken (another node linked there reads
// as none), and only from doc when one is given.
inline BaseShader* LinkedShader(const BaseContainer& bc, LONG id, const BaseDocument* doc) {
  return static_cast<BaseShader*>(bc.GetLink(id, doc, Xbase));
}

// FreeRender of each linked shader in turn; NULL ones are skipped.
inline void ReleaseLinks(std::initializer_list<BaseShader*> shaders) {
  for (BaseShader* sh : shaders)
    if (sh) sh->FreeRender();
}

// InitRender of each linked shader in turn (NULL ones are skipped) until one fails. The host
// sends no FreeRender after a failed InitRender, so then those prepared before it are released
// again, in turn, and its result is returned; otherwise INITRENDERRESULT_OK.
inline LONG PrepareLinks(std::initializer_list<BaseShader*> shaders, InitRenderStruct* irs) {
  for (auto failed = shaders.begin(); failed != shaders.end(); ++failed) {
    if (!*failed) continue;
    const LONG r = (*failed)->InitRender(irs);
    if (r == INITRENDERRESULT_OK) continue;
    for (auto it = shaders.begin(); it != failed; ++it)
      if (*it) (*it)->FreeRender();
    return r;
  }
  return INITRENDERRESULT_OK;
}
