// The baseline the game is measured against: a bare SDL program that opens a
// window with the same renderer, loads the given atlas pages (the PNGs the
// build makes of the game's pictures) once each, and draws a number of sprites
// from them (the first covering the window, the others spread over it, each
// from a part of a page), either once or in a loop paced to 60 frames a second
// on a precise clock.
//
//   sprinkle_bare_sdl --size 720x1280 --sprites 41 --frames 600 page0.png page1.png ...
//
// --frames 1 presents once and quits: the start-up baseline. --pixels P sizes
// the sprites so that a frame covers P output pixels in all (as the game's frame
// it is compared with does); by default each is a quarter of the window wide.
// --triangles T draws T triangles in all in those calls (as the game's frame
// does: its pictures batched by page, several quads to a call), the first
// call's two covering the window and the rest as quads spread over the others;
// by default each call after the first is one quad.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

SDL_Texture* load(SDL_Renderer* r, const char* file) {
    SDL_Surface* s = IMG_Load(file);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280, sprites = 200, frames = 1, triangles = 0;
    double pixels = 0;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--sprites") && i + 1 < argc)
            sprites = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pixels") && i + 1 < argc)
            pixels = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--triangles") && i + 1 < argc)
            triangles = std::atoi(argv[++i]);
        else
            files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr,
                     "usage: %s [--size WxH] [--sprites N] [--frames N] [--pixels P] [--triangles T] PICTURE...\n",
                     argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    // The quads after the first call's, and how many each later call draws.
    const int quads = std::max(sprites - 1, (triangles - 2) / 2);
    const int perCall = sprites > 1 ? std::max(1, quads / (sprites - 1)) : 0;
    float side = static_cast<float>(ow) / 4;
    const double windowPixels = static_cast<double>(ow) * oh;
    if (pixels > windowPixels && quads > 0) side = static_cast<float>(std::sqrt((pixels - windowPixels) / quads));
    std::vector<SDL_Texture*> textures;
    for (const char* file : files)
        if (SDL_Texture* t = load(r, file)) textures.push_back(t);
    if (textures.empty()) return 1;

    std::vector<SDL_Vertex> v;  // a call's quads, kept from frame to frame
    std::vector<int> index;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int f = 0; f < frames; ++f) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) f = frames;
        SDL_RenderCopy(r, textures[0], nullptr, nullptr);
        for (int i = 1; i < sprites; ++i) {
            SDL_Texture* t = textures[static_cast<size_t>(i) % textures.size()];
            // The last call takes what the others leave of the quads.
            const int n = i + 1 < sprites ? perCall : std::max(1, quads - perCall * (sprites - 2));
            v.clear();
            index.clear();
            for (int k = 0; k < n; ++k) {
                const int j = i + k * sprites;
                const float cx = static_cast<float>((j * 37 + f) % 100) / 100.0f * static_cast<float>(ow);
                const float cy = static_cast<float>((j * 61) % 100) / 100.0f * static_cast<float>(oh);
                const float a = static_cast<float>(j * 53 + f) * 0.0174533f, c = std::cos(a) * side / 2,
                            s = std::sin(a) * side / 2;
                const SDL_Color white{255, 255, 255, 255};
                // A part of the page, as a picture in it is.
                const float u = static_cast<float>(j % 4) / 4, w = static_cast<float>((j * 7) % 4) / 4;
                const int base = static_cast<int>(v.size());
                v.push_back({{cx - c + s, cy - s - c}, white, {u, w}});
                v.push_back({{cx + c + s, cy + s - c}, white, {u + 0.25f, w}});
                v.push_back({{cx + c - s, cy + s + c}, white, {u + 0.25f, w + 0.25f}});
                v.push_back({{cx - c - s, cy - s + c}, white, {u, w + 0.25f}});
                for (int q : {0, 1, 2, 0, 2, 3}) index.push_back(base + q);
            }
            SDL_RenderGeometry(r, t, v.data(), static_cast<int>(v.size()), index.data(),
                               static_cast<int>(index.size()));
        }
        SDL_RenderPresent(r);
        if (frames == 1) break;
        next.tv_nsec += 16666667;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
