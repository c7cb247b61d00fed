// The host's side of a stop the user asks for (hostctl::RequestStop) and of the stage observer
// tests use to act at a known point: the readers, writers, renders and evaluation threads ask
// here.
#pragma once

namespace hoststop {

// TRUE once a stop was requested and not cleared since. Cheap: one atomic load.
bool Requested();
// Tells the stage observer (when one is set) that the calling thread reached stage.
void Reach(const char* stage);

}  // namespace hoststop
