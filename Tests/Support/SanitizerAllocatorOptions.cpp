// Tests ask for blocks no system can give, to see the failure paths; the sanitizers' allocators must then
// answer null as the system does, instead of stopping the process.
#if ORVEX_SANITIZE_ADDRESS
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
#endif
#if ORVEX_SANITIZE_THREAD
extern "C" const char* __tsan_default_options() {
  return "allocator_may_return_null=1";
}
#endif
