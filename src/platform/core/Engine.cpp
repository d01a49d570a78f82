/*
 * Runs the engine's frames and decides which component callback runs when. State changes go
 * through Reconcile, which calls OnCreated, OnEnabled and OnDisabled and queues first starts and
 * list joins; DrainStarts and SyncCallable later act on those queues, and Walk then calls one
 * phase's callback in creation order. Routines live in a list sorted by id and are resumed at two
 * points of a frame. Changes that would disturb a loop in progress are put off: stopped routines
 * are compacted, destroyed objects freed and scenes swapped only once nothing depends on them. The
 * shared busy count and the in-frame flag tell LoadScene whether it may swap at once.
 */
#include "platform/core/Engine.h"
#include "platform/core/SettingsStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "platform/core/EngineInternal.h"

namespace heist {

namespace {
// Set last in the constructor and cleared last in the destructor, so components and services can
// still reach the engine through Current() while they are being destroyed.
Engine* gCurrent = nullptr;

bool ByOrder(const Component* a, const Component* b) { return a->CreationOrder() < b->CreationOrder(); }
bool EntryByOrder(const CallableEntry& a, const CallableEntry& b) { return ByOrder(a.component, b.component); }
bool ObjectByOrder(const SceneObject* a, const SceneObject* b) { return a->CreationOrder() < b->CreationOrder(); }

// A root has depth 0, its child 1, its grandchild 2. FreeObjects uses this to free leaves first.
int Depth(const SceneObject* o) {
  int d = 0;
  for (const SceneObject* p = o->Parent(); p; p = p->Parent()) ++d;
  return d;
}

// Counts a callback or routine step in progress, so an immediate load never frees what runs.
struct BusyCount {
  // The destructor lowers the count even when a callback throws. Nested callbacks add up, so zero
  // means that none is on the stack; LoadScene and CompactRoutines rely on that.
  explicit BusyCount(int& c) : count(c) { ++count; }
  ~BusyCount() { --count; }
  BusyCount(const BusyCount&) = delete;
  BusyCount& operator=(const BusyCount&) = delete;
  int& count;
};
}  // namespace

// ---- moments ---------------------------------------------------------------------------------

void ComponentDriver::Reconcile(Engine& e, Component& c) {
  // Compares what the component has been told with the state it is in now, and calls only the
  // missing moments, so calling it again without a state change does nothing.
  SceneObject& o = *c.object_;
  if (o.pending_ || o.freeing_) return;
  Impl& impl = *e.impl_;
  // The flag is set before the call: a nested Reconcile from inside OnCreated does not run it
  // twice, and a throw does not lead to a second try.
  if (o.activeInScene_ && !c.created_) {
    c.created_ = true;
    BusyCount busy(impl.busy);
    e.Guard(&o, &c, "OnCreated", [&] { c.OnCreated(); });
  }
  // Read after OnCreated on purpose: a component that disables itself there gets no OnEnabled.
  const bool want = o.activeInScene_ && c.enabled_;
  if (want && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    // Walk skips a component stamped with its own number. One that is disabled and enabled again
    // during walk 12 is passed over for the rest of walk 12 and called in walk 13.
    c.activatedWalk_ = impl.walk;
    // The flag covers both the joining list and the callable list, so a component switched off and
    // on before the next SyncCallable is not entered twice.
    if (!c.listed_) {
      c.listed_ = true;
      impl.joining.push_back(&c);
    }
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      impl.pendingStarts.emplace_back(&c);
    }
    BusyCount busy(impl.busy);
    e.Guard(&o, &c, "OnEnabled", [&] { c.OnEnabled(); });
  } else if (!want && c.enabledCalled_) {
    // The entry stays in the callable list until SyncCallable; taking it out here would shift the
    // indexes that a running walk is using.
    c.enabledCalled_ = false;
    impl.callableDirty = true;
    if (!o.destroyed_) {
      BusyCount busy(impl.busy);
      e.Guard(&o, &c, "OnDisabled", [&] { c.OnDisabled(); });
    }
  }
}

// The components are gathered into a separate list first, because a callback may add components
// and so move the vectors being read. Sorting across objects means that a component gets both
// OnCreated and OnEnabled before the next younger one gets its OnCreated.
void ComponentDriver::ReconcileObjects(Engine& e, const std::vector<SceneObject*>& objects) {
  std::vector<Component*> all;
  for (SceneObject* o : objects)
    for (auto& c : o->components_) all.push_back(c.get());
  std::sort(all.begin(), all.end(), ByOrder);
  // Objects are not freed while moments run, so these pointers stay valid throughout.
  for (Component* c : all) Reconcile(e, *c);
}

void ComponentDriver::ObjectsLeft(Engine& e, const std::vector<SceneObject*>& objects) {
  ++gSceneStateStamp;
  for (SceneObject* o : objects) {
    // Stopping a routine destroys its locals, whose destructors may change this list. The count
    // taken here leaves out additions, and the second test in the loop guards against a list that
    // has shrunk.
    const std::size_t n = o->components_.size();
    for (std::size_t i = 0; i < n && i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.routineCount_ > 0) StopRoutinesOf(e, c);
    }
  }
}

