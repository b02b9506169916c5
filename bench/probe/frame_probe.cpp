// A frame probe preloaded into any SDL program (LD_PRELOAD), so that the game
// and a bare SDL program are measured by exactly the same code. Each
// SDL_RenderPresent closes a frame; the probe writes one line per frame to
// $SPRINKLE_PROBE_OUT when the program exits:
//
//   frame end_ns work_ns main_cpu_ns process_cpu_ns mallocs draws
//
// end_ns       CLOCK_MONOTONIC when the present returned (the first one is the
//              start-up figure, against a launch time the caller took)
// work_ns      from the end of the last sleep (or present) to the end of this
//              present: the frame's own work, pacing excluded
// main_cpu_ns  CPU time of the main thread in the frame
// process_cpu_ns  CPU time of the whole process (driver threads too)
// mallocs      malloc, calloc and realloc calls of the main thread
// present_mallocs  of those, the ones made inside SDL_RenderPresent (the GL driver's)
// draws        SDL_RenderGeometry, SDL_RenderCopy and SDL_RenderFillRect calls
// pixels       the output pixels those calls cover within the clip rectangle,
//              summed (overdraw counts)
//
// and to $SPRINKLE_PROBE_OUT.textures the sizes of the textures made from
// surfaces before the first present, "WxH" a line: the pictures of the first frame.
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

struct Frame {
    int64_t end, work, cpu, proc;
    int64_t mallocs, draws, pixels, presentMallocs;
};

