// Texture pages: the square atlases into which small images (sprite frames,
// font atlases) are packed so that a frame of interface drawing binds one
// texture; their entries; and the resolution of texture ids.
#pragma once

#include "runtime/graphics/texture.h"

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <cstdint>

namespace CppProject {

class TexturePageEntry;

class TexturePage {
  public:
    int64_t size = 0;
    QImage image;                 // size x size RGBA8888, null when it could not be made
    Texture* texture = nullptr;   // made from image on first use after a change
    TexturePageEntry* whiteEntry = nullptr;  // the opaque white pixel at (0, 0)
    // In placement order: the white pixel, then each placed image widened by
    // one pixel to the right and downwards.
    QVector<QRect> used;
    // Keyed by area (width x height), so sizes of equal area share one point:
    // the top-left corner of the last image of that area placed here.
    QMap<int64_t, QPoint> resumePoints;

    // A new page at the current page size; the first page made becomes the
    // current page. An image that cannot be allocated halves the page size
    // for good and tries again.
    TexturePage();
    TexturePage(const TexturePage&) = delete;
    TexturePage& operator=(const TexturePage&) = delete;

    // Places a copy of an RGBA8888 image in the newest page with room, or in
    // a new page at (0, 1). Null for a null image, one wider than the page
    // size, or one as tall as the page or taller (it would lose its last row
    // below the white pixel): the caller then gives it a texture of its own.
    static TexturePageEntry* Insert(const QImage& image);
    // The page's texture, made from the image when needed; null without image.
    Texture* GetTexture();
    // Diagnostic: writes every listed page to "<program folder>/TexturePages/<n>.png".
    static void SaveAll();

    // Side of pages made from now on (2048 at start).
    static int64_t pageSize;
    // Pages made by Insert, oldest first; the start-up page is not listed.
    static QVector<TexturePage*>& pages;
    // The page of the most recently resolved entry (the start-up page before).
    static TexturePage* current;

    // Tests and benchmarks that need a fresh set of pages: forgets every
    // page (they stay allocated, so entries still held stay valid), puts the
    // page size back to 2048 and makes a new start-up page.
    static void ForgetAllPages();
    // Benchmarks that place images over and over: deletes every page (the
    // start-up page too) and makes a new start-up page. Every entry of those
    // pages other than their white pixels must have been released before.
    static void DiscardAllPages();

  private:
    bool Fits(const QSize& s, QPoint& point) const;
    TexturePageEntry* Place(const QImage& image, const QPoint& at);
};

class TexturePageEntry {
  public:
    int64_t id;             // from 1,000,000, never reused
    TexturePage* page;      // not owned
    QRect rect;             // pixels in the page, without the gap
    double uv[4];           // rect's left, top, width, height divided by the page size

    // Takes the next id and registers the entry.
    TexturePageEntry(TexturePage* page, const QRect& rect, double u, double v, double width, double height);
    TexturePageEntry(const TexturePageEntry&) = delete;
    TexturePageEntry& operator=(const TexturePageEntry&) = delete;

    // Unregisters the entry and frees its rectangle in the page (the pixels
    // and the page texture stay); the owner then deletes it.
    void Release();
    // The live entry of an id, or null (through a 64-slot cache).
    static TexturePageEntry* Find(int64_t id);
    // Unregisters without touching the page's rectangles: for entries that
    // never occupied any area (the whole-page entry of a sprite font).
    void Unregister();
};

// A texture id as bound: a live entry gives its page's texture handle and
// its uv (and its page becomes the current page); another id above 0 is a
// handle shown whole; 0 and below give the current page's white pixel.
void ResolveTextureId(int64_t textureId, int64_t& handle, double uv[4]);

}  // namespace CppProject
