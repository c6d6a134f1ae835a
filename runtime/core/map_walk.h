// MapWalk: the main thread's cursors of one map's find-first/find-next walk,
// each over a snapshot of the pairs taken when its walk started.
#pragma once

#include "runtime/core/var_type.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace CppProject {

// S is the map's implicitly shared pair storage (QMap or QHash). A snapshot
// shares the storage, so changes to the map after a walk started never reach
// it: keys deleted since are still handed out, keys added since are not.
//
// A walk started while another walk over the same map is under way (a loop
// over the map inside a loop over it) suspends the outer walk instead of
// ending it. FindNext resumes the walk whose last key it is given; given a
// key that no walk has just handed out, it goes on with the newest walk.
template <class S>
class MapWalk {
  public:
    // Suspended walks kept at most; the oldest is dropped beyond this
    // (loops left early never resume, and each holds a snapshot).
    static constexpr size_t kMaxDepth = 16;

    // Starts a walk over the pairs of `live`; the first key (through toKey)
    // or Undefined when there are none.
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
                if ((pass == 1 || !c.Exhausted()) && c.hasCurrent && matches(given, c.current.key())) {
                    chosen = i;
                    break;
                }
            }
        }
        if (chosen < stack_.size()) stack_.resize(chosen + 1);  // the walks above it were left
        return stack_.back()->Advance(toKey);
    }

    void Reset() { stack_.clear(); }
    bool Active() const { return !stack_.empty(); }

  private:
    struct Cursor {
        S snapshot;
        typename S::const_iterator next;
        typename S::const_iterator current;
        bool hasCurrent = false;
        bool ended = false;  // Undefined was handed out for the end

        explicit Cursor(const S& live) : snapshot(live), next(snapshot.constBegin()), current(snapshot.constEnd()) {}
        bool Exhausted() const { return next == snapshot.constEnd(); }
        template <class ToKey>
        VarType Advance(ToKey toKey) {
            if (Exhausted()) {
                ended = true;
                return VarType();
            }
            current = next;
            hasCurrent = true;
            ++next;
            return toKey(current.key());
        }
    };
    std::vector<std::unique_ptr<Cursor>> stack_;
};

}  // namespace CppProject
