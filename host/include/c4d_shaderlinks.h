// What a shader that links other shaders asks of the host: passing its messages on to them and
// setting up the channel it was made for. Conventions in docs/host/rendering.md,
// "Linked shaders".
#pragma once

#include "c4d_types.h"

class GeListNode;
class BaseShader;

// Passes the message (type, data) that node received on to its linked shader sub: sub's
// Message. TRUE when sub is NULL (nothing to pass on), else sub's answer.
Bool HandleShaderMessage(GeListNode* node, BaseShader* sub, LONG type, void* data);

// The host's handling of a channel's first set-up for node's shader link `id` (the host fills
// a new channel with an image the user picked). The stand-in has no such images: it records the
// call (hostctl::InitialChannelCalls) and changes nothing.
void HandleInitialChannel(GeListNode* node, LONG id, LONG type, void* data);
