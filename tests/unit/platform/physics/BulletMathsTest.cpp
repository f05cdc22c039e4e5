#include <dlfcn.h>

#include <gtest/gtest.h>

namespace tb {
namespace {

void InThisExecutable() {}

// Debian's shared Bullet libraries import these from the C library. The dynamic linker binds an
// import to the first definition in the global scope, and the executable comes first when it
// exports the name: so the global lookup must find our functions (platform/maths), not libm's,
// or the desktop's physics would round as glibc does and drift from the browser build.
TEST(BulletMaths, BulletsMathsImportsBindToOurFunctions) {
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libm, nullptr) << "libm is not loaded";
    for (const char* name : {"sinf", "cosf", "sincosf", "atan2f", "asinf", "acosf", "powf"}) {
        void* bound = dlsym(RTLD_DEFAULT, name);
        void* theirs = dlsym(libm, name);
        ASSERT_NE(bound, nullptr) << name;
        ASSERT_NE(theirs, nullptr) << name;
        EXPECT_NE(bound, theirs) << name << " binds to libm's";
        Dl_info where{};
        ASSERT_NE(dladdr(bound, &where), 0) << name;
        Dl_info self{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&InThisExecutable), &self), 0);
        EXPECT_EQ(where.dli_fbase, self.dli_fbase) << name << " is bound in " << where.dli_fname;
    }
    dlclose(libm);
}

}  // namespace
}  // namespace tb
