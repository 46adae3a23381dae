// The program that builds the tests' shared precompiled header
// (cmake/TarvoBuildSpeed.cmake); it has no code of its own.
int main() { return 0; }
