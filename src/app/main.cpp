#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __ANDROID__
#include <SDL_main.h>  // main becomes SDL_main, which SDLActivity calls
#endif

#include "app/app.h"
#include "core/log.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // One heap for every thread. The picture and sound workers each grew a heap
    // of their own, whose free top the allocator keeps (up to twice the largest
    // block freed) and malloc_trim does not give back: about 2 MB each. On the
    // one heap, the trims after a scene's pictures give back what they freed.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The program's log lines, which the play scripts and the drivers' chatter read back.
    engine::LogHistory log;
    const engine::Log::Keeping keeping(log);
    return app::runWithArgs(std::vector<std::string>(argv + 1, argv + argc));
}
