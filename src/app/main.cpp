#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/app.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures, textures and sounds are large blocks that come and go with the
    // scenes: each is mapped on its own and given back when freed, instead of
    // staying in the heap once the allocator's own threshold has grown past them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return app::runWithArgs(std::vector<std::string>(argv + 1, argv + argc));
}
