#include "c4d_baselink.h"

// Until the scene model tracks live nodes, a link is just the pointer it was given.
BaseList2D* BaseLink::GetLink(const BaseDocument*, LONG) const { return node_; }
void BaseLink::SetLink(BaseList2D* node) { node_ = node; }