// Works in batches: a start that enables further components fills pendingStarts again, and the
// outer loop takes those as the next batch. Creation order therefore holds within a batch, not
// across batches.
void ComponentDriver::DrainStarts(Engine& e) {
  Impl& impl = *e.impl_;
  while (!impl.pendingStarts.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(impl.pendingStarts);
    std::vector<Component*> due;
    for (const Ref<Component>& r : batch)
      if (Component* c = r.Get()) {
        // Cleared for the whole batch before any start runs. If an earlier start disables and
        // re-enables a later component, that one queues itself again, and the startQueued_ test
        // below leaves it to the next batch.
        c->startQueued_ = false;
        if (!c->started_) due.push_back(c);
      }
    std::sort(due.begin(), due.end(), ByOrder);
    for (Component* c : due) {
      // Disabled or inactive since it was queued: it queues again when next enabled.
      if (c->started_ || c->startQueued_ || !c->enabledCalled_ || !c->object_->activeInScene_) continue;
      c->started_ = true;
      BusyCount busy(impl.busy);
      e.Guard(c->object_, c, "OnSceneStart", [&] { c->OnSceneStart(); });
    }
  }
}

void ComponentDriver::SyncCallable(Engine& e) {
  Impl& impl = *e.impl_;
  auto callable = [](const Component* c) { return c->enabledCalled_ && c->object_->activeInScene_; };
  // A component disabled and enabled again since the last sync still passes the test and keeps its
  // place. Those dropped lose listed_, so that enabling them later puts them on the joining list
  // again.
  if (impl.callableDirty) {
    std::erase_if(impl.callable, [&](const CallableEntry& x) {
      if (callable(x.component)) return false;
      x.component->listed_ = false;
      return true;
    });
    impl.callableDirty = false;
    impl.CallableChanged();
  }
  if (!impl.joining.empty()) {
    std::vector<Component*> joining;
    joining.swap(impl.joining);
    // Marks the end of the part that is already sorted; only the newcomers are sorted, then both
    // parts are merged. With orders 2, 5, 9 listed and 7, 4 joining, the tail becomes 4, 7 and the
    // merge gives 2, 4, 5, 7, 9.
    const std::size_t mid = impl.callable.size();
    for (Component* c : joining) {
      if (callable(c))
        impl.callable.push_back({c, c->defaultPhases_});
      else
        c->listed_ = false;
    }
    std::sort(impl.callable.begin() + static_cast<std::ptrdiff_t>(mid), impl.callable.end(), EntryByOrder);
    std::inplace_merge(impl.callable.begin(), impl.callable.begin() + static_cast<std::ptrdiff_t>(mid),
                       impl.callable.end(), EntryByOrder);
    impl.CallableChanged();
  }
}

template <class Fn>
void ComponentDriver::Walk(Engine& e, const char* callback, std::uint8_t phase, Fn&& call) {
  // Starts come before the sync because they can enable or disable components, and the list must
  // show the result.
  DrainStarts(e);
  SyncCallable(e);
  Impl& impl = *e.impl_;
  // Raised only after the starts have run: components they enabled carry an older number, so this
  // walk already calls them.
  const std::uint64_t walk = ++impl.walk;
  // A phase is a single bit and its position is the index: a value of 4 selects list 2.
  Impl::PhaseList& list = impl.phases[std::countr_zero(phase)];
  // The entries are indexes into impl.callable and hold only while that vector keeps its order,
  // hence the rebuild after each change to it.
  if (list.stale) {
    list.stale = false;
    list.entries.clear();
    for (std::size_t i = 0; i < impl.callable.size(); ++i)
      if (!(impl.callable[i].skip & phase)) list.entries.push_back(static_cast<std::uint32_t>(i));
  }
  // The lists only change between walks; those joining now wait for the next phase.
  const std::size_t n = list.entries.size();
  // Read from the clock, which was given the pause state when the frame began, so a SetPaused call
  // from a callback does not split a walk.
  const bool paused = e.time_.Paused();
  for (std::size_t k = 0; k < n; ++k) {
    CallableEntry& entry = impl.callable[list.entries[k]];
    Component* c = entry.component;
    // Tested right before each call, since an earlier callback of this walk may have disabled the
    // component or deactivated its object.
    if (!Callable(*c) || c->activatedWalk_ == walk) continue;
    if (paused && !c->object_->RunsWhilePaused()) continue;
    {
      BusyCount busy(impl.busy);
      e.Guard(c->object_, c, callback, [&] { call(*c); });
    }
    // The bit is read after the call, as it may have been set since the entry was made. Copying it
    // to the entry and marking the list stale leaves the component out of this phase from the next
    // walk on.
    if (c->defaultPhases_ & phase) {
      entry.skip = c->defaultPhases_;
      list.stale = true;
    }
  }
}

