// Placing pictures in atlas pages, and making the pages: what sprinkle_atlas
// does with each group of pictures at each density step.
#pragma once

#include <string>
#include <vector>

namespace atlas {

/// Edge pixels copied round each picture in a page, so that filtering at its
/// border never reads a neighbour.
constexpr int kGutter = 2;
/// The largest side of a page of several pictures; a picture too large for one
/// has a page of its own.
constexpr int kPageSide = 4096;
/// The largest side of a page of the pictures several scenes share: smaller, so
/// that a scene drawing a few of them does not hold a large page for them.
constexpr int kSharedPageSide = 2048;
/// The largest side of any page (a picture larger is made smaller to fit).
constexpr int kMaxSide = 4096;
/// The white square each page of several pictures holds, for plain colours
/// drawn between its pictures without changing texture.
constexpr int kWhite = 8;

/// A rectangle of a picture's pixels.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

struct Picture {
    std::string path;  ///< under assets/, the SVG's
    std::string file;  ///< its PNG at the step
    int w = 0, h = 0;  ///< the PNG's pixels
    /// The part of them the page holds (its transparent border left out, or a
    /// background cut to what a screen shows); empty: all of them.
    Box part;
    Box placedPart() const { return part.w > 0 && part.h > 0 ? part : Box{0, 0, w, h}; }
};

struct Placed {
    Picture picture;
    int x = 0, y = 0;  ///< its pixels' top left in the page, inside the gutter
    int w = 0, h = 0;  ///< its part's size in the page (smaller than the part only past kMaxSide)
};

struct PagePlan {
    int w = 0, h = 0;
    struct {
        int x = -1, y = -1;  ///< the white square's top left; -1 when the page has none
    } white;
    std::vector<Placed> placed;
};

/// Reads the PNG's size; false when it cannot be read.
bool readSize(Picture& picture);

/// The box round every pixel that is not wholly transparent, a pixel wider on
/// each side (within the picture), so that its edges filter as they did in the
/// whole; a wholly transparent picture keeps a pixel.
Box opaqueBox(const unsigned char* rgba, int w, int h);

/// Reads the PNG's pixels into `box` (opaqueBox); false and `error` set when it cannot be read.
bool readOpaqueBox(const Picture& picture, Box& box, std::string& error);

/// Places every picture in pages of at most `side` pixels a side, each page a run of
/// their order (a picture too large for one has a page of its own).
std::vector<PagePlan> pack(const std::vector<Picture>& pictures, int side);

/// What the page's pixels follow from: the pictures' files (size and time) and places.
std::string keyOf(const PagePlan& page);

/// Composes the page from its pictures' PNGs and writes it as PNG.
bool writePage(const PagePlan& page, const std::string& file, std::string& error);

}  // namespace atlas
