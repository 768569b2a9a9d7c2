#pragma once

// Lock annotations checked by clang's -Wthread-safety (the "thread-safety" step of Tools/Scripts/run-tests):
// a member marked ORVEX_GUARDED_BY(m) is touched only with m held, a function marked ORVEX_REQUIRES(m) is
// entered with m held. Other compilers see nothing.
#if defined(__clang__)
#define ORVEX_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ORVEX_THREAD_ANNOTATION(x)
#endif

#define ORVEX_CAPABILITY(name) ORVEX_THREAD_ANNOTATION(capability(name))
#define ORVEX_SCOPED_CAPABILITY ORVEX_THREAD_ANNOTATION(scoped_lockable)
#define ORVEX_GUARDED_BY(mutex) ORVEX_THREAD_ANNOTATION(guarded_by(mutex))
#define ORVEX_PT_GUARDED_BY(mutex) ORVEX_THREAD_ANNOTATION(pt_guarded_by(mutex))
#define ORVEX_REQUIRES(...) ORVEX_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ORVEX_EXCLUDES(...) ORVEX_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ORVEX_ACQUIRE(...) ORVEX_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ORVEX_RELEASE(...) ORVEX_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ORVEX_TRY_ACQUIRE(...) ORVEX_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define ORVEX_NO_THREAD_SAFETY_ANALYSIS ORVEX_THREAD_ANNOTATION(no_thread_safety_analysis)