template <class Fn>
void ComponentDriver::EachService(Engine& e, const char* moment, bool countBusy, Fn&& call) {
  const std::size_t n = e.services_.size();  // a service made now joins at its next moment
  // Goes by index because a service's call may create another service, and the growing vector
  // would invalidate iterators.
  for (std::size_t i = 0; i < n; ++i) {
    EngineService& s = *e.services_[i];
    std::optional<BusyCount> busy;
    if (countBusy) busy.emplace(e.impl_->busy);
    // The try sits inside the loop, so a service that throws does not cost the others their
    // moment.
    try {
      call(s);
    } catch (const std::exception& ex) {
      e.RecordFailureNamed("", DemangledTypeName(typeid(s).name()), moment, ex.what());
    }
  }
}

// Delivers each pair to one object's components, then to the other's, in the order the world
// reported the pairs. A handler that throws is recorded, and delivery goes on with the next
// component.
void ComponentDriver::DispatchContacts(Engine& e, std::vector<ContactEvent>& contacts) {
  Impl& impl = *e.impl_;
  struct Handler {
    const char* name;
    void (Component::*on)(const Contact&);
  };
  // Indexed by the value of the kind, so the rows must stay in the order of the enum. The
  // assertion below checks their number only.
  static constexpr Handler kHandlers[] = {  // by ContactKind
      {"OnCollisionBegin", &Component::OnCollisionBegin}, {"OnCollisionStay", &Component::OnCollisionStay},
      {"OnCollisionEnd", &Component::OnCollisionEnd},     {"OnTriggerEnter", &Component::OnTriggerEnter},
      {"OnTriggerStay", &Component::OnTriggerStay},       {"OnTriggerExit", &Component::OnTriggerExit},
  };
  static_assert(std::size(kHandlers) == static_cast<std::size_t>(ContactKind::TriggerExit) + 1);
  // Both objects must still be in play before every single delivery: a pair handled by one side
  // (an item counted, then destroyed) is not handled again by the other.
  auto live = [](const SceneObject* a, const SceneObject* b) {
    return a && b && a != b && a->activeInScene_ && b->activeInScene_;
  };
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    const ContactEvent& ev = contacts[i];  // nothing a handler does reaches this list
    SceneObject* a = ev.a.Get();
    SceneObject* b = ev.b.Get();
    if (!live(a, b)) continue;
    const Handler& h = kHandlers[static_cast<std::size_t>(ev.kind)];
    const std::uint8_t bit = Component::ContactBit(ev.kind);
    const bool aFirst = a->order_ <= b->order_;
    for (int side = 0; side < 2; ++side) {
      // With creation orders 12 for a and 7 for b, aFirst is false: side 0 gives b the contact and
      // side 1 gives it to a.
      const bool handlerIsA = (side == 0) == aFirst;
      SceneObject* handler = handlerIsA ? a : b;
      SceneObject* other = handlerIsA ? b : a;
      // The event is stated from a's point of view, so b gets both vectors negated. If a moves at
      // 3 and b at 1 along an axis, a sees 2 and b sees -2.
      const Contact contact{*other, ev.point, handlerIsA ? ev.normal : -ev.normal,
                            handlerIsA ? ev.relativeVelocity : -ev.relativeVelocity};
      // Most objects (shelves, floors, most items) handle few kinds: once every component is
      // known to leave this kind to its default, the object is passed over.
      if (handler->unhandledContacts_ & bit) continue;
      // Fixed before the first call: a component that a handler adds does not receive this
      // contact.
      const std::size_t n = handler->components_.size();
      bool unhandled = true;
      for (std::size_t k = 0; k < n; ++k) {
        // Breaking off leaves components unexamined, so the object must not be marked as ignoring
        // this kind.
        if (!live(a, b)) {
          unhandled = false;
          break;
        }
        Component* c = handler->components_[k].get();
        if (c->defaultContacts_ & bit) continue;
        // Set before the Callable test: a disabled component may handle this kind once enabled, so
        // it too keeps the object from being passed over for good.
        unhandled = false;
        if (!Callable(*c)) continue;
        BusyCount busy(impl.busy);
        e.Guard(handler, c, h.name, [&] { (c->*h.on)(contact); });
      }
      if (unhandled && n == handler->components_.size()) handler->unhandledContacts_ |= bit;
    }
  }
}

// ---- routines --------------------------------------------------------------------------------

