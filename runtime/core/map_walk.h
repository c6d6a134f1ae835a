// MapWalk: the main thread's cursors of one map's find-first/find-next walk.
// A walk hands out the pairs as they were when it started: keys deleted since
// are still handed out, keys added since are not.
#pragma once

#include "runtime/core/var_type.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace CppProject {

// S is the map's implicitly shared pair storage (QMap or QHash).
//
// A walk goes over the map's own storage for as long as the only pairs erased
// are ones it has handed out already or the one it hands out next (the usual
// loops: drain a map by taking its first key and deleting it, or delete the
// key just handed out). The next one is kept aside and still handed out in
// its turn. Any other change first gives every walk a shared reference to the
// storage as it stands (they go on over those pairs, and the map's change
// copies the storage once), so the order and the set of keys a walk hands out
// are those of the pairs at its start. The map calls BeforeChange,
// BeforeWrite or BeforeErase before it changes its storage.
//
// A walk started while another walk over the same map is under way (a loop
// over the map inside a loop over it) suspends the outer walk instead of
// ending it. FindNext resumes the walk whose last key it is given; given a
// key that no walk has just handed out, it goes on with the newest walk.
template <class S>
class MapWalk {
  public:
    using Iterator = typename S::const_iterator;
    using Key = typename S::key_type;

    // Suspended walks kept at most; the oldest is dropped beyond this
    // (loops left early never resume).
    static constexpr size_t kMaxDepth = 16;

    // Starts a walk over the pairs of `live` (the map's own storage, which
    // must outlive the walk or be announced through the Before calls); the
    // first key (through toKey) or Undefined when there are none.
    template <class ToKey>
    VarType First(const S& live, ToKey toKey) {
        // Walks whose end was handed out are over; an exhausted walk that has
        // not handed out its end yet may be an outer loop at its last key.
        while (!stack_.empty() && stack_.back()->ended) stack_.pop_back();
        if (stack_.size() >= kMaxDepth) stack_.erase(stack_.begin());
        stack_.push_back(std::make_unique<Cursor>(live));
        return stack_.back()->Advance(toKey);
    }

    // The key after the one the chosen walk handed out last, Undefined when
    // that walk is done or no walk was started. matches(given, storedKey)
    // tells whether `given` is the stored key; it must not warn or convert.
    template <class ToKey, class Matches>
    VarType Next(const VarType& given, ToKey toKey, Matches matches) {
        if (stack_.empty()) return VarType();
        // The newest walk that handed out the given key and can go on; else
        // the newest that handed it out and is done (that loop ends); else
        // the newest walk.
        size_t chosen = stack_.size();
        for (int pass = 0; pass < 2 && chosen == stack_.size(); ++pass) {
            for (size_t i = stack_.size(); i-- > 0;) {
                Cursor& c = *stack_[i];
                if ((pass == 1 || !c.Exhausted()) && c.hasCurrent && matches(given, c.currentKey)) {
                    chosen = i;
                    break;
                }
            }
        }
        if (chosen < stack_.size()) stack_.resize(chosen + 1);  // the walks above it were left
        return stack_.back()->Advance(toKey);
    }

    // Before the storage changes in any way but the erasing of one pair:
    // every walk still on it keeps the pairs as they are.
    void BeforeChange(const S& live) {
        for (auto& c : stack_) c->Hold(live);
    }
    // Before the value of an existing pair is written: the storage copies
    // itself only while it is shared, and then the walks keep the old one.
    void BeforeWrite(const S& live) {
        if (!live.isDetached()) BeforeChange(live);
    }
    // Before the pair at `at` is erased. notReached(next) tells whether that
    // pair lies at or after a walk's next position (true when the map has no
    // order to tell by); the walk that handed it out last goes on unchanged.
    template <class NotReached>
    void BeforeErase(const S& live, Iterator at, NotReached notReached) {
        if (!live.isDetached()) return BeforeChange(live);
        bool hold = false;
        for (auto& c : stack_) {
            if (!c->OnLive() || (c->hasCurrent && !c->currentSetAside && c->current == at)) continue;
            if (c->next == at) {
                c->SetAside();
            } else if (c->next != live.constEnd() && notReached(c->next)) {
                hold = true;
            }
        }
        // Held storage is shared, so the map's change copies it: every walk
        // still on the map's own pairs must keep the old ones then.
        if (hold) BeforeChange(live);
    }

    void Reset() { stack_.clear(); }
    bool Active() const { return !stack_.empty(); }

  private:
    struct Cursor {
        S held;                 // the pairs walked once they were held apart
        const S* source;        // the map's storage, or held
        Iterator next;
        Iterator current;
        Key currentKey{};       // kept apart: the map may erase the current pair
        std::deque<Key> setAside;  // erased keys still to hand out, before next
        bool currentSetAside = false;
        bool hasCurrent = false;
        bool ended = false;     // Undefined was handed out for the end

        explicit Cursor(const S& live) : source(&live), next(live.constBegin()), current(live.constEnd()) {}
        bool OnLive() const { return source != &held; }
        bool Exhausted() const { return setAside.empty() && next == source->constEnd(); }
        // The pair at next is about to be erased: its key is handed out in its
        // turn all the same.
        void SetAside() {
            setAside.push_back(next.key());
            ++next;
        }
        // Shares the storage as it stands: the same pairs at the same places,
        // so the positions stay valid while the map copies on its next change.
        void Hold(const S& live) {
            if (!OnLive()) return;
            held = live;
            source = &held;
        }
        template <class ToKey>
        VarType Advance(ToKey toKey) {
            if (Exhausted()) {
                ended = true;
                return VarType();
            }
            hasCurrent = true;
            if (!setAside.empty()) {
                currentKey = std::move(setAside.front());
                setAside.pop_front();
                currentSetAside = true;
                return toKey(currentKey);
            }
            current = next;
            currentKey = current.key();
            currentSetAside = false;
            ++next;
            return toKey(currentKey);
        }
    };
    std::vector<std::unique_ptr<Cursor>> stack_;
};

}  // namespace CppProject
