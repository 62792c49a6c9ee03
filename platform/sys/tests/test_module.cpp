// A library for the module tests to load by path.
extern "C" int TestModuleAnswer() { return 42; }