RoutineId ComponentDriver::StartRoutine(Engine& e, Component& starter, Routine routine) {
  Impl& impl = *e.impl_;
  if (!routine.Valid()) {
    e.RecordFailure(starter.object_, &starter, "StartRoutine", "an empty routine");
    return {};
  }
  // An owner set in the routine itself wins over the component that starts it. The owner's object
  // decides whether the routine may run, and the routine is stopped along with the owner.
  Component* owner = routine.Owner() ? routine.Owner() : &starter;
  // From here on the coroutine frame belongs to this method, which must either destroy it, as the
  // inactive case does, or store it in an entry.
  Routine::Handle h = routine.Release();
  h.promise().owner = owner;
  if (!owner->object_ || !owner->object_->activeInScene_) {
    h.destroy();
    e.RecordFailure(owner->object_, owner, "StartRoutine",
                    "a routine started on an object that is not active in the scene");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  // Ids only rise and entries are appended, which keeps the list sorted by id; FindRoutine's
  // binary search depends on it.
  entry->id = impl.nextRoutineId++;
  entry->handle = h;
  entry->owner = owner;
  ++owner->routineCount_;
  // The entry is held by pointer, so this reference survives the list growing when the first step
  // starts further routines.
  RoutineEntry& r = *entry;
  impl.routines.push_back(std::move(entry));
  const RoutineId id{r.id};
  Resume(e, r);  // the first step, a nested moment (its throw is recorded by the promise)
  return id;
}

void ComponentDriver::Resume(Engine& e, RoutineEntry& r) {
  Impl& impl = *e.impl_;
  // While this is set, Stop only leaves a request, which is honoured once the routine has
  // suspended.
  r.running = true;
  // Cleared so that the wait read after the step is one that this step registered.
  r.handle.promise().wait = PendingWait{};
  {
    BusyCount busy(impl.busy);
    r.handle.resume();
  }
  r.running = false;
  // A routine that stopped itself during the step ends here, even if it has registered another
  // wait.
  if (r.handle.promise().done || r.stopRequested) {
    Finish(e, r);
    return;
  }
  // Waits read the frame's clock snapshot and count from the frame that registered them.
  const PendingWait& w = r.handle.promise().wait;
  r.registeredFrame = e.time_.FrameCount();
  r.registeredInEndOfFrame = impl.endOfFramePhase;
  // A wait of 0.5 s registered at scaled time 3 s is due at 3.5 s. The scaled clock stands still
  // during a pause, so the remainder is kept.
  if (w.kind == WaitKind::Seconds) r.deadline = e.time_.ScaledNow() + SecondsToTicks(w.seconds);
  if (w.kind == WaitKind::RealSeconds) {
    // What runs while paused counts its real waits on the clock that runs on through a pause.
    r.interfaceClock = r.owner && r.owner->object_ && r.owner->object_->RunsWhilePaused();
    r.deadline = (r.interfaceClock ? e.time_.InterfaceNow() : e.time_.RealNow()) + SecondsToTicks(w.seconds);
  }
}

void ComponentDriver::Finish(Engine&, RoutineEntry& r) {
  // Emptying the handle first makes a second Stop or Finish from a local's destructor a no-op. The
  // entry itself stays in the list, without a handle, until CompactRoutines.
  Routine::Handle h = std::exchange(r.handle, {});
  if (!h) return;
  if (r.owner) --r.owner->routineCount_;
  h.destroy();  // runs the routine's locals' destructors
}

void ComponentDriver::Stop(Engine& e, RoutineEntry& r) {
  if (!r.handle) return;
  if (r.running)
    r.stopRequested = true;  // never destroy a frame that is executing: it ends when it suspends
  else
    Finish(e, r);
}

void ComponentDriver::StopRoutinesOf(Engine& e, Component& c) {
  Impl& impl = *e.impl_;
  // The size is read anew on each turn, because finishing a routine runs destructors that may
  // start others and lengthen the list.
  for (std::size_t i = 0; i < impl.routines.size(); ++i) {
    RoutineEntry& r = *impl.routines[i];
    if (r.owner == &c && r.handle) Stop(e, r);
  }
}

// May return an entry whose routine has finished but has not been compacted yet, so callers must
// check the handle. With ids 3, 5, 8 a search for 6 stops at 8, sees that the ids differ and
// returns null.
RoutineEntry* ComponentDriver::FindRoutine(Engine& e, RoutineId id) {
  Impl& impl = *e.impl_;
  auto it = std::lower_bound(impl.routines.begin(), impl.routines.end(), id.Value(),
                             [](const std::unique_ptr<RoutineEntry>& r, std::uint64_t v) { return r->id < v; });
  return (it != impl.routines.end() && (*it)->id == id.Value()) ? it->get() : nullptr;
}

void ComponentDriver::StopRoutine(Engine& e, Component&, RoutineId id) {
  if (RoutineEntry* r = FindRoutine(e, id)) Stop(e, *r);
}

// A routine asked to stop counts as not running from that moment, though its current step may
// still be executing.
bool ComponentDriver::IsRunning(Engine& e, RoutineId id) {
  const RoutineEntry* r = FindRoutine(e, id);
  return r && r->handle && !r->stopRequested;
}

void ComponentDriver::ResumeRoutines(Engine& e, bool endOfFrame) {
  Impl& impl = *e.impl_;
  impl.endOfFramePhase = endOfFrame;
  // Keeps CompactRoutines from erasing entries during the loop, which would shift the indexes.
  ++impl.routinePhases;
  const std::int64_t frame = e.time_.FrameCount();
  const bool paused = e.time_.Paused();
  // Routines started during this phase have run their first step already: not resumed here.
  const std::size_t n = impl.routines.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& r = *impl.routines[i];
    if (!r.handle || r.running || r.stopRequested) continue;
    if (paused && !(r.owner && r.owner->object_ && r.owner->object_->RunsWhilePaused())) continue;
    const PendingWait& w = r.handle.promise().wait;
    bool due = false;
    if (endOfFrame) {
      // A wait registered in frame 10 before this phase is due at the end of frame 10; one
      // registered during frame 10's end-of-frame phase is due in frame 11's.
      due = w.kind == WaitKind::EndOfFrame && !(r.registeredFrame == frame && r.registeredInEndOfFrame);
    } else if (r.registeredFrame < frame) {
      // Reached only by waits from an earlier frame, so even a wait of 0 seconds lasts until the
      // next frame.
      switch (w.kind) {
        case WaitKind::Seconds: due = e.time_.ScaledNow() >= r.deadline; break;
        case WaitKind::RealSeconds:
          // Uses the clock chosen at registration: comparing the deadline with the other clock
          // would give a wrong time if the object's pause setting changed meanwhile.
          due = (r.interfaceClock ? e.time_.InterfaceNow() : e.time_.RealNow()) >= r.deadline;
          break;
        case WaitKind::NextFrame: due = true; break;
        case WaitKind::Until: {
          BusyCount busy(impl.busy);
          // The predicate is game code and runs guarded. If it throws, the routine is stopped, so
          // the same failure does not return every frame.
          const bool ok = e.Guard(r.owner->object_, r.owner, "WaitUntil", [&] {
            due = !w.predicate || w.predicate();
          });
          if (!ok) {
            Stop(e, r);
            continue;
          }
          break;
        }
        case WaitKind::None:
        case WaitKind::EndOfFrame: break;
      }
    }
    if (due && r.handle && !r.stopRequested) Resume(e, r);
  }
  // Must be lowered before the compaction below, which returns early while a phase is counted.
  --impl.routinePhases;
  impl.endOfFramePhase = false;
  CompactRoutines(e);
}