extern "C" {

enum { kMaxFrames = 1 << 16 };
static Frame *frames;
static int frameCount;
static __thread int isMain __attribute__((tls_model("initial-exec")));
static int64_t mallocs, draws;
static double pixels;
enum { kMaxTextures = 4096 };
static int textureSizes[kMaxTextures][2];
static int textureCount;
static int64_t workStart, lastCpu, lastProc;

extern void *__libc_malloc(size_t);
extern void *__libc_calloc(size_t, size_t);
extern void *__libc_realloc(void *, size_t);

void *malloc(size_t n) {
    if (isMain) ++mallocs;
    return __libc_malloc(n);
}
void *calloc(size_t a, size_t b) {
    if (isMain) ++mallocs;
    return __libc_calloc(a, b);
}
void *realloc(void *p, size_t n) {
    if (isMain) ++mallocs;
    return __libc_realloc(p, n);
}

static int64_t clockNs(clockid_t id) {
    struct timespec t;
    clock_gettime(id, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static int64_t processCpu(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return ((int64_t)u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000000 +
           ((int64_t)u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1000;
}

__attribute__((constructor)) static void probeStart(void) {
    isMain = 1;
    frames = static_cast<Frame *>(__libc_calloc(kMaxFrames, sizeof(Frame)));
    workStart = clockNs(CLOCK_MONOTONIC);
    lastCpu = clockNs(CLOCK_THREAD_CPUTIME_ID);
    lastProc = processCpu();
}

__attribute__((destructor)) static void probeEnd(void) {
    const char *out = getenv("SPRINKLE_PROBE_OUT");
    if (!out || !frames) return;
    isMain = 0;
    FILE *f = fopen(out, "w");
    if (!f) return;
    for (int i = 0; i < frameCount; ++i)
        fprintf(f, "%d %lld %lld %lld %lld %lld %lld %lld %lld\n", i, (long long)frames[i].end, (long long)frames[i].work,
                (long long)frames[i].cpu, (long long)frames[i].proc, (long long)frames[i].mallocs,
                (long long)frames[i].draws, (long long)frames[i].pixels, (long long)frames[i].presentMallocs);
    fclose(f);
    char name[4096];
    snprintf(name, sizeof name, "%s.textures", out);
    if (FILE *t = fopen(name, "w")) {
        for (int i = 0; i < textureCount; ++i) fprintf(t, "%dx%d\n", textureSizes[i][0], textureSizes[i][1]);
        fclose(t);
    }
}

#define NEXT(name, ...) \
    using name##_type = __VA_ARGS__; \
    static name##_type next_##name; \
    if (!next_##name) next_##name = reinterpret_cast<name##_type>(dlsym(RTLD_NEXT, #name))

void SDL_RenderPresent(void *renderer) {
    NEXT(SDL_RenderPresent, void (*)(void *));
    const int64_t before = mallocs;
    next_SDL_RenderPresent(renderer);
    if (!isMain || frameCount >= kMaxFrames) return;
    const int64_t inPresent = mallocs - before;
    const int64_t now = clockNs(CLOCK_MONOTONIC), cpu = clockNs(CLOCK_THREAD_CPUTIME_ID), proc = processCpu();
    frames[frameCount++] = Frame{now, now - workStart, cpu - lastCpu, proc - lastProc, mallocs, draws, static_cast<int64_t>(pixels), inPresent};
    workStart = now;
    lastCpu = cpu;
    lastProc = proc;
    mallocs = 0;
    draws = 0;
    pixels = 0;
}

static void outputSize(void *r, int &w, int &h) {
    NEXT(SDL_GetRendererOutputSize, int (*)(void *, int *, int *));
    next_SDL_GetRendererOutputSize(r, &w, &h);
}

struct Rect {
    int x, y, w, h;
};
struct Vertex {
    float x, y;
    unsigned char rgba[4];
    float u, v;
};

struct Surface {
    uint32_t flags;
    void *format;
    int w, h;
};

void *SDL_CreateTextureFromSurface(void *r, void *surface) {
    NEXT(SDL_CreateTextureFromSurface, void *(*)(void *, void *));
    const Surface *s = static_cast<const Surface *>(surface);
    if (isMain && frameCount == 0 && s && textureCount < kMaxTextures) {
        textureSizes[textureCount][0] = s->w;
        textureSizes[textureCount][1] = s->h;
        ++textureCount;
    }
    return next_SDL_CreateTextureFromSurface(r, surface);
}

// Sleeping ends the frame's work; what follows it is the next frame's.
void SDL_Delay(uint32_t ms) {
    NEXT(SDL_Delay, void (*)(uint32_t));
    next_SDL_Delay(ms);
    if (isMain) workStart = clockNs(CLOCK_MONOTONIC);
}

int clock_nanosleep(clockid_t id, int flags, const struct timespec *t, struct timespec *rest) {
    NEXT(clock_nanosleep, int (*)(clockid_t, int, const struct timespec *, struct timespec *));
    const int rc = next_clock_nanosleep(id, flags, t, rest);
    if (isMain) workStart = clockNs(CLOCK_MONOTONIC);
    return rc;
}

int nanosleep(const struct timespec *t, struct timespec *rest) {
    NEXT(nanosleep, int (*)(const struct timespec *, struct timespec *));
    const int rc = next_nanosleep(t, rest);
    if (isMain) workStart = clockNs(CLOCK_MONOTONIC);
    return rc;
}

// The clip rectangle set on the renderer, if any: draws fill only inside it.
static bool clipOn;
static Rect clip;

int SDL_RenderSetClipRect(void *r, const void *rect) {
    NEXT(SDL_RenderSetClipRect, int (*)(void *, const void *));
    if (isMain) {
        clipOn = rect != nullptr;
        if (rect) clip = *static_cast<const Rect *>(rect);
    }
    return next_SDL_RenderSetClipRect(r, rect);
}

// The output's area a draw can fill: the output, within the clip rectangle.
static void fillable(void *r, double &x0, double &y0, double &x1, double &y1) {
    int w = 0, h = 0;
    outputSize(r, w, h);
    x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (!clipOn) return;
    x0 = clip.x > 0 ? clip.x : 0, y0 = clip.y > 0 ? clip.y : 0;
    x1 = clip.x + clip.w < w ? clip.x + clip.w : w, y1 = clip.y + clip.h < h ? clip.y + clip.h : h;
}

static double rectArea(void *r, const Rect *rect) {
    double x0, y0, x1, y1;
    fillable(r, x0, y0, x1, y1);
    if (rect) {
        x0 = rect->x > x0 ? rect->x : x0, y0 = rect->y > y0 ? rect->y : y0;
        x1 = rect->x + rect->w < x1 ? rect->x + rect->w : x1, y1 = rect->y + rect->h < y1 ? rect->y + rect->h : y1;
    }
    return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
}

// The area of a triangle within [x0, x1] x [y0, y1] (what the rasteriser fills).
static double clippedArea(const Vertex &a, const Vertex &b, const Vertex &c, double x0, double y0, double x1, double y1) {
    double px[16][2] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}}, tmp[16][2];
    int n = 3;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        int m = 0;
        auto inside = [&](const double *p) {
            return edge == 0 ? p[0] >= x0 : edge == 1 ? p[0] <= x1 : edge == 2 ? p[1] >= y0 : p[1] <= y1;
        };
        auto cross = [&](const double *p, const double *q, double *o) {
            const int axis = edge < 2 ? 0 : 1;
            const double bound = edge == 0 ? x0 : edge == 1 ? x1 : edge == 2 ? y0 : y1;
            const double t = (bound - p[axis]) / (q[axis] - p[axis]);
            o[0] = p[0] + (q[0] - p[0]) * t;
            o[1] = p[1] + (q[1] - p[1]) * t;
        };
        for (int k = 0; k < n && m < 15; ++k) {
            const double *p = px[k], *q = px[(k + 1) % n];
            const bool pi = inside(p), qi = inside(q);
            if (pi) {
                tmp[m][0] = p[0];
                tmp[m][1] = p[1];
                ++m;
            }
            if (pi != qi) cross(p, q, tmp[m++]);
        }
        memcpy(px, tmp, sizeof(double) * 2 * m);
        n = m;
    }
    double area = 0;
    for (int k = 0; k < n; ++k) area += px[k][0] * px[(k + 1) % n][1] - px[(k + 1) % n][0] * px[k][1];
    return (area < 0 ? -area : area) * 0.5;
}

int SDL_RenderGeometry(void *r, void *t, const void *v, int nv, const int *i, int ni) {
    NEXT(SDL_RenderGeometry, int (*)(void *, void *, const void *, int, const int *, int));
    if (isMain) {
        ++draws;
        const Vertex *vs = static_cast<const Vertex *>(v);
        const int n = i ? ni : nv;
        double x0, y0, x1, y1;
        fillable(r, x0, y0, x1, y1);
        for (int k = 0; k + 2 < n; k += 3) {
            const Vertex &a = vs[i ? i[k] : k], &b = vs[i ? i[k + 1] : k + 1], &c = vs[i ? i[k + 2] : k + 2];
            pixels += clippedArea(a, b, c, x0, y0, x1, y1);
        }
    }
    return next_SDL_RenderGeometry(r, t, v, nv, i, ni);
}

int SDL_RenderCopy(void *r, void *t, const void *s, const void *d) {
    NEXT(SDL_RenderCopy, int (*)(void *, void *, const void *, const void *));
    if (isMain) {
        ++draws;
        pixels += rectArea(r, static_cast<const Rect *>(d));
    }
    return next_SDL_RenderCopy(r, t, s, d);
}

int SDL_RenderFillRect(void *r, const void *rect) {
    NEXT(SDL_RenderFillRect, int (*)(void *, const void *));
    if (isMain) {
        ++draws;
        pixels += rectArea(r, static_cast<const Rect *>(rect));
    }
    return next_SDL_RenderFillRect(r, rect);
}

}  // extern "C"
