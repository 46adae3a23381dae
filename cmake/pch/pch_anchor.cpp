// The translation unit that builds a shared precompiled header
// (cmake/TarvoBuildSpeed.cmake); it has no code of its own.