void ComponentDriver::CompactRoutines(Engine& e) {
  Impl& impl = *e.impl_;
  // With a callback or phase in progress, a caller up the stack may hold an index or an entry
  // reference. The finished entries then wait for a later call.
  if (impl.routinePhases > 0 || impl.busy > 0) return;
  std::erase_if(impl.routines, [](const std::unique_ptr<RoutineEntry>& r) { return !r->handle; });
}

// ---- freeing and loading ---------------------------------------------------------------------

void ComponentDriver::Unlink(Engine& e, const std::vector<SceneObject*>& objects) {
  Impl& impl = *e.impl_;
  // A component added meanwhile (by a routine's locals' destructors) has no routine: a freeing
  // object is not active in the scene, so none can start on it.
  ObjectsLeft(e, objects);
  auto freeing = [](Component* c) {
    if (!c->object_->freeing_) return false;
    c->listed_ = false;
    return true;
  };
  // Needs freeing_ to be set on the objects beforehand. The pending starts are left alone: they
  // are held as Refs, and DrainStarts skips those that read empty.
  std::erase_if(impl.callable, [&](const CallableEntry& x) { return freeing(x.component); });
  impl.CallableChanged();
  std::erase_if(impl.joining, freeing);
  CompactRoutines(e);
}

void ComponentDriver::FreeObjects(std::vector<std::unique_ptr<SceneObject>> objects) {
  // Leaves first, so a parent is whole while its children's components are destroyed.
  std::vector<std::pair<int, std::size_t>> order;
  // Depths are taken before anything is freed, because the loop below cuts the parent links they
  // are counted from.
  order.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) order.emplace_back(Depth(objects[i].get()), i);
  std::sort(order.begin(), order.end(), [&](const auto& x, const auto& y) {
    // Deeper objects go first, as in 2, 1, 0 for a grandchild, child and root; at equal depth the
    // newest goes first.
    if (x.first != y.first) return x.first > y.first;
    return objects[x.second]->order_ > objects[y.second]->order_;
  });
  for (const auto& [depth, i] : order) {
    SceneObject* o = objects[i].get();
    // The parent may live on, and must not keep a pointer to the freed child.
    if (o->parent_) std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
    objects[i].reset();
  }
}

void ComponentDriver::Unpend(Engine& e, Scene& s, std::uint64_t first, bool runMoments) {
  if (!runMoments) return;  // a level being built: the load runs every moment when it is whole
  std::vector<SceneObject*> fresh;
  // The scene's objects are in creation order, so a walk from the back can stop at the first one
  // older than the limit. With orders 3, 4, 8, 9 and a limit of 8 it collects 9 and 8, which the
  // reversal turns into 8, 9.
  for (auto it = s.objects_.rbegin(); it != s.objects_.rend() && (*it)->order_ >= first; ++it)
    if ((*it)->pending_) {
      (*it)->pending_ = false;
      fresh.push_back(*it);
    }
  std::reverse(fresh.begin(), fresh.end());
  // Runs only after the flag is cleared on all the new objects, since Reconcile ignores a pending
  // one.
  ReconcileObjects(e, fresh);
}

