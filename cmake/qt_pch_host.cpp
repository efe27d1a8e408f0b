// Host of the shared Qt precompiled header (cmake/Tramelquin.cmake): the
// header is built with this target and reused by every Qt target.
