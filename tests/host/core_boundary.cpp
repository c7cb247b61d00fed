// Built only by the tests core_boundary_*, with exactly the settings of a core: the scene, render
// and plug-in interface headers and the host helpers of the toolkit and plugins/shared are not on
// a core's include path, so this must not compile.
#include CORE_BOUNDARY_HEADER