void ComponentDriver::FreeDestroyed(Engine& e) {
  if (!e.scene_ || !e.impl_->destroyedThisFrame) return;
  // Cleared before the freeing, so that a destroy requested by a destructor below is noticed in
  // the next frame.
  e.impl_->destroyedThisFrame = false;
  Scene& s = *e.scene_;
  std::vector<SceneObject*> doomed;
  // Takes in the whole subtree. The freeing_ test keeps an object from being listed twice when
  // both it and its parent were destroyed.
  auto mark = [&](auto& self, SceneObject* o) -> void {
    if (o->freeing_) return;
    o->freeing_ = true;
    o->destroyed_ = true;
    o->activeInScene_ = false;
    doomed.push_back(o);
    for (SceneObject* c : o->children_) self(self, c);
  };
  for (SceneObject* o : s.objects_)
    if (o->destroyed_) mark(mark, o);
  if (doomed.empty()) return;
  // Comes before the freeing because the scheduler's lists hold plain pointers to the components.
  Unlink(e, doomed);
  std::erase_if(s.objects_, [](SceneObject* o) { return o->freeing_; });
  std::vector<std::unique_ptr<SceneObject>> freed, kept;
  // The doomed objects leave the scene's ownership before the first one is destroyed, so
  // destructors find a scene that holds only the kept ones.
  for (auto& o : s.owned_) (o->freeing_ ? freed : kept).push_back(std::move(o));
  s.owned_ = std::move(kept);
  FreeObjects(std::move(freed));
}

void ComponentDriver::SwapScene(Engine& e, int index) {
  Impl& impl = *e.impl_;
  auto it = impl.builders.find(index);
  if (it == impl.builders.end()) throw OutOfRange("scene index");
  // A copy, so that registering the same index again from inside the builder does not replace the
  // function being run.
  const Engine::SceneBuilder build = it->second;
  e.paused_ = false;  // what paused the old scene is gone with it

  std::vector<std::unique_ptr<SceneObject>> survivors;
  if (e.scene_) {
    // Services are told while the old scene is still whole and its objects can be reached.
    EachService(e, "SceneUnloading", true, [&](EngineService& s) { s.SceneUnloading(*e.scene_); });
    Scene& old = *e.scene_;
    std::vector<SceneObject*> moving;
    auto collect = [&](auto& self, SceneObject* o) -> void {
      moving.push_back(o);
      for (SceneObject* c : o->children_) self(self, c);
    };
    // Only a root's survives_ flag counts: its whole subtree moves along, whereas a flagged child
    // of a root that does not survive goes down with the old scene.
    for (SceneObject* o : old.objects_)
      if (!o->parent_ && o->survives_ && !o->destroyed_) collect(collect, o);
    // Sorted by creation order so that the two filters below can use a binary search.
    std::sort(moving.begin(), moving.end(), ObjectByOrder);
    std::vector<std::unique_ptr<SceneObject>> rest;
    for (auto& o : old.owned_)
      (std::binary_search(moving.begin(), moving.end(), o.get(), ObjectByOrder) ? survivors : rest)
          .push_back(std::move(o));
    old.owned_ = std::move(rest);
    std::erase_if(old.objects_, [&](SceneObject* o) {
      return std::binary_search(moving.begin(), moving.end(), o, ObjectByOrder);
    });
    e.scene_.reset();  // no moments: the old scene's objects, routines and Refs end here
  }

  // A round starts on a whole step: the sub-step time the old scene left over would shift every
  // step of the new one against its frames, and a replayed round would not match.
  impl.accumulator = 0;
  impl.contacts.clear();

  e.scene_ = std::make_unique<Scene>(e);
  Scene& s = *e.scene_;
  s.building_ = true;
  {
    BusyCount busy(impl.busy);
    // A builder that throws is recorded and the swap goes on with whatever it had built by then.
    try {
      build(s);
    } catch (const std::exception& ex) {
      e.RecordFailureNamed("", "", fmt::format("BuildScene {}", index), ex.what());
    }
  }
  s.building_ = false;

  // Survivors were created before anything of the new scene: they go first.
  std::vector<SceneObject*> moved;
  for (auto& o : survivors) {
    o->scene_ = &s;
    moved.push_back(o.get());
  }
  // Putting the survivors in front keeps the list in creation order, which Unpend relies on.
  s.objects_.insert(s.objects_.begin(), moved.begin(), moved.end());
  s.owned_.insert(s.owned_.begin(), std::make_move_iterator(survivors.begin()),
                  std::make_move_iterator(survivors.end()));
  ++e.loads_;

  // A copy, since the moments may create objects and so change the scene's own list.
  std::vector<SceneObject*> all = s.objects_;
  for (SceneObject* o : all) o->pending_ = false;
  ReconcileObjects(e, all);  // survivors have nothing due: no moment runs for them again
}

void ComponentDriver::ForgetCallable(Engine& e) {
  Impl& impl = *e.impl_;
  // Writes to the components, so this must run while they still exist; the destructor calls it
  // before it resets the scene.
  for (const CallableEntry& x : impl.callable) x.component->listed_ = false;
  for (Component* c : impl.joining) c->listed_ = false;
  impl.callable.clear();
  impl.joining.clear();
  impl.CallableChanged();
}

// ---- the engine ------------------------------------------------------------------------------

