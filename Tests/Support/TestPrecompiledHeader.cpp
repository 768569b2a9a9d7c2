// Compiles the precompiled header that every test binary reuses (Tests/CMakeLists.txt).
