// Texture pages: making pages, the search for a free place, entries and
// their registry, and texture id resolution.
#include "runtime/graphics/texture_page.h"

#include "runtime/log/log.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cstring>

namespace CppProject {

// Pages and entries live for the whole run, so their lists are never
// destroyed either: a list freed at exit would leave every page unreachable
// while it is still allocated, and a page used during exit would find it gone.
int64_t TexturePage::pageSize = 2048;
QVector<TexturePage*>& TexturePage::pages = *new QVector<TexturePage*>;
TexturePage* TexturePage::current = nullptr;

namespace {

int64_t nextEntryId = 1000000;
QHash<int64_t, TexturePageEntry*>& entries = *new QHash<int64_t, TexturePageEntry*>;
struct CacheSlot {
    int64_t id = -1;
    TexturePageEntry* entry = nullptr;
};
CacheSlot entryCache[64];
// Pages forgotten by ForgetAllPages: kept so that entries held elsewhere
// still point at live pages.
QVector<TexturePage*>& forgottenPages = *new QVector<TexturePage*>;

void DropTexture(Texture*& texture) {
    if (!texture) return;
    texture->Release();
    delete texture;
    texture = nullptr;
}

}  // namespace

TexturePage::TexturePage() {
    const char* fn = "CppProject::TexturePage::TexturePage";
    while (pageSize >= 1) {
        size = pageSize;
        image = QImage(int(size), int(size), QImage::Format_RGBA8888);
        if (!image.isNull()) break;
        LogWarningAt("Could not allocate texture page with size " + QString::number(size) + "x" + QString::number(size), fn,
                     __LINE__);
        pageSize /= 2;
        LogWarningAt("Decreasing size", fn, __LINE__);
    }
    if (image.isNull()) {
        size = 0;
    } else {
        image.fill(Qt::transparent);
        std::memset(image.scanLine(0), 255, 4);
        used.append(QRect(0, 0, 1, 1));
        whiteEntry = new TexturePageEntry(this, QRect(0, 0, 1, 1), 0, 0, 1.0 / double(size), 1.0 / double(size));
    }
    if (!current) current = this;
}

// Whether a candidate at point, of size s, lies inside the page; the page
// edges are tested for every candidate, the start point included.
bool TexturePage::Fits(const QSize& s, QPoint& point) const {
    return point.x() >= 0 && point.y() >= 0 && int64_t(point.x()) + s.width() <= size &&
           int64_t(point.y()) + s.height() <= size;
}

TexturePageEntry* TexturePage::Place(const QImage& source, const QPoint& at) {
    DropTexture(texture);
    const int w = source.width(), h = source.height();
    const int rows = std::min<int64_t>(h, size - at.y()), cols = std::min<int64_t>(w, size - at.x());
    for (int y = 0; y < rows; ++y)
        std::memcpy(image.scanLine(at.y() + y) + size_t(at.x()) * 4, source.constScanLine(y), size_t(cols) * 4);
    used.append(QRect(at.x(), at.y(), w + 1, h + 1));
    const double s = double(size);
    return new TexturePageEntry(this, QRect(at, QSize(w, h)), at.x() / s, at.y() / s, w / s, h / s);
}

TexturePageEntry* TexturePage::Insert(const QImage& input) {
    if (input.isNull() || input.width() > pageSize || input.height() >= pageSize) return nullptr;
    const QImage source =
        input.format() == QImage::Format_RGBA8888 ? input : input.convertToFormat(QImage::Format_RGBA8888);
    const QSize s = source.size();
    const int64_t area = int64_t(s.width()) * s.height();
    for (int i = pages.size() - 1; i >= 0; --i) {
        TexturePage* page = pages[i];
        if (page->image.isNull() || s.width() > page->size || s.height() >= page->size) continue;
        QPoint p = page->resumePoints.value(area, QPoint(0, 0));
        bool found = false;
        while (true) {
            if (!page->Fits(s, p)) {
                // Past the right edge: the next band; past the lower edge: no room.
                if (int64_t(p.x()) + s.width() > page->size) p = QPoint(0, p.y() + 16);
                if (int64_t(p.y()) + s.height() > page->size) break;
                continue;
            }
            const QRect candidate(p, s);
            const QRect* hit = nullptr;
            for (const QRect& r : page->used)
                if (r.intersects(candidate)) {
                    hit = &r;
                    break;
                }
            if (!hit) {
                found = true;
                break;
            }
            const int x = hit->right() + 1;
            if (int64_t(x) + s.width() < page->size) {
                p.setX(x);
                continue;
            }
            p = QPoint(0, p.y() + 16);
            if (int64_t(p.y()) + s.height() < page->size) continue;
            break;
        }
        if (found) {
            page->resumePoints[area] = p;
            return page->Place(source, p);
        }
    }
    auto* page = new TexturePage();
    if (page->image.isNull() || s.width() > page->size || s.height() >= page->size) {
        if (page->whiteEntry) {
            page->whiteEntry->Unregister();
            delete page->whiteEntry;
        }
        if (current == page) current = nullptr;
        delete page;
        return nullptr;
    }
    pages.append(page);
    return page->Place(source, QPoint(0, 1));
}

Texture* TexturePage::GetTexture() {
    if (image.isNull()) return nullptr;
    if (!texture) texture = new Texture(image);
    return texture;
}

void TexturePage::SaveAll() {
    const QString folder = QCoreApplication::applicationDirPath() + "/TexturePages/";
    for (int i = 0; i < pages.size(); ++i)
        if (!pages[i]->image.isNull()) pages[i]->image.save(folder + QString::number(i + 1) + ".png");
    LogWrite("Saved texture pages");
}

void TexturePage::ForgetAllPages() {
    forgottenPages += pages;
    if (current && !forgottenPages.contains(current)) forgottenPages.append(current);
    pages.clear();
    current = nullptr;
    pageSize = 2048;
    new TexturePage();
}

void TexturePage::DiscardAllPages() {
    QVector<TexturePage*> doomed = pages;
    if (current && !doomed.contains(current)) doomed.append(current);
    for (TexturePage* page : doomed) {
        DropTexture(page->texture);
        if (page->whiteEntry) {
            page->whiteEntry->Unregister();
            delete page->whiteEntry;
        }
        forgottenPages.removeOne(page);
        delete page;
    }
    pages.clear();
    current = nullptr;
    pageSize = 2048;
    new TexturePage();
}

TexturePageEntry::TexturePageEntry(TexturePage* page, const QRect& rect, double u, double v, double width, double height)
    : id(nextEntryId++), page(page), rect(rect), uv{u, v, width, height} {
    entries.insert(id, this);
    entryCache[id & 63] = CacheSlot();
}

void TexturePageEntry::Unregister() {
    entries.remove(id);
    entryCache[id & 63] = CacheSlot();
}

void TexturePageEntry::Release() {
    Unregister();
    for (int i = 0; i < page->used.size(); ++i)
        if (page->used[i].topLeft() == rect.topLeft()) {
            page->used.remove(i);
            break;
        }
}

TexturePageEntry* TexturePageEntry::Find(int64_t id) {
    CacheSlot& slot = entryCache[id & 63];
    if (slot.id == id) return slot.entry;
    TexturePageEntry* entry = entries.value(id, nullptr);
    slot.id = id;
    slot.entry = entry;
    return entry;
}

void ResolveTextureId(int64_t t, int64_t& handle, double uv[4]) {
    if (t > 0) {
        if (TexturePageEntry* entry = TexturePageEntry::Find(t)) {
            Texture* texture = entry->page->GetTexture();
            handle = texture ? texture->Handle() : 0;
            std::copy(entry->uv, entry->uv + 4, uv);
            TexturePage::current = entry->page;
            return;
        }
        handle = t;
        uv[0] = uv[1] = 0;
        uv[2] = uv[3] = 1;
        return;
    }
    TexturePage* page = TexturePage::current;
    Texture* texture = page ? page->GetTexture() : nullptr;
    handle = texture ? texture->Handle() : 0;
    if (page && page->whiteEntry) {
        std::copy(page->whiteEntry->uv, page->whiteEntry->uv + 4, uv);
    } else {
        uv[0] = uv[1] = 0;
        uv[2] = uv[3] = 1;
    }
}

}  // namespace CppProject