Engine::Engine(std::uint64_t seed)
    : impl_(std::make_unique<Impl>()),
      gameplay_(std::make_unique<SeededRandom>(RoundSeed(seed, 0, RandomKind::Gameplay))),
      presentation_(std::make_unique<SeededRandom>(RoundSeed(seed, 0, RandomKind::Presentation))),
      settings_(std::make_unique<SettingsStore>()) {
  // Throwing here means that this engine's destructor never runs, so the existing engine stays the
  // current one.
  if (gCurrent) throw std::logic_error("an engine already exists: one engine at a time");
  trace_.SetClock(&time_);
  gCurrent = this;
}

Engine::~Engine() {
  // Flushed here and again after the teardown, because components and services may still change
  // settings as they go. Guard keeps a failed write from leaving the destructor as an exception.
  Guard(nullptr, nullptr, "Settings.Flush", [&] { settings_->Flush(); });
  // Routines first (their frames may touch their components), then the scene and its components
  // (which may unregister from services), then the services.
  for (std::size_t i = 0; i < impl_->routines.size(); ++i) ComponentDriver::Finish(*this, *impl_->routines[i]);
  impl_->routines.clear();
  ComponentDriver::ForgetCallable(*this);
  impl_->pendingStarts.clear();
  scene_.reset();
  // Newest first; each leaves the index before it goes, so a service's destructor never finds a
  // dead one.
  while (!services_.empty()) {
    std::unique_ptr<EngineService> last = std::move(services_.back());
    services_.pop_back();
    // typeid on a reference gives the service's concrete type, the key under which Service()
    // entered it.
    const EngineService& service = *last;
    serviceIndex_.erase(typeid(service));
    last.reset();
  }
  serviceIndex_.clear();
  Guard(nullptr, nullptr, "Settings.Flush", [&] { settings_->Flush(); });
  settings_.reset();
  context_.Reset();
  gCurrent = nullptr;
}

Engine& Engine::Current() {
  if (!gCurrent) throw std::logic_error("no engine exists");
  return *gCurrent;
}

bool Engine::Exists() { return gCurrent != nullptr; }

// Registering an index again replaces its builder for later loads and leaves the current scene as
// it is.
void Engine::RegisterScene(int index, SceneBuilder build) { impl_->builders[index] = std::move(build); }

void Engine::BootScene(int index) {
  // Unlike LoadScene this never defers: it throws, since the swap would free objects whose code is
  // still running.
  if (inFrame_ || impl_->busy > 0) throw std::logic_error("BootScene inside a frame");
  if (!impl_->builders.count(index)) throw OutOfRange("scene index");
  DiscardPendingAsync();
  impl_->pendingImmediate.reset();
  ComponentDriver::SwapScene(*this, index);
}

void Engine::DiscardPendingAsync() {
  if (!impl_->pendingAsync) return;
  // Whoever still holds the load can see that it was dropped; its Done() stays false.
  impl_->pendingAsync->discarded_ = true;
  impl_->pendingAsync.reset();
}

void Engine::LoadScene(int index) {
  if (!impl_->builders.count(index)) throw OutOfRange("scene index");
  DiscardPendingAsync();
  // Both tests are needed. An OnCreated run by BootScene is outside any frame but counts as busy,
  // so a LoadScene made there waits for the end of the next frame.
  if (!inFrame_ && impl_->busy == 0) {
    impl_->pendingImmediate.reset();
    ComponentDriver::SwapScene(*this, index);
  } else {
    impl_->pendingImmediate = index;
  }
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int index) {
  if (!impl_->builders.count(index)) throw OutOfRange("scene index");
  // A pending immediate load is not touched: it goes first at the end of the frame, and this
  // request stays pending for a later one.
  if (impl_->pendingAsync) impl_->pendingAsync->discarded_ = true;  // the newer request wins
  auto load = std::make_shared<SceneLoad>();
  load->index_ = index;
  impl_->pendingAsync = load;
  return load;
}

Scene& Engine::CurrentScene() {
  if (!scene_) throw MissingReference("scene");
  return *scene_;
}

void Engine::RunFrame(Ticks realDelta) {
  if (inFrame_) throw std::logic_error("RunFrame inside a frame");
  // Resets the flag on every way out, so an exception leaving the frame does not block later ones.
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  using D = ComponentDriver;
  Impl& impl = *impl_;

  auto services = [&](const char* name, auto&& call) {
    D::DrainStarts(*this);
    D::EachService(*this, name, true, call);
  };

  const bool paused = paused_;  // for the whole frame, whatever it sets
  time_.BeginFrame(realDelta, paused);
  services("BeginFrame", [](EngineService& s) { s.BeginFrame(); });

  // Time short of a whole step carries over. With a step of 20 ticks, a frame of 50 runs two steps
  // and keeps 10; another 50 then makes 60 and runs three.
  impl.accumulator += time_.ScaledDeltaTicks();
  int steps = 0;
  while (!paused && impl.accumulator >= kFixedStepTicks && steps < kMaxStepsPerFrame) {
    impl.accumulator -= kFixedStepTicks;
    ++steps;
    time_.BeginStep();
    D::Walk(*this, "OnPhysicsStep", Component::kPhysicsStepPhase, [](Component& c) { c.OnPhysicsStep(); });
    impl.contacts.clear();
    services("PhysicsStep", [&](EngineService& s) { s.PhysicsStep(kFixedStep, impl.contacts); });
    D::DrainStarts(*this);
    // Dispatch reads a list of its own, so nothing that touches impl.contacts meanwhile can
    // disturb it.
    impl.delivering.swap(impl.contacts);
    D::DispatchContacts(*this, impl.delivering);
    impl.delivering.clear();
    time_.EndStep();
  }
  // With a step of 20 ticks and a cap of 4, 130 ticks run four steps and leave 50, of which 10 are
  // kept. If the cap was reached with less than a step left, this changes nothing.
  if (steps == kMaxStepsPerFrame) impl.accumulator %= kFixedStepTicks;

  D::Walk(*this, "OnFrame", Component::kFramePhase, [](Component& c) { c.OnFrame(); });
  if (!paused) services("MoveAgents", [&](EngineService& s) { s.MoveAgents(time_.DeltaTime()); });
  D::DrainStarts(*this);
  D::ResumeRoutines(*this, false);
  if (!paused) services("Animate", [&](EngineService& s) { s.Animate(time_.DeltaTime(), time_.UnscaledDeltaTime()); });
  D::Walk(*this, "OnLateFrame", Component::kLateFramePhase, [](Component& c) { c.OnLateFrame(); });
  D::DrainStarts(*this);
  D::ResumeRoutines(*this, true);

  // Done before a swap, so that objects destroyed in this frame are gone when the survivors are
  // collected.
  D::FreeDestroyed(*this);

  if (impl.pendingImmediate) {
    const int index = *impl.pendingImmediate;
    // Emptied before the swap, so a LoadScene made by the new scene's callbacks is kept for the
    // next frame.
    impl.pendingImmediate.reset();
    D::SwapScene(*this, index);
  } else if (impl.pendingAsync && impl.pendingAsync->allowSceneActivation) {
    // Taken out before the swap: a load requested by the new scene's callbacks would otherwise
    // mark this one discarded, or be lost itself when the slot is cleared.
    std::shared_ptr<SceneLoad> load = std::move(impl.pendingAsync);
    impl.pendingAsync.reset();
    D::SwapScene(*this, load->index_);
    load->done_ = true;
  }

  // Does not drain starts, so those of a scene just swapped in wait for the top of the next frame.
  D::EachService(*this, "EndFrame", false, [](EngineService& s) { s.EndFrame(); });
  if (settings_->Dirty()) Guard(nullptr, nullptr, "Settings.Flush", [&] { settings_->Flush(); });
}

void Engine::RunFrames(int count, Ticks realDelta) {
  for (int i = 0; i < count; ++i) RunFrame(realDelta);
}

void Engine::RunSeconds(double seconds, Ticks realDelta) {
  // A step of zero or less would keep the loop below from ever ending.
  if (realDelta <= 0) throw OutOfRange("realDelta");
  const Ticks total = SecondsToTicks(seconds);
  // Rounds up to whole frames: 100 ticks at 30 a frame take four frames, 120 ticks in all.
  for (Ticks done = 0; done < total; done += realDelta) RunFrame(realDelta);
}

RandomStream& Engine::Random(RandomKind kind) {
  return kind == RandomKind::Gameplay ? *gameplay_ : *presentation_;
}

void Engine::SetRandom(RandomKind kind, std::unique_ptr<RandomStream> stream) {
  if (!stream) throw MissingReference("random stream");
  (kind == RandomKind::Gameplay ? gameplay_ : presentation_) = std::move(stream);
}

// Each stream gets a seed derived from its own kind, so the number of presentation draws does not
// shift the gameplay draws. Injected streams are reseeded too.
void Engine::SeedRound(std::uint64_t runSeed, int round) {
  gameplay_->Reseed(RoundSeed(runSeed, round, RandomKind::Gameplay));
  presentation_->Reseed(RoundSeed(runSeed, round, RandomKind::Presentation));
}

void Engine::UseSettings(std::unique_ptr<SettingsStore> store) {
  if (!store) throw MissingReference("settings store");
  // Writes out the old store's changes before it is replaced; if that throws, the old store stays
  // in use.
  settings_->Flush();
  settings_ = std::move(store);
}

void Engine::RecordFailure(const SceneObject* object, const Component* component, const char* callback,
                           const char* what) {
  // Falls back to the component's own object, so the record can name it. If both are null the
  // names are left empty.
  if (!object && component) object = &component->Object();
  RecordFailureNamed(object ? std::string_view(object->Name()) : std::string_view(),
                     component ? component->TypeName() : std::string(), callback ? callback : "",
                     what ? what : "");
}

void Engine::RecordFailureNamed(std::string_view object, std::string_view component, std::string_view callback,
                                std::string_view what) {
  if (failures_.Record(object, component, callback, what))
    log_.Write(LogLevel::Warning, fmt::format("failure in {}/{}.{}: {}", object, component, callback, what));
}

}  // namespace heist
